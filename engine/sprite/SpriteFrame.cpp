#include "engine/sprite/SpriteFrame.h"

namespace kv {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const FrameRect& rect, bool rotated,
                                 const FramePoint& offset, const FrameSize& originalSize) {
    auto* f = new SpriteFrame();
    f->texture_ = texture;
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    f->originalSize_ = originalSize;
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const FrameRect& rect) {
    return create(texture, rect, false, {}, {rect.w, rect.h});
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture) {
    if (!texture) return createEmpty();
    float w = float(texture->pixelsWide()), h = float(texture->pixelsHigh());
    return create(texture, {0, 0, w, h});
}

SpriteFrame* SpriteFrame::createEmpty() {
    return create(nullptr, {}, false, {}, {});
}

FrameRect SpriteFrame::textureRegion() const {
    return rotated_ ? FrameRect{rect_.x, rect_.y, rect_.h, rect_.w} : rect_;
}

}  // namespace kv
