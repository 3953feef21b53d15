#pragma once

#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/label/TextLayout.h"
#include "engine/scene/BlendFunc.h"
#include "engine/scene/DrawSink.h"
#include "engine/scene/Node.h"
#include "engine/scene/TexturedQuad.h"
#include "engine/texture/Texture2D.h"

namespace kv {

class Font;
struct DrawState;

// Text in a TrueType font. The font name is a file found through FileSystem (for example
// "font/main.ttf"); a missing font falls back to DejaVu Sans. The content size is the laid-out
// text's size, or the dimensions where they are set (width wraps lines, height fixes the box).
// An empty font name means the fallback font. The text colour is the node colour. The picture is
// rendered on first request after a change.
class Label : public Node {
public:
    static Label* create();
    static Label* create(const std::string& text, const std::string& fontName, float fontSize);
    static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                         const Size& dimensions, TextHAlign hAlign,
                         TextVAlign vAlign = TextVAlign::Top);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlign align);
    TextHAlign getHorizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(TextVAlign align);
    TextVAlign getVerticalAlignment() const { return vAlign_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    // The layout behind the content size (glyph positions top-down in the content box), made
    // when first asked for after a change.
    const TextLayout& layout() const;
    size_t getLineCount() const { return layout().lineWidths.size(); }
    // True when a real font file measured the text (false: the size is approximated).
    bool hasFont() const { return font_ != nullptr; }

    // For renderers: the text as an RGBA texture (white with coverage in alpha; tint with the
    // quad colour), made on demand; null for empty text or without a font.
    Texture2D* getTexture();
    // Draws the text picture.
    void draw(DrawSink& sink, const DrawState& state) override;
    // The texture's quad over the content box in world space; false when nothing to draw.
    bool quad(const DrawState& state, TexturedQuad& out);

protected:
    Label();
    void relayout();

private:
    TextLayoutParams layoutParams() const;

    std::string text_;
    std::string fontName_;
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlign hAlign_ = TextHAlign::Left;
    TextVAlign vAlign_ = TextVAlign::Top;
    BlendFunc blend_;

    std::shared_ptr<Font> font_;
    // The content size is kept current; the glyph layout waits for someone to need it.
    mutable TextLayout layout_;
    mutable bool layoutStale_ = true;
    RefPtr<Texture2D> texture_;
    bool textureDirty_ = true;
};

}  // namespace kv
