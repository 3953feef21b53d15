/*
 * Keeps a text's size, glyph layout and texture in step with its string, font and box. The setters
 * defined here ignore an unchanged value, otherwise store it and call relayout(), which updates
 * the content size at once and marks the texture stale. The rest is pulled on demand: draw() asks
 * quad(), which asks getTexture(), which asks layout().
 */
#include "engine/label/Label.h"

#include "engine/label/Font.h"
#include "engine/label/Utf8.h"
#include "engine/scene/NodeVisitor.h"

namespace kv {

Label::Label() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Label* Label::create() {
    return create("", "", 12);
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextHAlign::Left, TextVAlign::Top);
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize,
                     const Size& dimensions, TextHAlign hAlign, TextVAlign vAlign) {
    auto* l = new Label();
    l->autorelease();
    // The fields are set directly rather than through the setters, so the label is laid out once,
    // after the font is known.
    l->text_ = text;
    l->fontName_ = fontName;
    l->fontSize_ = fontSize > 0 ? fontSize : 0;
    l->dimensions_ = dimensions;
    l->hAlign_ = hAlign;
    l->vAlign_ = vAlign;
    l->font_ = FontCache::instance().font(fontName);
    l->relayout();
    return l;
}

TextLayoutParams Label::layoutParams() const {
    TextLayoutParams p;
    p.fontSize = fontSize_;
    // Negative dimensions become 0, which relayout() takes as not set.
    p.width = dimensions_.width > 0 ? dimensions_.width : 0;
    p.height = dimensions_.height > 0 ? dimensions_.height : 0;
    p.hAlign = hAlign_;
    p.vAlign = vAlign_;
    return p;
}

void Label::relayout() {
    TextLayoutParams p = layoutParams();
    // Dimensions of 200 x 0 come this way; 200 x 50 or 0 x 0 are only measured, and their glyph
    // positions wait for layout().
    if (p.width > 0 && p.height <= 0) {
        // Wrapped to an open height: the line breaks give the size, so keep the whole layout.
        layout_ = layoutText(decodeUtf8(text_), font_.get(), p);
        layoutStale_ = false;
        setContentSize(Size(layout_.width, layout_.height));
    } else {
        // layout_ still holds the previous glyphs, so it must be marked stale even though the size
        // is already current.
        layoutStale_ = true;
        setContentSize(measureTextUtf8(text_, font_.get(), p));
    }
    textureDirty_ = true;
}

const TextLayout& Label::layout() const {
    if (layoutStale_) {
        layout_ = layoutText(decodeUtf8(text_), font_.get(), layoutParams());
        layoutStale_ = false;
    }
    return layout_;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setFontName(const std::string& name) {
    // With no font loaded, setting the same name again goes on to retry the lookup.
    if (name == fontName_ && font_) return;
    fontName_ = name;
    font_ = FontCache::instance().font(name);
    relayout();
}

void Label::setFontSize(float size) {
    // Clamped before the comparison, so a negative size on a label already at 0 changes nothing.
    size = size > 0 ? size : 0;
    if (size == fontSize_) return;
    fontSize_ = size;
    relayout();
}

void Label::setDimensions(const Size& dimensions) {
    if (dimensions == dimensions_) return;
    dimensions_ = dimensions;
    relayout();
}

void Label::setHorizontalAlignment(TextHAlign align) {
    if (align == hAlign_) return;
    hAlign_ = align;
    relayout();
}

void Label::setVerticalAlignment(TextVAlign align) {
    if (align == vAlign_) return;
    vAlign_ = align;
    relayout();
}

Texture2D* Label::getTexture() {
    if (!textureDirty_) return texture_.get();
    // Cleared before the work, so a null result is remembered too and empty text is not rasterized
    // on every draw.
    textureDirty_ = false;
    texture_.reset();
    int w = 0, h = 0;
    auto px = rasterizeText(layout(), font_.get(), fontSize_, w, h);
    if (!px.empty()) texture_ = Texture2D::createWithPixels(w, h, px.data());
    return texture_.get();
}

void Label::draw(DrawSink& sink, const DrawState& state) {
    TexturedQuad q;
    if (quad(state, q)) sink.texturedQuad(q, DrawEffects());
}

// `out` is left untouched when this returns false.
bool Label::quad(const DrawState& state, TexturedQuad& out) {
    Texture2D* tex = getTexture();
    if (!tex) return false;
    out = TexturedQuad();
    out.texture = tex;
    out.blend = blend_;
    // The canvas is the content box rounded up; its top row is the box's top edge.
    float w = float(tex->pixelsWide()), h = float(tex->pixelsHigh());
    float top = getContentSize().height;
    // The rectangle hangs from the top edge: a content height of 30.4 with a 31-pixel texture
    // spans y from -0.6 to 30.4, so the rounding spills out at the bottom.
    placeQuad(out, state.toWorld, Rect(0, top - h, w, h));
    mapQuadUV(out, Rect(0, 0, w, h), w, h, false, false);
    // Colour and opacity enter only here; rasterizeText is given neither, so they need no new
    // texture.
    out.color = quadColor(getDisplayedColor(), getDisplayedOpacity(), state.alpha);
    return true;
}

}  // namespace kv
