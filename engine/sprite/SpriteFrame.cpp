/*
 * Builds reference-counted descriptions of texture regions, the shorter factories ending in the
 * five-argument create, which returns an autoreleased object that a caller must retain to keep.
 */
#include "engine/sprite/SpriteFrame.h"

namespace kv {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    auto* f = new SpriteFrame();
    f->texture_ = texture;
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    f->originalSize_ = originalSize;
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    return create(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture) {
    if (!texture) return createEmpty();
    float w = float(texture->pixelsWide()), h = float(texture->pixelsHigh());
    return create(texture, Rect(0, 0, w, h));
}

SpriteFrame* SpriteFrame::createEmpty() {
    return create(nullptr, {}, false, {}, {});
}

// When rotated, a 30 by 50 rect covers 50 by 30 pixels of the texture from the same origin.
Rect SpriteFrame::textureRegion() const {
    return rotated_ ? Rect(rect_.origin, Size(rect_.size.height, rect_.size.width)) : rect_;
}

}  // namespace kv
