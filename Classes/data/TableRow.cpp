#include "Classes/data/TableRow.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__) && !defined(KV_TABLE_SCAN_PORTABLE)
#define KV_TABLE_SCAN_SSE2 1
#include <emmintrin.h>
#elif defined(__ARM_NEON) && !defined(KV_TABLE_SCAN_PORTABLE)
#define KV_TABLE_SCAN_NEON 1
#include <arm_neon.h>
#endif

namespace {

bool isCSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

int CellToIntSlow(std::string_view cell) {
    const char* p = cell.data();
    const char* end = p + cell.size();
    while (p != end && isCSpace(*p)) ++p;
    bool negative = false;
    if (p != end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long value = 0;
    for (; p != end && *p >= '0' && *p <= '9'; ++p) {
        // Past the clamp the value stays there; the remaining digits are still consumed.
        if (value < limit) value = std::min(limit, value * 10 + (*p - '0'));
    }
    return static_cast<int>(negative ? -value : value);
}

namespace {

// Plain decimals ("1.05", "-3", "15.8") whose digits fit in 53 bits and that have at most 22
// decimals: the digits and the power of ten are exact doubles, so one division gives the
// correctly rounded value, the same that strtod gives. False for anything else.
bool plainDecimal(std::string_view cell, double& out) {
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = cell.data();
    const char* end = p + cell.size();
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    uint64_t digits = 0;
    int count = 0;
    int decimals = -1;  // digits after the point, -1 before it
    for (; p != end; ++p) {
        if (*p == '.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        const unsigned d = static_cast<unsigned char>(*p - '0');
        if (d >= 10 || ++count > 15) return false;
        digits = digits * 10 + d;
        if (decimals >= 0) ++decimals;
    }
    if (count == 0 || decimals > 22) return false;
    const double v = static_cast<double>(digits) / kPow10[decimals < 0 ? 0 : decimals];
    out = negative ? -v : v;
    return true;
}

}  // namespace

double CellToDouble(std::string_view cell) {
    double fast;
    if (plainDecimal(cell, fast)) return fast;
    // strtod needs a terminated text; cells are views into the file, so copy to the stack.
    char small[64];
    if (cell.size() < sizeof small) {
        if (!cell.empty()) std::memcpy(small, cell.data(), cell.size());
        small[cell.size()] = '\0';
        return std::strtod(small, nullptr);
    }
    std::string big(cell);
    return std::strtod(big.c_str(), nullptr);
}

int CTableRow::FloatAsInt(size_t i) const {
    const double f = static_cast<float>(CellToDouble(Cell(i)));
    if (std::isnan(f)) return 0;
    if (f >= 2147483648.0) return INT_MAX;
    if (f < -2147483648.0) return INT_MIN;
    return static_cast<int>(f);
}

namespace {

#if KV_TABLE_SCAN_SSE2
// 64 bytes per block: bit i of the mask is set when byte i is '\t' or '\n'.
constexpr std::ptrdiff_t kBlock = 64;
constexpr int kShift = 0;

inline uint64_t blockBits(const char* p) {
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i nl = _mm_set1_epi8('\n');
    uint64_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, nl));
        bits |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(hit))) << (16 * i);
    }
    return bits;
}
#elif KV_TABLE_SCAN_NEON
// The same 64-byte blocks and bit mask with NEON: each byte's hit keeps its own bit of a byte,
// and three rounds of pairwise adds gather the 64 bits in byte order.
constexpr std::ptrdiff_t kBlock = 64;
constexpr int kShift = 0;

inline uint64_t blockBits(const char* p) {
    static const uint8_t kBits[16] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t weights = vld1q_u8(kBits);
    const uint8x16_t tab = vdupq_n_u8('\t');
    const uint8x16_t nl = vdupq_n_u8('\n');
    const uint8_t* q = reinterpret_cast<const uint8_t*>(p);
    uint8x16_t hit[4];
    for (int i = 0; i < 4; ++i) {
        const uint8x16_t v = vld1q_u8(q + 16 * i);
        hit[i] = vandq_u8(vorrq_u8(vceqq_u8(v, tab), vceqq_u8(v, nl)), weights);
    }
    uint8x16_t sum = vpaddq_u8(vpaddq_u8(hit[0], hit[1]), vpaddq_u8(hit[2], hit[3]));
    sum = vpaddq_u8(sum, sum);
    return vgetq_lane_u64(vreinterpretq_u64_u8(sum), 0);
}
#else
// Eight bytes per block without vector instructions: bit 8i+7 is set when byte i is a
// separator (an exact zero-byte test on the bytes xor-ed with each separator).
constexpr std::ptrdiff_t kBlock = 8;
constexpr int kShift = 3;

inline uint64_t blockBits(const char* p) {
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    auto zeroBytes = [](uint64_t x) { return ~(((x & kLow7) + kLow7) | x | kLow7); };
    uint64_t w;
    std::memcpy(&w, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    w = __builtin_bswap64(w);
#endif
    return zeroBytes(w ^ 0x0909090909090909ULL) | zeroBytes(w ^ 0x0A0A0A0A0A0A0A0AULL);
}
#endif

// The block at `p`; a block that would run past `end` reads as if padded with zeros.
inline uint64_t separatorBits(const char* p, const char* end) {
    if (end - p >= kBlock) return blockBits(p);
    char tail[kBlock] = {};
    std::memcpy(tail, p, static_cast<size_t>(end - p));
    return blockBits(tail);
}

}  // namespace

std::string_view* CTableReader::Grow(CTableRow& row, std::string_view* used) {
    const size_t n = static_cast<size_t>(used - row.cells_.data());
    row.cells_.resize(std::max<size_t>(16, row.cells_.size() * 2));
    return row.cells_.data() + n;
}

// Separators are found a block at a time and handed out one by one from the block's bit
// mask, so a short cell costs a few instructions rather than a search of its own. The scan
// state lives in locals while a row is cut, and cells are written straight into the row.
bool CTableReader::Next(CTableRow& row) {
    row.count_ = 0;
    if (line_ < 2) {
        // Lines 0 and 1 are the headers.
        while (line_ < 2) {
            if (p_ >= end_) return false;
            const char* nl = static_cast<const char*>(std::memchr(p_, '\n', end_ - p_));
            p_ = nl ? nl + 1 : end_;
            ++line_;
        }
        if (p_ < end_) {
            word_ = p_;
            bits_ = separatorBits(word_, end_);
        }
    }
    // A line starts here only if a byte is left: the empty piece after a final '\n' is no row.
    if (p_ >= end_) return false;
    rowLine_ = line_++;
    const char* const end = end_;
    const char* word = word_;
    uint64_t bits = bits_;
    std::string_view* out = row.cells_.data();
    std::string_view* outEnd = out + row.cells_.size();
    const char* cell = p_;
    const char* sep;
    for (;;) {
        while (bits == 0) {
            if (end - word <= kBlock) break;  // the last block is done
            word += kBlock;
            bits = separatorBits(word, end);
        }
        if (bits == 0) {
            sep = end;
            break;
        }
        sep = word + (__builtin_ctzll(bits) >> kShift);
        bits &= bits - 1;
        if (*sep == '\n') break;
        if (out == outEnd) {
            out = Grow(row, out);
            outEnd = row.cells_.data() + row.cells_.size();
        }
        *out++ = std::string_view(cell, static_cast<size_t>(sep - cell));
        cell = sep + 1;
    }
    const char* cellEnd = sep;
    if (cellEnd > cell && cellEnd[-1] == '\r') --cellEnd;  // "\r\n" line end
    if (out == outEnd) out = Grow(row, out);
    *out++ = std::string_view(cell, static_cast<size_t>(cellEnd - cell));
    row.count_ = static_cast<size_t>(out - row.cells_.data());
    word_ = word;
    bits_ = bits;
    p_ = sep == end ? end : sep + 1;
    return true;
}
