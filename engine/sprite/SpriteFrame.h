#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/texture/Texture2D.h"

namespace kv {

// A region of a texture shown as one picture. The rect is in pixels of the texture (origin at
// the top left, y down). A trimmed frame keeps the size of the picture
// before trimming (originalSize) and where the kept part sat (offset of its centre from the
// original's centre, y up). A rotated frame is stored a quarter turn clockwise in the texture:
// its region there is rect.h wide and rect.w high. A frame without a texture is empty (sprites
// show nothing for it).
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated,
                               const Vec2& offset, const Size& originalSize);
    // The whole texture, or a part of it, untrimmed and unrotated.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture);
    static SpriteFrame* createEmpty();

    Texture2D* texture() const { return texture_.get(); }
    const Rect& rect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& offset() const { return offset_; }
    const Size& originalSize() const { return originalSize_; }
    bool isEmpty() const { return !texture_; }

    // The pixel region the frame occupies in its texture (w and h swapped when rotated).
    Rect textureRegion() const;

private:
    SpriteFrame() = default;

    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace kv
