#pragma once

#include "engine/base/Ref.h"
#include "engine/texture/Texture2D.h"

namespace kv {

// Plain geometry of a frame, in pixels of its texture (origin top left, y down).
struct FrameRect {
    float x = 0, y = 0, w = 0, h = 0;
};
struct FramePoint {
    float x = 0, y = 0;
};
struct FrameSize {
    float w = 0, h = 0;
};

// A region of a texture shown as one picture. A trimmed frame keeps the size of the picture
// before trimming (originalSize) and where the kept part sat (offset of its centre from the
// original's centre, y up). A rotated frame is stored a quarter turn clockwise in the texture:
// its region there is rect.h wide and rect.w high. A frame without a texture is empty (sprites
// show nothing for it).
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture2D* texture, const FrameRect& rect, bool rotated,
                               const FramePoint& offset, const FrameSize& originalSize);
    // The whole texture, or a part of it, untrimmed and unrotated.
    static SpriteFrame* create(Texture2D* texture, const FrameRect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture);
    static SpriteFrame* createEmpty();

    Texture2D* texture() const { return texture_.get(); }
    const FrameRect& rect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const FramePoint& offset() const { return offset_; }
    const FrameSize& originalSize() const { return originalSize_; }
    bool isEmpty() const { return !texture_; }

    // The pixel region the frame occupies in its texture (w and h swapped when rotated).
    FrameRect textureRegion() const;

private:
    SpriteFrame() = default;

    RefPtr<Texture2D> texture_;
    FrameRect rect_;
    bool rotated_ = false;
    FramePoint offset_;
    FrameSize originalSize_;
};

}  // namespace kv
