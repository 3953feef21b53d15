#pragma once

#include <string>

// Effect names as the battle tables and the scripts give them. A plain name is a file below
// "Music/Snd/". A name beginning with "*" stands for numbered variants: "*" and "=" read as
// spaces, then a count N and a format text, as in "*3=hit_%d.mp3" for hit_1.mp3 .. hit_3.mp3.
namespace Snd {

constexpr const char* kEffectDir = "Music/Snd/";

// Reads the count and the format of a variant name; false when the name is not of that form or
// the count is not positive.
bool parseVariantName(const std::string& name, int& count, std::string& format);

// Formats `format` with `k` when it holds exactly one integer conversion (flags and a width or
// precision of at most two digits allowed, "%%" aside); false otherwise.
bool formatVariant(const std::string& format, int k, std::string& out);

// The file to play for `name`, with `pick(n)` choosing a variant in 1..n; "" when the name is
// a variant name that cannot be read.
template <class Pick>
std::string effectFileFor(const std::string& name, Pick&& pick) {
    if (name.empty() || name[0] != '*') return kEffectDir + name;
    int count = 0;
    std::string format, file;
    if (!parseVariantName(name, count, format)) return std::string();
    if (!formatVariant(format, pick(count), file)) return std::string();
    return kEffectDir + file;
}

}  // namespace Snd
