#pragma once

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

// Small conversions shared by the player objects.
namespace vxhelpers {

// A JSON member name read as atoi reads it (leading blanks, a sign, digits), saturated at the
// int range instead of overflowing. No allocation: the ingest reads thousands of names.
inline int NameToInt(std::string_view name) {
    size_t i = 0;
    while (i < name.size() && (name[i] == ' ' || (name[i] >= '\t' && name[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < name.size() && (name[i] == '+' || name[i] == '-')) negative = name[i++] == '-';
    long long v = 0;
    const long long limit = negative ? -static_cast<long long>(std::numeric_limits<int>::min())
                                     : std::numeric_limits<int>::max();
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
        v = v * 10 + (name[i] - '0');
        if (v >= limit) {
            v = limit;
            // The rest of the digits cannot bring it back into range.
            break;
        }
    }
    return static_cast<int>(negative ? -v : v);
}

// The integer part of `v`, saturated at the int range (0 for NaN).
inline int ToIntClamped(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// a + b saturated at the int range.
inline int AddClamped(int a, int b) {
    long long v = static_cast<long long>(a) + b;
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace vxhelpers
