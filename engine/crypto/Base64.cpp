/*
 * Converts bytes to base64 text and back, three bytes to four symbols, by shifting them through a
 * 32-bit word. The decoder classifies each character with a lookup table, writes out full groups
 * as it goes, and judges the tail and the padding once the counts are known.
 */
#include "engine/crypto/Base64.h"

#include <array>
#include <cstdint>

namespace kv {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The markers are negative so that they cannot clash with the symbol values 0 to 63.
constexpr int8_t kInvalid = -1;
constexpr int8_t kBlank = -2;
constexpr int8_t kPad = -3;

std::array<int8_t, 256> makeTable() {
    std::array<int8_t, 256> table{};
    table.fill(kInvalid);
    for (int i = 0; i < 64; ++i) table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    for (char c : {' ', '\t', '\r', '\n'}) table[static_cast<uint8_t>(c)] = kBlank;
    table['='] = kPad;
    return table;
}

}  // namespace

std::string base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t v = (uint32_t(p[i]) << 16) | (uint32_t(p[i + 1]) << 8) | p[i + 2];
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Missing bytes count as zero bits: the single byte 0x4D gives the symbols 19 and 16,
        // hence "TQ==".
        uint32_t v = uint32_t(p[i]) << 16;
        if (rest == 2) v |= uint32_t(p[i + 1]) << 8;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    static const std::array<int8_t, 256> kTable = makeTable();
    std::string out;
    out.reserve(text.size() / 4 * 3 + 3);
    uint32_t bits = 0;
    size_t symbols = 0;  // alphabet characters seen
    size_t pads = 0;
    for (char ch : text) {
        // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
        int8_t v = kTable[static_cast<uint8_t>(ch)];
        if (v == kBlank) continue;
        if (v == kPad) {
            ++pads;
            continue;
        }
        if (v == kInvalid || pads > 0) return std::nullopt;
        bits = (bits << 6) | static_cast<uint32_t>(v);
        if (++symbols % 4 == 0) {
            out += static_cast<char>((bits >> 16) & 0xff);
            out += static_cast<char>((bits >> 8) & 0xff);
            out += static_cast<char>(bits & 0xff);
            bits = 0;
        }
    }
    size_t tail = symbols % 4;
    // One symbol carries 6 bits, too few for a byte.
    if (tail == 1) return std::nullopt;
    // Padding has to complete the last group exactly: two symbols need two pads, three need one.
    if (pads > 0 && (tail == 0 || tail + pads != 4)) return std::nullopt;
    if (tail == 2) {
        // Two symbols hold 12 bits, one byte and 4 spare, so "TR==" fails because its spare bits
        // are 0001.
        if (bits & 0x0f) return std::nullopt;
        out += static_cast<char>((bits >> 4) & 0xff);
    } else if (tail == 3) {
        // Three symbols hold 18 bits, two bytes and 2 spare.
        if (bits & 0x03) return std::nullopt;
        out += static_cast<char>((bits >> 10) & 0xff);
        out += static_cast<char>((bits >> 2) & 0xff);
    }
    return out;
}

}  // namespace kv
