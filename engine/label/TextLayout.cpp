#include "engine/label/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/label/Font.h"
#include "engine/label/Utf8.h"
#include "engine/log/Log.h"
#include "engine/texture/ImageHeader.h"

namespace kv {

namespace {

// Scripts written without spaces between words: a line may break before or after any of them.
bool isWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0x20000 && c <= 0x3FFFD);
}

bool isSpace(char32_t c) {
    return c == ' ' || c == '\t';
}

class Metrics {
public:
    Metrics(const Font* font, float size) : font_(font), size_(size) {
        if (font_) {
            m_ = font_->metrics(size);
            scale_ = font_->scaleFor(size);
        } else {
            m_.ascent = 0.9f * size;
            m_.descent = -0.3f * size;
        }
    }
    float advance(char32_t c) const {
        if (c == '\t') return 4 * advance(' ');
        // As Font::advance and Font::kerning compute them, with the scale looked up once.
        if (font_) return float(font_->advanceUnits(c)) * scale_;
        return size_ * (isWide(c) ? 1.0f : 0.55f);
    }
    float kern(char32_t a, char32_t b) const {
        return font_ ? float(font_->kerningUnits(a, b)) * scale_ : 0;
    }
    const FontMetrics& v() const { return m_; }

private:
    const Font* font_;
    float size_;
    float scale_ = 0;
    FontMetrics m_;
};

struct Line {
    size_t begin, end;  // range in the paragraph, trailing spaces excluded
};

// Greedy breaking of one paragraph (no "\n" inside).
void breakParagraph(const std::u32string& p, const Metrics& m, float width,
                    std::vector<Line>& out) {
    size_t i = 0, n = p.size();
    if (n == 0) {
        out.push_back({0, 0});
        return;
    }
    while (i < n) {
        float x = 0;
        size_t j = i, lastBreak = std::string::npos;
        for (; j < n; ++j) {
            float adv = m.advance(p[j]) + (j > i ? m.kern(p[j - 1], p[j]) : 0);
            if (width > 0 && j > i && !isSpace(p[j]) && x + adv > width + 0.01f) break;
            x += adv;
            if (isSpace(p[j]) || isWide(p[j])) lastBreak = j + 1;
            if (j + 1 < n && isWide(p[j + 1])) lastBreak = j + 1;
        }
        size_t end = j;
        if (j < n && lastBreak != std::string::npos && lastBreak > i) end = lastBreak;
        size_t trimmed = end;
        while (trimmed > i && isSpace(p[trimmed - 1])) --trimmed;
        out.push_back({i, trimmed});
        i = end;
        if (width > 0)
            while (i < n && isSpace(p[i])) ++i;  // a wrapped line does not start with blanks
    }
}

// The pen advance along a line, character by character; `kept` is the sum as it stood after
// the last character that is not a blank (the width once trailing blanks are cut).
struct LineMeter {
    explicit LineMeter(const Metrics& metrics) : m(metrics) {}
    void add(char32_t c) {
        w += m.advance(c) + (k > 0 ? m.kern(prev, c) : 0);
        if (!isSpace(c)) kept = w;
        prev = c;
        ++k;
    }
    void restart() {
        w = kept = 0;
        k = 0;
    }
    const Metrics& m;
    float w = 0, kept = 0;
    size_t k = 0;
    char32_t prev = 0;
};

// What a line's last glyph ends at.
float lineWidth(const char32_t* s, size_t n, const Metrics& m) {
    LineMeter line(m);
    for (size_t k = 0; k < n; ++k) line.add(s[k]);
    return line.w;
}

}  // namespace

namespace {

// The size of unwrapped text, one line per paragraph, with layoutText's sums: a line is its
// paragraph without "\r" and without trailing blanks, so its width is the running sum as it
// stood after the last other character. `next(c)` hands out the code points.
template <class Next>
Size measureUnwrapped(Next next, const Font* font, const TextLayoutParams& prm) {
    Metrics m(font, std::max(prm.fontSize, 0.0f));
    float widest = 0;
    size_t lines = 0;
    LineMeter line(m);
    auto endLine = [&] {
        if (lines == 0 || line.kept > widest) widest = line.kept;
        ++lines;
        line.restart();
    };
    char32_t c = 0;
    while (next(c)) {
        if (c == U'\n')
            endLine();
        else if (c != U'\r')
            line.add(c);
    }
    endLine();
    float height = prm.height > 0 ? prm.height : m.v().lineHeight() * float(lines);
    return Size(widest, height);
}

}  // namespace

Size measureText(const std::u32string& text, const Font* font, const TextLayoutParams& prm) {
    if (prm.width > 0 && prm.height > 0) return Size(prm.width, prm.height);
    if (text.empty()) return Size(prm.width > 0 ? prm.width : 0, prm.height > 0 ? prm.height : 0);
    if (prm.width > 0) {
        TextLayout t = layoutText(text, font, prm);
        return Size(t.width, t.height);
    }
    size_t i = 0;
    auto next = [&](char32_t& c) {
        if (i == text.size()) return false;
        c = text[i++];
        return true;
    };
    return measureUnwrapped(next, font, prm);
}

Size measureTextUtf8(std::string_view text, const Font* font, const TextLayoutParams& prm) {
    if (prm.width > 0 && prm.height > 0) return Size(prm.width, prm.height);
    if (text.empty()) return Size(prm.width > 0 ? prm.width : 0, prm.height > 0 ? prm.height : 0);
    if (prm.width > 0) return measureText(decodeUtf8(text), font, prm);
    size_t i = 0;
    auto next = [&](char32_t& c) {
        if (i == text.size()) return false;
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            c = byte;
            ++i;
        } else {
            c = nextCodePoint(text, i);
        }
        return true;
    };
    return measureUnwrapped(next, font, prm);
}

TextLayout layoutText(const std::u32string& text, const Font* font, const TextLayoutParams& prm) {
    TextLayout out;
    float size = std::max(prm.fontSize, 0.0f);
    Metrics m(font, size);
    out.lineHeight = m.v().lineHeight();

    // Split into paragraphs, then lines, keeping each line's text.
    std::vector<std::u32string> lines;
    size_t start = 0;
    while (start <= text.size() && !text.empty()) {
        size_t nl = text.find(U'\n', start);
        std::u32string para = text.substr(start, nl == std::u32string::npos ? nl : nl - start);
        para.erase(std::remove(para.begin(), para.end(), U'\r'), para.end());
        std::vector<Line> broken;
        breakParagraph(para, m, prm.width, broken);
        for (auto& l : broken) lines.push_back(para.substr(l.begin, l.end - l.begin));
        if (nl == std::u32string::npos) break;
        start = nl + 1;
    }

    out.lineWidths.reserve(lines.size());
    for (auto& line : lines) out.lineWidths.push_back(lineWidth(line.data(), line.size(), m));
    float widest =
        lines.empty() ? 0 : *std::max_element(out.lineWidths.begin(), out.lineWidths.end());
    float total = out.lineHeight * float(lines.size());
    out.width = prm.width > 0 ? prm.width : widest;
    out.height = prm.height > 0 ? prm.height : total;

    float spare = out.height - total;
    float top = prm.vAlign == TextVAlign::Top      ? 0
                : prm.vAlign == TextVAlign::Center ? spare / 2
                                                   : spare;
    for (size_t li = 0; li < lines.size(); ++li) {
        float room = out.width - out.lineWidths[li];
        float x = prm.hAlign == TextHAlign::Left     ? 0
                  : prm.hAlign == TextHAlign::Center ? room / 2
                                                     : room;
        float baseline = top + out.lineHeight * float(li) + m.v().ascent;
        const std::u32string& line = lines[li];
        for (size_t k = 0; k < line.size(); ++k) {
            if (k > 0) x += m.kern(line[k - 1], line[k]);
            if (!isSpace(line[k])) out.glyphs.push_back({line[k], x, baseline});
            x += m.advance(line[k]);
        }
    }
    return out;
}

std::vector<uint8_t> rasterizeText(const TextLayout& layout, const Font* font, float fontSize,
                                   int& outWidth, int& outHeight) {
    outWidth = int(std::ceil(std::min(layout.width, float(kMaxImageSide))));
    outHeight = int(std::ceil(std::min(layout.height, float(kMaxImageSide))));
    // A label bigger than a screen is a mistake (or an absurd font size): draw nothing rather
    // than allocate gigabytes.
    constexpr size_t kMaxPixels = 2048 * 2048;
    if (outWidth <= 0 || outHeight <= 0 || !font ||
        size_t(outWidth) * size_t(outHeight) > kMaxPixels) {
        if (font && outWidth > 0 && outHeight > 0)
            log("label of %dx%d pixels is too large to draw", outWidth, outHeight);
        outWidth = outHeight = 0;
        return {};
    }
    std::vector<uint8_t> rgba(size_t(outWidth) * size_t(outHeight) * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    int w = outWidth, h = outHeight;
    for (auto& g : layout.glyphs) {
        font->drawGlyph(g.cp, fontSize, g.x, g.baseline, [&](int x, int y, uint8_t c) {
            if (x < 0 || y < 0 || x >= w || y >= h) return;
            uint8_t& a = rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3];
            a = std::max(a, c);
        });
    }
    return rgba;
}

}  // namespace kv
