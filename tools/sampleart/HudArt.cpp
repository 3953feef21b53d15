// The battle read-outs: the digit atlases of damage, heal and critical numbers (cells "0" to
// "9" and then the sign), the critical hit's burst behind its number, and the word images of
// dodge, critical, block, reflect and immune. Glyphs are strokes on a 4 x 6 grid.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tools/sampleart/Art.h"

namespace art {

namespace {

using Stroke = std::vector<Pt>;
using Glyph = std::vector<Stroke>;

// Draws the numbers and words of the battle read-outs from a small stroke font, so no font file is
// needed. This table holds each character as one or more polylines on the grid, built at the first
// call and shared from then on. glyph scales one character into a box, digits and word line up
// such boxes in a row, and addHudArt registers the finished images. A closed shape repeats its
// first point, because glyph joins only neighbouring points. A new word needs its letters added
// here first, as letters such as A and H have no entry.
const std::map<char, Glyph>& glyphs() {
    static const std::map<char, Glyph> g = {
        {'0', {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}}},
        {'1', {{{1, 1}, {2, 0}, {2, 6}}, {{1, 6}, {3, 6}}}},
        {'2', {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {0, 6}, {4, 6}}}},
        {'3', {{{0, 0}, {4, 0}, {2, 2.5f}, {3, 2.5f}, {4, 3.5f}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}},
        {'4', {{{3, 6}, {3, 0}, {0, 4}, {4, 4}}}},
        {'5', {{{4, 0}, {0, 0}, {0, 2.5f}, {3, 2.5f}, {4, 3.5f}, {4, 5}, {3, 6}, {0, 6}}}},
        {'6',
         {{{3.5f, 0},
           {1, 0},
           {0, 1},
           {0, 5},
           {1, 6},
           {3, 6},
           {4, 5},
           {4, 3.5f},
           {3, 2.5f},
           {0, 2.5f}}}},
        {'7', {{{0, 0}, {4, 0}, {1.5f, 6}}}},
        {'8',
         {{{1, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {1, 3}, {0, 2}, {0, 1}, {1, 0}},
          {{1, 3}, {0, 4}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}}}},
        {'9',
         {{{0.5f, 6},
           {3, 6},
           {4, 5},
           {4, 1},
           {3, 0},
           {1, 0},
           {0, 1},
           {0, 2.5f},
           {1, 3.5f},
           {4, 3.5f}}}},
        {'-', {{{0.5f, 3}, {3.5f, 3}}}},
        {'+', {{{0.5f, 3}, {3.5f, 3}}, {{2, 1.5f}, {2, 4.5f}}}},
        {'B',
         {{{0, 0}, {0, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}},
          {{0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}}}},
        {'C', {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}}}},
        {'D', {{{0, 0}, {0, 6}, {2.5f, 6}, {4, 4.5f}, {4, 1.5f}, {2.5f, 0}, {0, 0}}}},
        {'E', {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}}},
        {'F', {{{4, 0}, {0, 0}, {0, 6}}, {{0, 3}, {3, 3}}}},
        {'G',
         {{{4, 1},
           {3, 0},
           {1, 0},
           {0, 1},
           {0, 5},
           {1, 6},
           {3, 6},
           {4, 5},
           {4, 3.5f},
           {2.5f, 3.5f}}}},
        {'I', {{{2, 0}, {2, 6}}, {{1, 0}, {3, 0}}, {{1, 6}, {3, 6}}}},
        {'K', {{{0, 0}, {0, 6}}, {{4, 0}, {0, 3.5f}}, {{1.3f, 2.7f}, {4, 6}}}},
        {'L', {{{0, 0}, {0, 6}, {4, 6}}}},
        {'M', {{{0, 6}, {0, 0}, {2, 3}, {4, 0}, {4, 6}}}},
        {'N', {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}}},
        {'O', {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}}},
        {'R', {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}, {{2, 3}, {4, 6}}}},
        {'T', {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}}},
        {'U', {{{0, 0}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 0}}}},
    };
    return g;
}

// One glyph in the box (x0, y0, w, h): a dark outline under a coloured stroke.
void glyph(Canvas& c, char ch, float x0, float y0, float w, float h, float width, Rgba fill,
           Rgba outline) {
    auto it = glyphs().find(ch);
    // A character without strokes draws nothing and raises no error. The callers place characters
    // by index, so its cell stays blank and the others do not move.
    if (it == glyphs().end()) return;
    const float margin = width;
    // The tighter side decides, which keeps the proportions. A 36 x 48 cell with width 5 allows 26
    // / 4 = 6.5 across and 38 / 6 = 6.33 down, so 6.33 is used and the glyph is about 25.3 x 38,
    // centred by the next line. The margin of one stroke width also leaves room for the outline,
    // which is 3 wider than the stroke.
    const float scale = std::min((w - 2 * margin) / 4, (h - 2 * margin) / 6);
    const float ox = x0 + (w - 4 * scale) / 2, oy = y0 + (h - 6 * scale) / 2;
    // The whole outline goes down before any fill. Doing both segment by segment would let the
    // outline of one segment cover the fill of the one before it at each joint.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Stroke& s : it->second) {
            // Written as i + 1 < size because size() - 1 would wrap round to a huge number for an
            // empty stroke. A stroke of n points gives n - 1 segments.
            for (size_t i = 0; i + 1 < s.size(); ++i) {
                c.line(ox + s[i].x * scale, oy + s[i].y * scale, ox + s[i + 1].x * scale,
                       oy + s[i + 1].y * scale, pass == 0 ? width + 3 : width,
                       pass == 0 ? outline : fill);
            }
        }
    }
}

// "0123456789" and the sign, one cell each in a row.
void digits(Canvas& c, int cell, char sign, float width, Rgba fill, Rgba outline) {
    // The order fixes the layout: digit d sits in cell d and the sign in cell 10, so with 36-pixel
    // cells the 7 starts at x = 252 and the sign at 360.
    const std::string chars = std::string("0123456789") + sign;
    const float h = float(c.height());
    for (size_t i = 0; i < chars.size(); ++i)
        glyph(c, chars[i], float(i) * float(cell), 0, float(cell), h, width, fill, outline);
}

// A word on a dark banner.
void word(Canvas& c, const std::string& text, Rgba fill) {
    const float w = float(c.width()), h = float(c.height());
    c.roundRect(0, 4, w, h - 4, 8, hex(0x140a06, 0.55f));
    // Centres the text. DODGE is 110 wide on a canvas of 126, so it starts at x = 8.
    const float cell = 22, x0 = (w - cell * float(text.size())) / 2;
    for (size_t i = 0; i < text.size(); ++i)
        glyph(c, text[i], x0 + float(i) * cell, 2, cell, h - 4, 3, fill, hex(0x2a1208));
}

// A burst of rays behind a critical number.
void critBurst(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    const float cx = w / 2, cy = h / 2;
    std::vector<Pt> star;
    constexpr int kRays = 14;
    // Two points per ray, a tip at even steps and a notch at odd ones, 28 in all around the full
    // circle.
    for (int i = 0; i < 2 * kRays; ++i) {
        const float a = float(i) * 3.14159265f / kRays;
        const float r = i % 2 ? 0.62f : 1.0f;
        // The radius is scaled separately by half the width and half the height, so the star
        // stretches with the canvas. At 240 x 130 the first tip is at (238, 65), 2 pixels short of
        // the edge.
        star.push_back({cx + std::cos(a) * r * (w / 2 - 2), cy + std::sin(a) * r * (h / 2 - 2)});
    }
    c.polygon(star, hex(0xd8401c, 0.85f));
    // Reaches about as far as the notches, 76.8 against 73.2 sideways, so the lighter core fills
    // the star's body and leaves the rays red.
    c.ellipse(cx, cy, w * 0.32f, h * 0.3f, hex(0xffa030, 0.8f));
}

}  // namespace

void addHudArt(std::vector<Piece>& out) {
    // The cell widths serve both the sheet size, 11 cells for ten digits and a sign, and the
    // digits call; a mismatch would cut cells off or leave a gap. As compile-time constants passed
    // by value, they need no capture in the lambdas.
    constexpr int kDigitW = 36, kDigitH = 48, kCritW = 49, kCritH = 65;
    out.push_back({"number/damageNum.png", kDigitW * 11, kDigitH,
                   [](Canvas& c) { digits(c, kDigitW, '-', 5, hex(0xff4a2a), hex(0x3a0804)); }});
    out.push_back({"number/healNum.png", kDigitW * 11, kDigitH,
                   [](Canvas& c) { digits(c, kDigitW, '+', 5, hex(0x58e86a), hex(0x06300c)); }});
    out.push_back({"number/critNum.png", kCritW * 11, kCritH,
                   [](Canvas& c) { digits(c, kCritW, '-', 7, hex(0xffd838), hex(0x5a1404)); }});
    out.push_back({"number/crit_BG.png", 240, 130, critBurst});
    struct Word {
        const char* path;
        const char* text;
        uint32_t colour;
    };
    const Word kWords[] = {
        {"number/shanbi.png", "DODGE", 0xe8f0ff},  {"number/baoji.png", "CRIT", 0xffc030},
        {"number/gedang.png", "BLOCK", 0xc8d8e8},  {"number/fanshang.png", "REFLECT", 0xd090ff},
        {"number/immune.png", "IMMUNE", 0xfff080},
    };
    for (const Word& w : kWords) {
        // A copy the lambda can own, since w refers to an array that ends with this function. Its
        // length also sets the image width below.
        const std::string text = w.text;
        const uint32_t colour = w.colour;
        // The width is one 22-pixel cell per letter, the same cell that word uses, plus 16 that
        // become 8 on each side: CRIT gives 104 and REFLECT 170. Changing the cell in one place
        // means changing it in the other.
        out.push_back({w.path, int(text.size()) * 22 + 16, 40,
                       [text, colour](Canvas& c) { word(c, text, hex(colour)); }});
    }
}

}  // namespace art
