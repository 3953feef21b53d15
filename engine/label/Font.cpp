/*
 * Loads TrueType faces through stb_truetype, measures and rasterizes their glyphs, and shares the
 * faces by name. Measuring runs in two steps: advances and kernings are fetched in font units and
 * remembered, then multiplied by the scale of the requested size, so one memo serves every size.
 * Rasterizing keeps nothing and asks stb each time. The cache turns a name into a path, reads the
 * bytes and builds a face, handing out one shared fallback face when that fails.
 */
#include "engine/label/Font.h"

#include <stb/stb_truetype.h>

#include <climits>
#include <cmath>

#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"

namespace kv {

namespace {

const stbtt_fontinfo* infoOf(const std::shared_ptr<void>& p) {
    return static_cast<const stbtt_fontinfo*>(p.get());
}

// Glyph bitmaps beyond this are a broken font or an absurd size; they are not drawn.
constexpr int kMaxGlyphSide = 1024;

// Bounds the metric memos (player texts may hold any characters).
constexpr size_t kMemoLimit = 1 << 16;

}  // namespace

std::shared_ptr<Font> Font::fromBytes(std::vector<uint8_t> bytes, std::string path) {
    // stb takes offsets as int and is never told the buffer's length, so the size is bounded here
    // before any byte is read.
    if (bytes.size() < 12 || bytes.size() > size_t(INT_MAX)) return nullptr;
    std::shared_ptr<Font> font(new Font());
    // The bytes must reach their final home before stbtt_InitFont, which keeps a pointer into them
    // for as long as the info is used.
    font->bytes_ = std::move(bytes);
    font->path_ = std::move(path);
    int offset = stbtt_GetFontOffsetForIndex(font->bytes_.data(), 0);
    if (offset < 0 || size_t(offset) >= font->bytes_.size()) return nullptr;
    auto info = std::make_shared<stbtt_fontinfo>();
    if (!stbtt_InitFont(info.get(), font->bytes_.data(), offset)) return nullptr;
    font->info_ = info;
    // Marks each ASCII slot as not looked up; otherwise advanceUnits would return the array's
    // initial contents as real advances.
    font->asciiAdvances_.fill(kUnknown);
    return font;
}

FontMetrics Font::metrics(float size) const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(infoOf(info_), &ascent, &descent, &gap);
    // The scale is pixels per font unit: with 2048 units to the em, size 16 gives 1/128, so an
    // ascent of 1920 becomes 15 pixels.
    float s = stbtt_ScaleForMappingEmToPixels(infoOf(info_), size);
    return {ascent * s, descent * s, gap * s};
}

// Slow path of advanceUnits: fills the ASCII slot in place, or the map for other code points.
int Font::lookUpAdvance(char32_t cp) const {
    if (cp < kAscii) {
        int& a = asciiAdvances_[cp];
        if (a == kUnknown) {
            int lsb = 0;
            stbtt_GetCodepointHMetrics(infoOf(info_), int(cp), &a, &lsb);
        }
        return a;
    }
    auto it = advances_.find(cp);
    if (it != advances_.end()) return it->second;
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(infoOf(info_), int(cp), &adv, &lsb);
    // A full memo is dropped whole, before the insert, so the new entry survives and later lookups
    // refill the rest.
    if (advances_.size() >= kMemoLimit) advances_.clear();
    advances_.emplace(cp, adv);
    return adv;
}

// Remembers just the last size, so text measured at one size computes its scale once.
float Font::scaleFor(float size) const {
    if (size != lastSize_) {
        lastSize_ = size;
        lastScale_ = stbtt_ScaleForMappingEmToPixels(infoOf(info_), size);
    }
    return lastScale_;
}

float Font::advance(char32_t cp, float size) const {
    return advanceUnits(cp) * scaleFor(size);
}

float Font::kerning(char32_t left, char32_t right, float size) const {
    return kerningUnits(left, right) * scaleFor(size);
}

int Font::lookUpKerning(char32_t left, char32_t right) const {
    if (left < kAscii && right < kAscii) {
        if (asciiKernings_.empty()) asciiKernings_.assign(size_t(kAscii) * kAscii, kUnknown);
        // The left character picks the row: 'A' (65) before 'V' (86) is slot 65 * 128 + 86 = 8406.
        // kerningUnits in the header must index the same way.
        int& k = asciiKernings_[size_t(left) * kAscii + right];
        if (k == kUnknown) k = stbtt_GetCodepointKernAdvance(infoOf(info_), int(left), int(right));
        return k;
    }
    // Left goes in the high 32 bits, so a pair and its reverse get different keys.
    uint64_t key = (uint64_t(left) << 32) | uint64_t(right);
    auto it = kernings_.find(key);
    if (it != kernings_.end()) return it->second;
    int k = stbtt_GetCodepointKernAdvance(infoOf(info_), int(left), int(right));
    if (kernings_.size() >= kMemoLimit) kernings_.clear();
    kernings_.emplace(key, k);
    return k;
}

bool Font::hasGlyph(char32_t cp) const {
    // Glyph index 0 is the missing-glyph box, so it counts as absent.
    return stbtt_FindGlyphIndex(infoOf(info_), int(cp)) != 0;
}

Font::Glyph Font::rasterize(char32_t cp, float size, float shiftX) const {
    Glyph g;
    float s = stbtt_ScaleForMappingEmToPixels(infoOf(info_), size);
    int x1 = 0, y1 = 0;
    // The box and the bitmap below must use the same scale and shift, or the coverage would not
    // fit the box.
    stbtt_GetCodepointBitmapBoxSubpixel(infoOf(info_), int(cp), s, s, shiftX, 0, &g.x0, &g.y0, &x1,
                                        &y1);
    g.w = x1 - g.x0;
    g.h = y1 - g.y0;
    // A glyph without an outline, such as a space, ends here too; zero sides make drawGlyph's
    // loops run no times.
    if (g.w <= 0 || g.h <= 0 || g.w > kMaxGlyphSide || g.h > kMaxGlyphSide) {
        g.w = g.h = 0;
        return g;
    }
    g.coverage.assign(size_t(g.w) * size_t(g.h), 0);
    stbtt_MakeCodepointBitmapSubpixel(infoOf(info_), g.coverage.data(), g.w, g.h, g.w, s, s, shiftX,
                                      0, int(cp));
    return g;
}

FontCache& FontCache::instance() {
    static FontCache cache;
    return cache;
}

std::shared_ptr<Font> FontCache::load(const std::string& name) {
    std::string full = FileSystem::instance().fullPathFor(name);
    if (full.empty()) return nullptr;
    auto bytes = FileSystem::readFile(full);
    if (!bytes) return nullptr;
    auto font = Font::fromBytes(std::move(*bytes), full);
    if (!font) log("font %s: not a TrueType font", name.c_str());
    return font;
}

std::shared_ptr<Font> FontCache::font(const std::string& name) {
    if (name.empty()) return fallback();
    auto hit = fonts_.find(name);
    if (hit != fonts_.end()) return hit->second;
    std::shared_ptr<Font> font = load(name);
    if (!font) {
        // Indexing adds the name as false the first time, so the message appears once per name
        // until clear().
        if (!reported_[name]) log("font %s not found, using %s", name.c_str(), kFallbackFont);
        reported_[name] = true;
        // Missing names are not cached, so a font that arrives with an update is picked up.
        return fallback();
    }
    fonts_[name] = font;
    return font;
}

const std::shared_ptr<Font>& FontCache::fallback() {
    if (fallback_) return fallback_;
    // The fallback may already have been loaded under its own path; reusing that entry avoids a
    // second copy. A failed load is not remembered, so the next call tries again.
    auto fb = fonts_.find(kFallbackFont);
    fallback_ = fb != fonts_.end() ? fb->second : load(kFallbackFont);
    if (fallback_) fonts_[kFallbackFont] = fallback_;
    return fallback_;
}

// Faces still held elsewhere live on through their shared pointers; later requests load new ones.
void FontCache::clear() {
    fonts_.clear();
    reported_.clear();
    fallback_.reset();
}

}  // namespace kv
