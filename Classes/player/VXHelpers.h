#pragma once

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

// Small conversions shared by the player objects.
namespace vxhelpers {

// A JSON member name read as atoi reads it (leading blanks, a sign, digits), saturated at the
// int range instead of overflowing.
inline int NameToInt(std::string_view name) {
    std::string text(name);
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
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
