/*
 * Draws pictures with labels into one opaque RGBA grid and can save it as a PNG.
 * drawContactSheet() works out the grid from the picture count, fills the ground, then for each
 * picture scales the pixels into its cell and draws the label below. Glyphs reach the sheet
 * through blend(), which clips at the edges; scaled pixels are written directly.
 */
#include "engine/sheet/ContactSheet.h"

#include <algorithm>
#include <memory>

#include "engine/label/Font.h"
#include "engine/label/Utf8.h"
#include "engine/texture/Png.h"

namespace kv {

namespace {

constexpr uint8_t kGround[3] = {28, 30, 36};
constexpr uint8_t kInk = 235;

// Mixes one gray value into the pixel by coverage: 235 over 28 at coverage 128 is (28*127 +
// 235*128) / 255 = 131. Alpha is not touched and stays 255.
void blend(SheetImage& out, int x, int y, uint8_t value, uint8_t coverage) {
    if (x < 0 || y < 0 || x >= out.width || y >= out.height) return;
    uint8_t* p = &out.rgba[(size_t(y) * out.width + x) * 4];
    for (int c = 0; c < 3; ++c) p[c] = uint8_t((p[c] * (255 - coverage) + value * coverage) / 255);
}

// Needs a positive picture size, enough pixels and a cell that lies inside the sheet, as nothing
// is checked here.
void drawScaled(SheetImage& out, const SheetLayout& layout, int left, int top,
                const SheetPicture& picture) {
    const int sw = picture.width, sh = picture.height;
    // The smaller ratio makes both sides fit: 640x480 in a 320x180 cell gives min(0.5, 0.375), so
    // 240x180 with 40 pixels free on each side.
    const float scale = std::min(float(layout.cellWidth) / sw, float(layout.cellHeight) / sh);
    // At least one pixel, so that a very long, thin picture does not vanish.
    const int w = std::max(1, int(sw * scale)), h = std::max(1, int(sh * scale));
    const int ox = left + (layout.cellWidth - w) / 2, oy = top + (layout.cellHeight - h) / 2;
    const uint8_t* src = picture.rgba.data();
    for (int y = 0; y < h; ++y) {
        const int y0 = y * sh / h, y1 = std::max(y0 + 1, (y + 1) * sh / h);
        for (int x = 0; x < w; ++x) {
            // The source columns behind target column x. Shrinking 640 to 320, x = 5 averages
            // columns 10 and 11; when enlarging, the range would often be empty, so it is widened
            // to one column and n is never 0.
            const int x0 = x * sw / w, x1 = std::max(x0 + 1, (x + 1) * sw / w);
            unsigned sum[3] = {0, 0, 0}, n = 0;
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx, ++n) {
                    const uint8_t* p = src + (size_t(sy) * sw + sx) * 4;
                    for (int c = 0; c < 3; ++c) sum[c] += p[c];
                }
            }
            uint8_t* d = &out.rgba[(size_t(oy + y) * out.width + ox + x) * 4];
            // The source alpha is ignored.
            for (int c = 0; c < 3; ++c) d[c] = uint8_t(sum[c] / n);
        }
    }
}

void drawLabel(SheetImage& out, const Font* font, float size, const std::string& text, int centreX,
               int baseline) {
    if (!font) return;
    const std::u32string cps = decodeUtf8(text);
    // A first pass adds up the advances, as the start of a centred line depends on its full width.
    // Long labels are not cut at the cell.
    float width = 0;
    for (char32_t cp : cps) width += font->advance(cp, size);
    float pen = centreX - width / 2;
    for (char32_t cp : cps) {
        font->drawGlyph(cp, size, pen, float(baseline),
                        [&](int x, int y, uint8_t c) { blend(out, x, y, kInk, c); });
        pen += font->advance(cp, size);
    }
}

}  // namespace

SheetImage drawContactSheet(const std::vector<SheetPicture>& pictures, const SheetLayout& layout) {
    const int count = int(pictures.size());
    // The inner max keeps one column for an empty list, the outer one guards against a column
    // setting of 0 or less.
    const int columns = std::max(1, std::min(layout.columns, std::max(count, 1)));
    // Rounds up: 5 pictures in 4 columns make (5 + 3) / 4 = 2 rows.
    const int rows = std::max(1, (count + columns - 1) / columns);
    const int rowHeight = layout.cellHeight + layout.labelHeight + layout.margin;
    SheetImage sheet;
    sheet.width = layout.margin + columns * (layout.cellWidth + layout.margin);
    sheet.height = layout.margin + rows * rowHeight;
    sheet.rgba.assign(size_t(sheet.width) * sheet.height * 4, 255);
    for (size_t i = 0; i < sheet.rgba.size(); i += 4)
        std::copy(kGround, kGround + 3, sheet.rgba.begin() + std::ptrdiff_t(i));
    const std::shared_ptr<Font> font = FontCache::instance().font("");
    for (int i = 0; i < count; ++i) {
        const SheetPicture& p = pictures[size_t(i)];
        // With the default layout, picture 5 of a 4-column sheet (i = 5) is in column 1, row 1:
        // left 12 + 332 = 344, top 12 + 220 = 232.
        const int left = layout.margin + (i % columns) * (layout.cellWidth + layout.margin);
        const int top = layout.margin + (i / columns) * rowHeight;
        // A picture that fails this test is skipped, but its label is still drawn.
        if (p.width > 0 && p.height > 0 && p.rgba.size() >= size_t(p.width) * p.height * 4)
            drawScaled(sheet, layout, left, top, p);
        drawLabel(sheet, font.get(), layout.labelSize, p.label, left + layout.cellWidth / 2,
                  top + layout.cellHeight + layout.labelHeight - 8);
    }
    return sheet;
}

bool writeContactSheet(const std::string& path, const std::vector<SheetPicture>& pictures,
                       const SheetLayout& layout) {
    const SheetImage sheet = drawContactSheet(pictures, layout);
    return writePng(path, sheet.rgba.data(), sheet.width, sheet.height);
}

}  // namespace kv
