/*
 * Turns printf-style text into a finished string without letting the text decide how an argument
 * is read. FormatTextArgs hands the text to formatAll, which copies plain stretches and checks
 * each conversion letter against the kind tag of the next argument before snprintf sees it.
 * Arguments are consumed strictly left to right, through one index that readNumber also advances
 * for '*'. The first mismatch stops the work; FormatTextArgs then drops the partial result and
 * gives back the text as written.
 */
#include "Classes/data/TextFormat.h"

#include <cstdio>
#include <cstring>

#include "Classes/data/LocalText.h"
#include "engine/log/Log.h"

namespace {

// Widths and precisions above this are refused: a downloaded "%999999999d" must not make the
// game build a gigabyte of spaces.
constexpr int kMaxFieldWidth = 1024;

bool isFlag(char c) {
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads a width or precision at `p`: digits or '*' (taken from the next int argument).
bool readNumber(const char*& p, const SFormatArg* args, size_t count, size_t& next, int& value,
                bool& present) {
    // With neither digits nor '*' the call succeeds with value 0 and `present` false; only a
    // refused number returns false.
    present = false;
    value = 0;
    if (*p == '*') {
        ++p;
        if (next >= count) return false;
        const SFormatArg& a = args[next++];
        if (a.kind != SFormatArg::E_INT && a.kind != SFormatArg::E_UINT) return false;
        long long v = a.kind == SFormatArg::E_INT ? a.i : static_cast<long long>(a.u);
        // The range is tested while the value is still 64 bits wide, so the narrowing below loses
        // nothing. A width of -5 passes and later gives "%-5", which printf reads as left-aligned.
        if (v < -kMaxFieldWidth || v > kMaxFieldWidth) return false;
        value = static_cast<int>(v);
        present = true;
        return true;
    }
    while (isDigit(*p)) {
        value = value * 10 + (*p++ - '0');
        // Testing after each digit keeps the sum from overflowing: value is at most 1024 before a
        // digit, so at most 10249 after it.
        if (value > kMaxFieldWidth) return false;
        present = true;
    }
    return true;
}

template <class T>
void appendOne(std::string& out, const char* spec, T value) {
    char small[256];
    int n = std::snprintf(small, sizeof small, spec, value);
    if (n < 0) return;
    // snprintf returns the length the whole text needs, without the terminator: 255 fits the stack
    // buffer, 256 takes the second pass below.
    if (static_cast<size_t>(n) < sizeof small) {
        out.append(small, static_cast<size_t>(n));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), spec, value);
    out.append(big.data(), static_cast<size_t>(n));
}

bool formatAll(std::string& out, const char* fmt, const SFormatArg* args, size_t count) {
    size_t next = 0;
    for (const char* p = fmt; *p;) {
        if (*p != '%') {
            const char* pct = std::strchr(p, '%');
            size_t n = pct ? static_cast<size_t>(pct - p) : std::strlen(p);
            out.append(p, n);
            p += n;
            continue;
        }
        ++p;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        // Rebuild the conversion with a length modifier that fits the real argument.
        std::string spec = "%";
        while (isFlag(*p)) spec += *p++;
        int width = 0, precision = 0;
        bool hasWidth = false, hasPrecision = false;
        // Width comes first, then precision, then the value, the order in which printf takes them:
        // "%*.*f" with 8, 2 and 3.14159 becomes "%8.2f".
        if (!readNumber(p, args, count, next, width, hasWidth)) return false;
        if (*p == '$') return false;  // positional arguments are not supported
        if (*p == '.') {
            ++p;
            if (!readNumber(p, args, count, next, precision, hasPrecision)) return false;
            // A negative precision from '*' counts as none, as in printf.
            hasPrecision = precision >= 0;
        }
        // The text's own length modifiers are dropped, as integers are stored in 64 bits: "%hd"
        // and "%ld" both become "%lld".
        while (*p == 'h' || *p == 'l' || *p == 'L' || *p == 'q' || *p == 'j' || *p == 'z' ||
               *p == 't')
            ++p;
        const char conv = *p;
        // A text ending inside a conversion, such as "50%", stops here before p can step past the
        // terminator.
        if (conv == '\0') return false;
        ++p;
        if (hasWidth) spec += std::to_string(width);
        if (hasPrecision) spec += "." + std::to_string(precision);
        if (next >= count) return false;
        const SFormatArg& a = args[next++];
        const bool isInt = a.kind == SFormatArg::E_INT || a.kind == SFormatArg::E_UINT;
        switch (conv) {
            case 'd':
            case 'i':
                if (!isInt) return false;
                appendOne(out, (spec + "lld").c_str(),
                          a.kind == SFormatArg::E_INT ? a.i : static_cast<long long>(a.u));
                break;
            case 'u':
            case 'o':
            case 'x':
            case 'X': {
                if (!isInt) return false;
                unsigned long long v =
                    a.kind == SFormatArg::E_INT ? static_cast<unsigned long long>(a.i) : a.u;
                // A 32-bit -1 was sign-extended when stored, so without the cut "%x" would print
                // sixteen f digits instead of eight.
                if (!a.wide) v = static_cast<unsigned int>(v);  // as printf shows a 32-bit value
                appendOne(out, (spec + "ll" + conv).c_str(), v);
                break;
            }
            case 'c':
                if (!isInt) return false;
                appendOne(out, (spec + "c").c_str(),
                          static_cast<int>(
                              a.kind == SFormatArg::E_INT ? a.i : static_cast<long long>(a.u)));
                break;
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                if (a.kind != SFormatArg::E_DOUBLE) return false;
                appendOne(out, (spec + conv).c_str(), a.d);
                break;
            case 's':
                if (a.kind != SFormatArg::E_STRING) return false;
                appendOne(out, (spec + "s").c_str(), a.s ? a.s : "(null)");
                break;
            case 'p':
                if (a.kind != SFormatArg::E_POINTER && a.kind != SFormatArg::E_STRING) return false;
                appendOne(out, (spec + "p").c_str(),
                          a.kind == SFormatArg::E_STRING ? static_cast<const void*>(a.s) : a.p);
                break;
            default:  // "%n" and anything unknown
                return false;
        }
    }
    return true;
}

}  // namespace

// `fmt` must not point into `out`, which is cleared before `fmt` is read. `args` may be null when
// `count` is 0, since the index is checked before each access.
bool FormatTextArgs(std::string& out, const char* fmt, const SFormatArg* args, size_t count) {
    out.clear();
    if (!fmt) return true;
    if (formatAll(out, fmt, args, count)) return true;
    kv::log("Text does not fit its %zu format argument(s), shown unformatted: %s", count, fmt);
    out = fmt;
    return false;
}

const char* LocalTextFormatSource(const char* key) {
    return getLocalStringValue(key);
}
