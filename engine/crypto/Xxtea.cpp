/*
 * Encrypts and decrypts byte buffers with XXTEA: bytes are packed into words, the whole array is
 * mixed in place, and the words are unpacked again. encrypt adds a final word with the byte
 * length, which decrypt uses to cut off the fill bytes and to detect a wrong key. decryptWords has
 * to undo the steps of encryptWords in exactly the reverse order, so a change to one needs its
 * mirror in the other.
 */
#include "engine/crypto/Xxtea.h"

#include <array>
#include <cstring>

namespace kv {

namespace {

constexpr uint32_t kDelta = 0x9E3779B9u;

using Key = std::array<uint32_t, 4>;

Key makeKey(std::string_view key) {
    uint8_t bytes[16] = {};
    std::memcpy(bytes, key.data(), key.size() < 16 ? key.size() : 16);
    Key k{};
    for (size_t i = 0; i < 4; ++i) {
        // Built byte by byte so that the words do not depend on the machine's byte order.
        k[i] = uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 |
               uint32_t(bytes[4 * i + 2]) << 16 | uint32_t(bytes[4 * i + 3]) << 24;
    }
    return k;
}

// Both directions share this mixing step; its unsigned arithmetic is meant to wrap at 32 bits.
inline uint32_t mx(uint32_t sum, uint32_t y, uint32_t z, size_t p, uint32_t e, const Key& k) {
    return ((z >> 5 ^ y << 2) + (y >> 3 ^ z << 4)) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

void encryptWords(std::vector<uint32_t>& v, const Key& k) {
    const size_t n = v.size();
    if (n < 2) return;
    // Short inputs get more rounds: 2 words give 32, and 53 words or more give 6.
    uint32_t rounds = 6 + 52 / uint32_t(n);
    uint32_t sum = 0, z = v[n - 1], y;
    do {
        sum += kDelta;
        uint32_t e = (sum >> 2) & 3;
        size_t p;
        for (p = 0; p < n - 1; ++p) {
            // Each word is mixed with its right neighbour, still unchanged in this round, and its
            // left one, already updated; the last word wraps round to v[0].
            y = v[p + 1];
            z = v[p] += mx(sum, y, z, p, e, k);
        }
        y = v[0];
        z = v[n - 1] += mx(sum, y, z, p, e, k);
    } while (--rounds);
}

void decryptWords(std::vector<uint32_t>& v, const Key& k) {
    const size_t n = v.size();
    if (n < 2) return;
    uint32_t rounds = 6 + 52 / uint32_t(n);
    // Starts from the sum encryption ended with, then counts down.
    uint32_t sum = rounds * kDelta, y = v[0], z;
    do {
        uint32_t e = (sum >> 2) & 3;
        size_t p;
        for (p = n - 1; p > 0; --p) {
            z = v[p - 1];
            y = v[p] -= mx(sum, y, z, p, e, k);
        }
        // p is 0 after the loop, so the left neighbour wraps round to the last word.
        z = v[n - 1];
        y = v[0] -= mx(sum, y, z, p, e, k);
        sum -= kDelta;
    } while (--rounds);
}

std::vector<uint32_t> toWords(const uint8_t* data, size_t size, size_t wordCount) {
    std::vector<uint32_t> words(wordCount, 0);
    for (size_t i = 0; i < size; ++i) words[i >> 2] |= uint32_t(data[i]) << ((i & 3) * 8);
    return words;
}

std::vector<uint8_t> toBytes(const std::vector<uint32_t>& words, size_t size) {
    std::vector<uint8_t> out(size);
    for (size_t i = 0; i < size; ++i) out[i] = uint8_t(words[i >> 2] >> ((i & 3) * 8));
    return out;
}

}  // namespace

std::vector<uint8_t> Xxtea::encrypt(const uint8_t* data, size_t size, std::string_view key) {
    if (size == 0 || size > 0xFFFFFFFFu) return {};
    size_t dataWords = (size + 3) / 4;
    // 5 bytes take two data words plus the length word, so the output is 12 bytes.
    std::vector<uint32_t> words = toWords(data, size, dataWords + 1);
    words[dataWords] = uint32_t(size);
    encryptWords(words, makeKey(key));
    return toBytes(words, words.size() * 4);
}

std::optional<std::vector<uint8_t>> Xxtea::decrypt(const uint8_t* data, size_t size,
                                                   std::string_view key) {
    if (size < 8 || size % 4 != 0) return std::nullopt;
    std::vector<uint32_t> words = toWords(data, size, size / 4);
    decryptWords(words, makeKey(key));
    // The stored length must point into the last data word.
    const size_t dataBytes = (words.size() - 1) * 4;
    const size_t plain = words.back();
    // For 12 bytes of input dataBytes is 8, so only lengths 5 to 8 pass.
    if (plain > dataBytes || plain + 3 < dataBytes) return std::nullopt;
    return toBytes(words, plain);
}

}  // namespace kv
