#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Types.h"

namespace kv {

class Font;

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

struct TextLayoutParams {
    float fontSize = 12;
    // Box of the text: a width > 0 wraps lines within it and is the content width; a height > 0
    // is the content height (lines beyond it are cut when drawn). 0 = sized by the text.
    float width = 0;
    float height = 0;
    TextHAlign hAlign = TextHAlign::Left;
    TextVAlign vAlign = TextVAlign::Top;
};

// A glyph's pen position in the content box, top-down (y = the line's baseline from the top).
struct PlacedGlyph {
    char32_t cp;
    float x;
    float baseline;
};

struct TextLayout {
    float width = 0;  // content size
    float height = 0;
    float lineHeight = 0;
    std::vector<float> lineWidths;
    std::vector<PlacedGlyph> glyphs;  // spaces and line ends are not listed
};

// Lays text out with real glyph metrics, or with a fixed approximation when `font` is null
// (0.55 em for Latin-range letters, 1 em for wide scripts, lines of 1.2 em). Lines break at
// "\n", and when wrapping, after spaces and around wide-script characters; a word longer than
// the width is split between characters.
TextLayout layoutText(const std::u32string& text, const Font* font, const TextLayoutParams& p);

// The content size layoutText gives (width and height), without placing glyphs: no text work
// for a box of both sides, one pass for unwrapped text.
Size measureText(const std::u32string& text, const Font* font, const TextLayoutParams& p);
// The same for UTF-8 text, decoded on the way (no copy for unwrapped text).
Size measureTextUtf8(std::string_view text, const Font* font, const TextLayoutParams& p);

// White glyph coverage in the alpha channel of a ceil(width) x ceil(height) RGBA canvas, rows
// top to bottom (a renderer tints it with the label's colour). Empty for an empty box, a null
// font, or a box above 2048 x 2048 pixels (logged).
std::vector<uint8_t> rasterizeText(const TextLayout& layout, const Font* font, float fontSize,
                                   int& outWidth, int& outHeight);

}  // namespace kv
