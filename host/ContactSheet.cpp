#include "host/ContactSheet.h"

#include <algorithm>
#include <memory>

#include "engine/label/Font.h"
#include "engine/label/Utf8.h"
#include "engine/texture/Png.h"

namespace kvhost {

namespace {

constexpr int kCellWidth = 320;
constexpr int kCellHeight = 180;
constexpr int kLabelHeight = 28;
constexpr int kMargin = 12;
constexpr float kLabelSize = 17.0f;

struct Sheet {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    void blend(int x, int y, uint8_t value, uint8_t coverage) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
        for (int c = 0; c < 3; ++c)
            p[c] = uint8_t((p[c] * (255 - coverage) + value * coverage) / 255);
    }
};

// Each target pixel the mean of its source box.
void drawScaled(Sheet& out, int left, int top, const SheetPicture& picture) {
    const int sw = picture.width, sh = picture.height;
    const float scale = std::min(float(kCellWidth) / sw, float(kCellHeight) / sh);
    const int w = std::max(1, int(sw * scale)), h = std::max(1, int(sh * scale));
    const int ox = left + (kCellWidth - w) / 2, oy = top + (kCellHeight - h) / 2;
    const uint8_t* src = picture.rgba.data();
    for (int y = 0; y < h; ++y) {
        const int y0 = y * sh / h, y1 = std::max(y0 + 1, (y + 1) * sh / h);
        for (int x = 0; x < w; ++x) {
            const int x0 = x * sw / w, x1 = std::max(x0 + 1, (x + 1) * sw / w);
            unsigned sum[3] = {0, 0, 0}, n = 0;
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx, ++n) {
                    const uint8_t* p = src + (size_t(sy) * sw + sx) * 4;
                    for (int c = 0; c < 3; ++c) sum[c] += p[c];
                }
            }
            uint8_t* d = &out.rgba[(size_t(oy + y) * out.width + ox + x) * 4];
            for (int c = 0; c < 3; ++c) d[c] = uint8_t(sum[c] / n);
        }
    }
}

void drawLabel(Sheet& out, const kv::Font* font, const std::string& text, int centreX,
               int baseline) {
    if (!font) return;
    const std::u32string cps = kv::decodeUtf8(text);
    float width = 0;
    for (char32_t cp : cps) width += font->advance(cp, kLabelSize);
    float pen = centreX - width / 2;
    for (char32_t cp : cps) {
        font->drawGlyph(cp, kLabelSize, pen, float(baseline),
                        [&](int x, int y, uint8_t c) { out.blend(x, y, 235, c); });
        pen += font->advance(cp, kLabelSize);
    }
}

}  // namespace

bool writeContactSheet(const std::string& path, const std::vector<SheetPicture>& pictures,
                       int columns) {
    const int count = int(pictures.size());
    columns = std::max(1, std::min(columns, std::max(count, 1)));
    const int rows = std::max(1, (count + columns - 1) / columns);
    Sheet sheet;
    sheet.width = kMargin + columns * (kCellWidth + kMargin);
    sheet.height = kMargin + rows * (kCellHeight + kLabelHeight + kMargin);
    sheet.rgba.assign(size_t(sheet.width) * sheet.height * 4, 255);
    for (size_t i = 0; i < sheet.rgba.size(); i += 4) {
        sheet.rgba[i] = 28;
        sheet.rgba[i + 1] = 30;
        sheet.rgba[i + 2] = 36;
    }
    const std::shared_ptr<kv::Font> font = kv::FontCache::instance().font("");
    for (int i = 0; i < count; ++i) {
        const SheetPicture& p = pictures[size_t(i)];
        const int left = kMargin + (i % columns) * (kCellWidth + kMargin);
        const int top = kMargin + (i / columns) * (kCellHeight + kLabelHeight + kMargin);
        if (p.width > 0 && p.height > 0 && p.rgba.size() >= size_t(p.width) * p.height * 4)
            drawScaled(sheet, left, top, p);
        drawLabel(sheet, font.get(), p.label, left + kCellWidth / 2,
                  top + kCellHeight + kLabelHeight - 8);
    }
    return kv::writePng(path, sheet.rgba.data(), sheet.width, sheet.height);
}

}  // namespace kvhost
