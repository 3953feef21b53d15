#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kv {

// Base64 with the standard alphabet (RFC 4648, "+" and "/") and "=" padding.
std::string base64Encode(std::string_view bytes);

// Decodes what base64Encode writes, tolerating what servers and mail-style wrapping add: blanks
// (space, tab, CR, LF) anywhere are skipped and the padding may be left out entirely. Anything
// else gives nullopt: characters outside the alphabet (including the URL-safe "-" and "_"), a
// lone trailing character, partial or surplus padding, data after padding, and unused low bits
// that are not zero (so every accepted text has exactly one decoding and one canonical form).
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace kv
