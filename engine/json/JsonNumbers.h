#pragma once

#include <rapidjson/document.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

// Number conversions behind the JsonValue getters (internal to engine/json).
namespace kv::json {

// A number whose value, truncated toward zero, fits T; anything else (other types, NaN, out of
// range) reports false.
template <typename T>
bool doubleFits(double d, T& out) {
    if (!std::isfinite(d)) return false;
    double t = std::trunc(d);
    // The bounds are powers of two (max + 1 is 2^digits), so they are exact as doubles.
    const double lo = static_cast<double>(std::numeric_limits<T>::min());
    const double hiExclusive = std::ldexp(1.0, std::numeric_limits<T>::digits);
    if (t < lo || t >= hiExclusive) return false;
    out = static_cast<T>(t);
    return true;
}

inline bool toInt(const rapidjson::Value& v, int& out) {
    if (v.IsInt()) {
        out = v.GetInt();
        return true;
    }
    return v.IsDouble() && doubleFits(v.GetDouble(), out);
}

inline bool toInt64(const rapidjson::Value& v, int64_t& out) {
    if (v.IsInt64()) {
        out = v.GetInt64();
        return true;
    }
    return v.IsDouble() && doubleFits(v.GetDouble(), out);
}

inline bool toUint64(const rapidjson::Value& v, uint64_t& out) {
    if (v.IsUint64()) {
        out = v.GetUint64();
        return true;
    }
    return v.IsDouble() && doubleFits(v.GetDouble(), out);
}

// The leading decimal integer of a text as atoi reads it (blanks, a sign, digits; no digits
// gives 0), saturated at the int range instead of overflowing.
inline int leadingInt(const char* s, size_t n) {
    size_t i = 0;
    while (i < n && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int64_t value = 0;
    const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int>::min())
                                   : std::numeric_limits<int>::max();
    for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = value * 10 + (s[i] - '0');
        if (value > limit) {
            value = limit;
            break;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

}  // namespace kv::json
