/*
 * Decodes UTF-8 one code point at a time. decodeUtf8 repeats nextCodePoint up to the end of the
 * text and relies on each call moving the index by at least one byte.
 */
#include "engine/label/Utf8.h"

#include <string>

namespace kv {

char32_t nextCodePoint(std::string_view text, size_t& i) {
    constexpr char32_t kBad = 0xFFFD;
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // Bytes above 0xF4 land in the 0xE0 case, so the next test rejects them by value.
    int extra = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c <= 0xDF ? 1 : -1;
    if (extra < 0 || c > 0xF4) {
        ++i;
        return kBad;
    }
    // The mask keeps the lead byte's payload: for E2 82 AC, cp goes 0x2, 0x82, 0x20AC.
    char32_t cp = c & (0x3F >> extra);
    size_t j = 1;
    for (; j <= size_t(extra) && i + j < text.size(); ++j) {
        unsigned char cc = static_cast<unsigned char>(text[i + j]);
        if ((cc & 0xC0) != 0x80) break;
        cp = (cp << 6) | (cc & 0x3F);
    }
    // The lead byte and the continuation bytes that came with it, good or bad.
    i += j;
    bool complete = j == size_t(extra) + 1;
    bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
    if (!complete || overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kBad;
    return cp;
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) out.push_back(nextCodePoint(text, i));
    return out;
}

}  // namespace kv
