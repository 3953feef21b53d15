#pragma once

#include <string>
#include <string_view>

namespace kv {

// Code points of UTF-8 text. Texts come from the server and from players, so broken sequences
// (stray continuation bytes, overlong forms, surrogates, cut-off endings) become U+FFFD, one per
// bad byte run, instead of failing.
std::u32string decodeUtf8(std::string_view text);
// The code point at `i` (i < size), moving `i` past it: decodeUtf8 one step at a time.
char32_t nextCodePoint(std::string_view text, size_t& i);

}  // namespace kv
