/*
 * Shows a region of a texture as one quad, with trimming, quarter-turn storage and flips taken
 * into account. The init and frame setters store the texture and the unflipped offset, then go
 * through the three-argument setTextureRect(), which sets the content size and recomputes the
 * offset. Drawing changes none of this: draw() asks quad(), which takes texture coordinates from
 * localQuad() and places the corners in the world. Code that sets unflippedOffset_ must do so
 * before setTextureRect(), as the offset is computed there.
 */
#include "engine/sprite/Sprite.h"

#include "engine/scene/NodeVisitor.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/texture/TextureCache.h"

namespace kv {

namespace {
Rect wholeTexture(const Texture2D* t) {
    return t ? Rect(0, 0, float(t->pixelsWide()), float(t->pixelsHigh())) : Rect();
}
}  // namespace

Sprite::Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Sprite* Sprite::create() {
    auto* s = new Sprite();
    s->autorelease();
    return s;
}

// The result of the init is dropped: when no texture is found the caller still gets a sprite, only
// an empty one, and not null. The other create functions do the same.
Sprite* Sprite::create(const std::string& file) {
    auto* s = create();
    s->initWithFile(file);
    return s;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    auto* s = create();
    if (Texture2D* tex = TextureCache::instance().addImage(file))
        s->initWithTexture(tex, rect, false);
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* s = create();
    s->initWithTexture(texture);
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    auto* s = create();
    s->initWithTexture(texture, rect, rotated);
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = create();
    s->initWithSpriteFrame(frame);
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    auto* s = create();
    s->initWithSpriteFrameName(name);
    return s;
}

// A null texture resets the sprite to an empty region and returns false, so no old region is left
// behind.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    texture_ = texture;
    unflippedOffset_ = Vec2();
    if (!texture) {
        setTextureRect(Rect(), false, Size());
        return false;
    }
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    return initWithTexture(texture, wholeTexture(texture), false);
}

bool Sprite::initWithFile(const std::string& file) {
    return initWithTexture(TextureCache::instance().addImage(file));
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    setDisplayFrame(frame);
    // Tells whether there is something to show; the sprite has taken the frame, or been emptied,
    // either way.
    return frame && frame->texture();
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    return initWithSpriteFrame(SpriteFrameCache::instance().spriteFrameByName(name));
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == texture_.get()) return;
    // Only a sprite with no texture and no region takes the size of the new texture. Otherwise the
    // region stays, so a texture can be swapped for one with the same layout, even with a null
    // texture in between.
    bool wasEmpty = !texture_ && rect_.size.width <= 0 && rect_.size.height <= 0;
    texture_ = texture;
    if (wasEmpty && texture) setTextureRect(wholeTexture(texture));
}

void Sprite::setTexture(const std::string& file) {
    Texture2D* tex = TextureCache::instance().addImage(file);
    // Unlike the overload above, this one always resets the region to the whole image.
    texture_ = tex;
    unflippedOffset_ = Vec2();
    setTextureRect(wholeTexture(tex));
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rotated_ = rotated;
    // Has to come before updateOffset(), which reads the content size. That size is the untrimmed
    // one, so trimming does not change the sprite's layout.
    setContentSize(untrimmedSize);
    updateOffset();
}

// Finds the lower left corner of the trimmed region inside the untrimmed box: centred, then moved
// by the frame's offset. A 60x40 region in a 100x80 box with offset (5, -3) lands at (25, 17);
// with flipX_ the offset turns to -5 and it lands at (15, 17).
void Sprite::updateOffset() {
    Vec2 rel = unflippedOffset_;
    if (flipX_) rel.x = -rel.x;
    if (flipY_) rel.y = -rel.y;
    const Size& cs = getContentSize();
    offsetPosition_ = Vec2(rel.x + (cs.width - rect_.size.width) / 2,
                           rel.y + (cs.height - rect_.size.height) / 2);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) {
        texture_.reset();
        unflippedOffset_ = Vec2();
        setTextureRect(Rect(), false, Size());
        return;
    }
    texture_ = frame->texture();
    unflippedOffset_ = frame->offset();
    setTextureRect(frame->rect(), frame->isRotated(), frame->originalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    setDisplayFrame(SpriteFrameCache::instance().spriteFrameByName(frameName));
}

// Builds a new frame from the current state on each call, so compare frames with
// isFrameDisplayed() and not by pointer.
SpriteFrame* Sprite::getDisplayFrame() const {
    return SpriteFrame::create(texture_.get(), rect_, rotated_, unflippedOffset_, getContentSize());
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    // Compares by value, so another frame object with the same data counts as displayed. The
    // original size is not compared.
    return frame && frame->texture() == texture_.get() && frame->rect() == rect_ &&
           frame->offset() == unflippedOffset_ && frame->isRotated() == rotated_;
}

void Sprite::setFlipX(bool flip) {
    if (flipX_ == flip) return;
    flipX_ = flip;
    // Only the offset needs updating now; the mirrored texture coordinates are worked out in
    // localQuad() at each draw.
    updateOffset();
}

void Sprite::setFlipY(bool flip) {
    if (flipY_ == flip) return;
    flipY_ = flip;
    updateOffset();
}

void Sprite::setDisplayFrameForAnimation(Ref* frame) {
    // An object that is not a SpriteFrame becomes null in the cast, which empties the sprite.
    setDisplayFrame(dynamic_cast<SpriteFrame*>(frame));
}

Ref* Sprite::getDisplayFrameForAnimation() const {
    return getDisplayFrame();
}

TexturedQuad Sprite::localQuad() const {
    TexturedQuad q;
    q.texture = texture_.get();
    q.blend = blend_;
    q.color = Color4B(getDisplayedColor(), getDisplayedOpacity());
    Rect local(offsetPosition_, rect_.size);
    placeQuad(q, AffineTransform::identity(), local);
    // Without a texture there is no size to divide by, so the coordinates stay unset.
    if (!texture_) return q;
    float tw = float(texture_->pixelsWide()), th = float(texture_->pixelsHigh());
    if (!rotated_) {
        mapQuadUV(q, rect_, tw, th, flipX_, flipY_);
        return q;
    }
    // Stored a quarter turn clockwise: the picture's left edge is the region's top edge.
    float l = rect_.origin.x / tw, r = (rect_.origin.x + rect_.size.height) / tw;
    float t = rect_.origin.y / th, b = (rect_.origin.y + rect_.size.width) / th;
    // The picture's horizontal axis runs along the texture's vertical one, so a flip in x swaps t
    // and b, and a flip in y swaps l and r.
    if (flipX_) std::swap(t, b);
    if (flipY_) std::swap(l, r);
    q.bl.uv = {l, t};
    q.br.uv = {l, b};
    q.tl.uv = {r, t};
    q.tr.uv = {r, b};
    return q;
}

void Sprite::draw(DrawSink& sink, const DrawState& state) {
    TexturedQuad q;
    if (quad(state, q)) sink.texturedQuad(q, drawEffects());
}

DrawEffects Sprite::drawEffects() const {
    DrawEffects fx;
    // Worked out from the program name at each draw, so a changed name needs no further update.
    fx.gray = isGrayProgram(programName_);
    return fx;
}

bool Sprite::quad(const DrawState& state, TexturedQuad& out) const {
    // When there is nothing to draw, out is left untouched and draw() sends nothing.
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return false;
    out = localQuad();
    // Replaces the untransformed corners from localQuad(); its texture, blend and coordinates are
    // kept. The colour is redone too, because only here is the alpha of the draw state known.
    placeQuad(out, state.toWorld, Rect(offsetPosition_, rect_.size));
    out.color = quadColor(getDisplayedColor(), getDisplayedOpacity(), state.alpha);
    return true;
}

}  // namespace kv
