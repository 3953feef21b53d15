/*
 * Works out which parts of a texture go where in the node and hands them on as world-space quads.
 * Setters store state, and several call `relayout` to bring the content size in line with the
 * image or the preferred size. `pieces` reads image, caps, crop and flips anew on each call;
 * `quads` places and tints its result, and `draw` sends that to the sink. As no geometry is kept
 * between draws, a change of flips or caps needs no further step.
 */
#include "engine/ui/ImageNode.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/NodeVisitor.h"
#include "engine/sprite/Sprite.h"
#include "engine/texture/TextureCache.h"

namespace kv::ui {

ImageNode* ImageNode::create() {
    return makeAutoreleased<ImageNode>();
}

ImageNode::ImageNode() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

void ImageNode::setImage(const std::string& path) {
    if (path.empty()) return;
    path_ = path;
    texture_ = TextureCache::instance().addImage(path);
    relayout();
}

void ImageNode::setTexture(Texture2D* texture) {
    // The texture did not come from a path, so the old one must not go on being reported by
    // `getImagePath`.
    path_.clear();
    texture_ = texture;
    relayout();
}

void ImageNode::clearImage() {
    path_.clear();
    texture_.reset();
    relayout();
}

Size ImageNode::getImageSize() const {
    if (!texture_) return Size();
    return Size(float(texture_->pixelsWide()), float(texture_->pixelsHigh()));
}

void ImageNode::setGray(bool gray) {
    gray_ = gray;
}

const std::string& ImageNode::getProgramName() const {
    // Two fixed names: no string per picture.
    static const std::string normal = Sprite::kDefaultProgram, grey = kGrayProgram;
    return gray_ ? grey : normal;
}

void ImageNode::setScale9Enabled(bool enabled) {
    if (scale9_ == enabled) return;
    scale9_ = enabled;
    // Without this a nine-slice that was never given a size would collapse to 0 x 0. A preferred
    // size set earlier wins over the image size.
    if (enabled && preferred_ == Size()) preferred_ = getImageSize();
    relayout();
}

void ImageNode::setCapInsets(const Rect& capInsets) {
    capInsets_ = capInsets;
}

void ImageNode::setPreferredSize(const Size& size) {
    preferred_ = Size(std::max(0.0f, size.width), std::max(0.0f, size.height));
    relayout();
}

void ImageNode::setCrop(float fraction, bool fromRight) {
    crop_ = std::clamp(fraction, 0.0f, 1.0f);
    cropFromRight_ = fromRight;
    relayout();
}

void ImageNode::relayout() {
    if (scale9_) {
        setContentSize(preferred_);
        return;
    }
    setContentSize(getImageSize());
}

Rect ImageNode::centreRect() const {
    Size img = getImageSize();
    Rect c = capInsets_;
    if (c.size.width <= 0 || c.size.height <= 0)
        c = Rect(img.width / 3, img.height / 3, img.width / 3, img.height / 3);
    // The origin is clamped first because the size limits depend on it: that keeps `img.width - x`
    // from going negative. In a 90 px wide image, a cap rectangle at x 80 with width 30 is cut to
    // width 10.
    float x = std::clamp(c.origin.x, 0.0f, img.width);
    float y = std::clamp(c.origin.y, 0.0f, img.height);
    float w = std::clamp(c.size.width, 0.0f, img.width - x);
    float h = std::clamp(c.size.height, 0.0f, img.height - y);
    return Rect(x, y, w, h);
}

std::vector<ImageNode::Piece> ImageNode::pieces() const {
    std::vector<Piece> out;
    if (!texture_) return out;
    Size img = getImageSize();
    Size box = getContentSize();
    auto mirror = [&](Rect r) {
        // Only the place in the box is mirrored here; the picture inside the piece is turned by
        // the flip flags. In a box 100 wide, a piece 30 wide at x 0 moves to x 70.
        if (flipX_) r.origin.x = box.width - r.origin.x - r.size.width;
        if (flipY_) r.origin.y = box.height - r.origin.y - r.size.height;
        return r;
    };
    if (!scale9_) {
        // Rounded to 1/256 px so 30 % of 100 px is exactly 30.
        float w = std::round(img.width * crop_ * 256.0f) / 256.0f;
        if (w <= 0 || img.height <= 0) return out;
        // A cut from the right keeps its place in the box: 30 of 100 px sits at x 70, in the
        // texture and in the node.
        float x = cropFromRight_ ? img.width - w : 0;
        // Local y up, texture rows down: the same box either way for a full-height cut.
        out.push_back(
            {mirror(Rect(x, 0, w, img.height)), Rect(x, 0, w, img.height), flipX_, flipY_});
        return out;
    }
    Rect c = centreRect();
    // Source columns and rows (rows top-down in the texture).
    float sx[4] = {0, c.getMinX(), c.getMaxX(), img.width};
    float sy[4] = {0, c.getMinY(), c.getMaxY(), img.height};
    float left = sx[1], right = img.width - sx[2];
    float top = sy[1], bottom = img.height - sy[2];
    float width = std::round(box.width * crop_ * 256.0f) / 256.0f;
    // Corners that don't fit share the width in proportion. Caps of 20 + 20 in a width of 30 give
    // 0.75, so each is drawn 15 wide and the centre column gets no width. The cropped width counts
    // here, so a nearly empty bar squeezes its ends and does not cut them off.
    float fx = (left + right > width && left + right > 0) ? width / (left + right) : 1.0f;
    float fy = (top + bottom > box.height && top + bottom > 0) ? box.height / (top + bottom) : 1.0f;
    float dx[4] = {0, left * fx, width - right * fx, width};
    // Destination rows bottom-up: row 0 of the texture (top) lands at the top of the box.
    float dyTop[4] = {box.height, box.height - top * fy, bottom * fy, 0};
    float shift = cropFromRight_ ? box.width - width : 0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Rect region(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
            Rect local(dx[col] + shift, dyTop[row + 1], dx[col + 1] - dx[col],
                       dyTop[row] - dyTop[row + 1]);
            // Caps that touch the image edge leave empty source cells, and shrunken corners leave
            // no room for the centre; neither gets a quad.
            if (region.size.width <= 0 || region.size.height <= 0) continue;
            if (local.size.width <= 0 || local.size.height <= 0) continue;
            out.push_back({mirror(local), region, flipX_, flipY_});
        }
    }
    return out;
}

void ImageNode::draw(DrawSink& sink, const DrawState& state) {
    DrawEffects fx;
    // Grey goes along as a draw effect chosen from the program name; the quads are the same either
    // way.
    fx.gray = isGrayProgram(getProgramName());
    for (const TexturedQuad& q : quads(state)) sink.texturedQuad(q, fx);
}

std::vector<TexturedQuad> ImageNode::quads(const DrawState& state) const {
    std::vector<TexturedQuad> out;
    if (!texture_) return out;
    float tw = float(texture_->pixelsWide()), th = float(texture_->pixelsHigh());
    Color4B color = quadColor(getDisplayedColor(), getDisplayedOpacity(), state.alpha);
    for (const Piece& p : pieces()) {
        TexturedQuad q;
        q.texture = texture_.get();
        q.blend = blend_;
        q.color = color;
        placeQuad(q, state.toWorld, p.local);
        mapQuadUV(q, p.region, tw, th, p.flipX, p.flipY);
        out.push_back(q);
    }
    return out;
}

}  // namespace kv::ui
