// kv_contact_sheet OUT.png IMAGE.png... : one picture of every screenshot of a run, each scaled
// into a cell of a grid with its file name under it (scripts/play makes out/shots/tour.png).
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/label/Font.h"
#include "engine/label/Utf8.h"
#include "engine/texture/Png.h"

namespace {

constexpr int kColumns = 3;
constexpr int kCellWidth = 400;
constexpr int kCellHeight = 225;
constexpr int kLabelHeight = 30;
constexpr int kMargin = 14;
constexpr float kLabelSize = 18.0f;

struct Canvas {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    void fill(uint8_t r, uint8_t g, uint8_t b) {
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = r;
            rgba[i + 1] = g;
            rgba[i + 2] = b;
            rgba[i + 3] = 255;
        }
    }
    void blend(int x, int y, uint8_t value, uint8_t coverage) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
        for (int c = 0; c < 3; ++c)
            p[c] = uint8_t((p[c] * (255 - coverage) + value * coverage) / 255);
    }
};

// The picture scaled into w x h (aspect kept, centred), each target pixel the mean of its
// source box.
void drawScaled(Canvas& out, int left, int top, const uint8_t* src, int sw, int sh) {
    const float scale = std::min(float(kCellWidth) / sw, float(kCellHeight) / sh);
    const int w = std::max(1, int(sw * scale)), h = std::max(1, int(sh * scale));
    const int ox = left + (kCellWidth - w) / 2, oy = top + (kCellHeight - h) / 2;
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

void drawLabel(Canvas& out, const kv::Font* font, const std::string& text, int centreX,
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

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: kv_contact_sheet OUT.png IMAGE.png...\n");
        return 2;
    }
    const int count = argc - 2;
    const int rows = (count + kColumns - 1) / kColumns;
    const int columns = std::min(count, kColumns);
    Canvas sheet;
    sheet.width = kMargin + columns * (kCellWidth + kMargin);
    sheet.height = kMargin + rows * (kCellHeight + kLabelHeight + kMargin);
    sheet.rgba.assign(size_t(sheet.width) * sheet.height * 4, 0);
    sheet.fill(28, 30, 36);
    const std::shared_ptr<kv::Font> font = kv::FontCache::instance().font("");
    int status = 0;
    for (int i = 0; i < count; ++i) {
        const std::string path = argv[i + 2];
        const int left = kMargin + (i % kColumns) * (kCellWidth + kMargin);
        const int top = kMargin + (i / kColumns) * (kCellHeight + kLabelHeight + kMargin);
        int w = 0, h = 0, n = 0;
        uint8_t* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
        std::string label = std::filesystem::path(path).stem().string();
        if (pixels && w > 0 && h > 0) {
            drawScaled(sheet, left, top, pixels, w, h);
        } else {
            std::fprintf(stderr, "kv_contact_sheet: cannot read %s\n", path.c_str());
            label += " (missing)";
            status = 1;
        }
        stbi_image_free(pixels);
        drawLabel(sheet, font.get(), label, left + kCellWidth / 2,
                  top + kCellHeight + kLabelHeight - 8);
    }
    if (!kv::writePng(argv[1], sheet.rgba.data(), sheet.width, sheet.height)) return 1;
    std::printf("kv_contact_sheet: %s, %d pictures\n", argv[1], count);
    return status;
}
