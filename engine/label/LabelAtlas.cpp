/*
 * Turns a string into textured quads cut from a grid image. Creating a label and changing its
 * string both go through rebuild, which works out the cells once per text. draw and quads then map
 * these stored cells through the current transform, colour and blend, so those can change without
 * a rebuild.
 */
#include "engine/label/LabelAtlas.h"

#include "engine/scene/NodeVisitor.h"
#include "engine/texture/TextureCache.h"

namespace kv {

LabelAtlas::LabelAtlas() {
    setAnchorPoint(Vec2(0, 0));
}

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile,
                               int itemWidth, int itemHeight, int startChar) {
    return create(text, TextureCache::instance().addImage(charMapFile), itemWidth, itemHeight,
                  startChar);
}

LabelAtlas* LabelAtlas::create(const std::string& text, Texture2D* charMap, int itemWidth,
                               int itemHeight, int startChar) {
    auto* l = new LabelAtlas();
    l->autorelease();
    l->texture_ = charMap;
    // A negative size becomes 0, which keeps the content size from going negative and makes
    // rebuild stop before it divides.
    l->itemWidth_ = itemWidth > 0 ? itemWidth : 0;
    l->itemHeight_ = itemHeight > 0 ? itemHeight : 0;
    l->startChar_ = startChar;
    l->text_ = text;
    l->rebuild();
    return l;
}

void LabelAtlas::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    rebuild();
}

void LabelAtlas::rebuild() {
    cells_.clear();
    float w = float(itemWidth_), h = float(itemHeight_);
    setContentSize(Size(w * float(text_.size()), h));
    if (!texture_ || itemWidth_ <= 0 || itemHeight_ <= 0) return;
    int columns = texture_->pixelsWide() / itemWidth_;
    int rows = texture_->pixelsHigh() / itemHeight_;
    cells_.reserve(text_.size());
    for (size_t i = 0; i < text_.size(); ++i) {
        // The cast keeps bytes from 0x80 up positive where char is signed. With startChar 48, 4
        // columns and 16 x 20 items, '7' (55) gives index 7, column 3, row 1, so its region starts
        // at (48, 20).
        int index = int(static_cast<unsigned char>(text_[i])) - startChar_;
        // A map narrower than one item has 0 columns and must not reach the modulo below. Later
        // characters keep their place after a skipped one, as x comes from i.
        if (index < 0 || columns <= 0 || index >= columns * rows) continue;
        int col = index % columns, row = index / columns;
        cells_.push_back({Rect(w * float(i), 0, w, h),
                          Rect(float(col * itemWidth_), float(row * itemHeight_), w, h), text_[i]});
    }
}

// Reads the map's size, so callers check texture_ first.
TexturedQuad LabelAtlas::cellQuad(const Cell& cell, const AffineTransform& toWorld,
                                  const Color4B& color) const {
    float tw = float(texture_->pixelsWide()), th = float(texture_->pixelsHigh());
    TexturedQuad q;
    q.texture = texture_.get();
    q.blend = blend_;
    q.color = color;
    placeQuad(q, toWorld, cell.local);
    mapQuadUV(q, cell.region, tw, th, false, false);
    return q;
}

void LabelAtlas::draw(DrawSink& sink, const DrawState& state) {
    if (!texture_) return;
    Color4B color = quadColor(getDisplayedColor(), getDisplayedOpacity(), state.alpha);
    for (auto& c : cells_) sink.texturedQuad(cellQuad(c, state.toWorld, color), DrawEffects());
}

std::vector<TexturedQuad> LabelAtlas::quads(const DrawState& state) const {
    std::vector<TexturedQuad> out;
    if (!texture_) return out;
    Color4B color = quadColor(getDisplayedColor(), getDisplayedOpacity(), state.alpha);
    out.reserve(cells_.size());
    for (auto& c : cells_) out.push_back(cellQuad(c, state.toWorld, color));
    return out;
}

}  // namespace kv
