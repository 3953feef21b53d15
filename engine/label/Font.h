#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kv {

// Vertical metrics of a font at one size, in pixels (descent is negative).
struct FontMetrics {
    float ascent = 0;
    float descent = 0;
    float lineGap = 0;
    float lineHeight() const { return ascent - descent + lineGap; }
};

// One TrueType face. Sizes are em sizes in pixels. A code point the face lacks is measured and
// drawn as its missing-glyph box.
class Font {
public:
    // Null when the bytes are not a TrueType/OpenType face.
    static std::shared_ptr<Font> fromBytes(std::vector<uint8_t> bytes, std::string path);

    const std::string& path() const { return path_; }
    FontMetrics metrics(float size) const;
    float advance(char32_t cp, float size) const;
    float kerning(char32_t left, char32_t right, float size) const;
    bool hasGlyph(char32_t cp) const;
    // The parts of advance and kerning (font units times the scale of a size), for text
    // measured at one size.
    int advanceUnits(char32_t cp) const {
        if (cp < kAscii && asciiAdvances_[cp] != kUnknown) return asciiAdvances_[cp];
        return lookUpAdvance(cp);
    }
    int kerningUnits(char32_t left, char32_t right) const {
        if (left < kAscii && right < kAscii && !asciiKernings_.empty()) {
            int k = asciiKernings_[size_t(left) * kAscii + right];
            if (k != kUnknown) return k;
        }
        return lookUpKerning(left, right);
    }
    float scaleFor(float size) const;

    // Coverage bitmap of one glyph with the pen at (penX, baselineY) of a top-down canvas;
    // `put(x, y, coverage)` receives every covered pixel in canvas coordinates.
    template <class Put>
    void drawGlyph(char32_t cp, float size, float penX, float baselineY, Put&& put) const;

private:
    Font() = default;
    struct Glyph {
        int w = 0, h = 0, x0 = 0, y0 = 0;
        std::vector<uint8_t> coverage;
    };
    Glyph rasterize(char32_t cp, float size, float shiftX) const;
    int lookUpAdvance(char32_t cp) const;
    int lookUpKerning(char32_t left, char32_t right) const;

    std::string path_;
    std::vector<uint8_t> bytes_;
    std::shared_ptr<void> info_;  // stbtt_fontinfo, kept out of this header
    // Glyph lookups in the font's tables are slow; labels measure the same characters and pairs
    // over and over, so their unscaled results are remembered (main thread, like all text).
    mutable std::unordered_map<char32_t, int> advances_;
    mutable std::unordered_map<uint64_t, int> kernings_;
    // Most texts are ASCII: those characters and pairs get flat tables (kUnknown = not looked up).
    static constexpr int kUnknown = INT_MIN;
    static constexpr char32_t kAscii = 128;
    mutable std::array<int, kAscii> asciiAdvances_;
    mutable std::vector<int> asciiKernings_;  // kAscii x kAscii, made on first use
    mutable float lastSize_ = -1, lastScale_ = 0;
};

template <class Put>
void Font::drawGlyph(char32_t cp, float size, float penX, float baselineY, Put&& put) const {
    float ix = float(int(penX));
    Glyph g = rasterize(cp, size, penX - ix);
    int ox = int(ix) + g.x0, oy = int(baselineY + 0.5f) + g.y0;
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            if (uint8_t c = g.coverage[size_t(y) * size_t(g.w) + size_t(x)]) put(ox + x, oy + y, c);
}

// Faces by file name, found through FileSystem and shared. A name that cannot be found or read
// (or the empty name) falls back to the system's DejaVu Sans (logged once per missing name); null
// only when that is missing too, in which case labels approximate their size.
class FontCache {
public:
    static FontCache& instance();

    std::shared_ptr<Font> font(const std::string& name);
    void clear();

    static constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

private:
    FontCache() = default;
    std::shared_ptr<Font> load(const std::string& name);
    // Also what the empty name means (asked by every new label).
    const std::shared_ptr<Font>& fallback();

    std::unordered_map<std::string, std::shared_ptr<Font>> fonts_;
    std::unordered_map<std::string, bool> reported_;
    std::shared_ptr<Font> fallback_;
};

}  // namespace kv
