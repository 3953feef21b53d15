/*
 * Turns a variant name into a count and a format, then a format and a number into a file name. The
 * format comes from data and ends up in snprintf, so it is checked character by character first
 * and refused unless it takes exactly one int. Both functions write their outputs only on success.
 */
#include "Classes/util/SndName.h"

#include <cctype>
#include <climits>
#include <cstdio>

namespace Snd {

namespace {

bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// At most `limit` digits from `i`.
bool skipDigits(const std::string& s, size_t& i, int limit) {
    int n = 0;
    while (i < s.size() && isDigit(s[i])) {
        ++i;
        if (++n > limit) return false;
    }
    return true;
}

}  // namespace

bool parseVariantName(const std::string& name, int& count, std::string& format) {
    if (name.empty() || name[0] != '*') return false;
    std::string text = name;
    for (char& c : text) {
        // "*3=hit_%d.mp3" becomes " 3 hit_%d.mp3", which reads as the count 3 and the format
        // "hit_%d.mp3".
        if (c == '*' || c == '=') c = ' ';
    }
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || !isDigit(text[i])) return false;
    long long n = 0;
    while (i < text.size() && isDigit(text[i])) {
        n = n * 10 + (text[i++] - '0');
        // Tested after each digit, so n stays far below the range of long long however long the
        // number is.
        if (n > INT_MAX) return false;
    }
    if (negative || n <= 0) return false;
    while (i < text.size() && isSpace(text[i])) ++i;
    // The format ends at the next space, and whatever follows it is ignored.
    size_t end = i;
    while (end < text.size() && !isSpace(text[end])) ++end;
    if (end == i) return false;
    count = static_cast<int>(n);
    format = text.substr(i, end - i);
    return true;
}

bool formatVariant(const std::string& format, int k, std::string& out) {
    int conversions = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (++i < format.size() && format[i] == '%') continue;
        while (i < format.size() && std::string("-+ #0").find(format[i]) != std::string::npos) ++i;
        // For "%02d" the flag loop has already taken the 0, so only the 2 counts as width.
        if (!skipDigits(format, i, 2)) return false;
        if (i < format.size() && format[i] == '.') {
            ++i;
            if (!skipDigits(format, i, 2)) return false;
        }
        if (i >= format.size() || std::string("diouxX").find(format[i]) == std::string::npos)
            return false;
        ++conversions;
    }
    // snprintf below gets a single argument, so a second conversion would read one that was not
    // passed.
    if (conversions != 1) return false;
    char buf[512];
    const int n = std::snprintf(buf, sizeof buf, format.c_str(), k);
    // A result of 512 characters or more was cut short in the buffer and is refused rather than
    // used.
    if (n < 0 || n >= static_cast<int>(sizeof buf)) return false;
    out.assign(buf, static_cast<size_t>(n));
    return true;
}

}  // namespace Snd
