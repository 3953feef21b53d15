#pragma once

#include <cstddef>
#include <string>
#include <type_traits>

// printf-style formatting for texts that come from the tables (and so from downloads): the
// conversions of the text are checked against the kinds of the arguments actually passed. A
// text that asks for something else (a stray "%s" where an integer is passed, "%n", too few
// arguments, an absurd width) is not formatted at all: the caller gets the text as written.
// Arguments beyond the text's conversions are ignored, as printf does.
struct SFormatArg {
    enum E_KIND { E_INT, E_UINT, E_DOUBLE, E_STRING, E_POINTER };
    E_KIND kind = E_INT;
    bool wide = false;  // an integer of more than 32 bits
    union {
        long long i;
        unsigned long long u;
        double d;
        const char* s;
        const void* p;
    };
    SFormatArg() : i(0) {}
};

// Formats into `out`; false (and `out` = the text as written) when the text does not fit the
// arguments. A null text gives "".
bool FormatTextArgs(std::string& out, const char* fmt, const SFormatArg* args, size_t count);

namespace textformat_detail {

template <class T>
SFormatArg makeArg(const T& value) {
    SFormatArg a;
    using U = std::decay_t<T>;
    if constexpr (std::is_same_v<U, std::string>) {
        a.kind = SFormatArg::E_STRING;
        a.s = value.c_str();
    } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
        a.kind = SFormatArg::E_STRING;
        a.s = value;
    } else if constexpr (std::is_enum_v<U>) {
        a.kind = SFormatArg::E_INT;
        a.i = static_cast<long long>(value);
    } else if constexpr (std::is_integral_v<U>) {
        a.wide = sizeof(U) > 4;
        if constexpr (std::is_signed_v<U>) {
            a.kind = SFormatArg::E_INT;
            a.i = value;
        } else {
            a.kind = SFormatArg::E_UINT;
            a.u = value;
        }
    } else if constexpr (std::is_floating_point_v<U>) {
        a.kind = SFormatArg::E_DOUBLE;
        a.d = static_cast<double>(value);
    } else if constexpr (std::is_pointer_v<U> || std::is_null_pointer_v<U>) {
        a.kind = SFormatArg::E_POINTER;
        a.p = value;
    } else {
        static_assert(std::is_pointer_v<U>, "unsupported argument type for FormatText");
    }
    return a;
}

// Arrays (string literals, char buffers) decay to pointers.
template <class T, size_t N>
SFormatArg makeArg(const T (&value)[N]) {
    return makeArg(static_cast<const T*>(value));
}

}  // namespace textformat_detail

template <class... Args>
std::string FormatText(const char* fmt, const Args&... args) {
    std::string out;
    if constexpr (sizeof...(Args) == 0) {
        FormatTextArgs(out, fmt, nullptr, 0);
    } else {
        const SFormatArg packed[] = {textformat_detail::makeArg(args)...};
        FormatTextArgs(out, fmt, packed, sizeof...(Args));
    }
    return out;
}

// Like snprintf into `buf` (cut to `size` - 1 bytes, always terminated when size > 0);
// returns the number of bytes written.
template <class... Args>
size_t FormatTextTo(char* buf, size_t size, const char* fmt, const Args&... args) {
    std::string text = FormatText(fmt, args...);
    if (!buf || size == 0) return 0;
    size_t n = text.size() < size ? text.size() : size - 1;
    text.copy(buf, n);
    buf[n] = '\0';
    return n;
}

// The local text of `key`, formatted with the arguments (the key itself when it is missing).
const char* LocalTextFormatSource(const char* key);
template <class... Args>
std::string FormatLocalText(const char* key, const Args&... args) {
    return FormatText(LocalTextFormatSource(key), args...);
}
