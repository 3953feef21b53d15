#pragma once

#include <string>
#include <string_view>

namespace kv {

// Java strings are UTF-16. Converting ourselves (instead of the VM's "modified UTF-8" calls)
// keeps texts from outside, such as player names with emoji or broken bytes, from upsetting
// the VM: malformed UTF-8 and lone surrogates become U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace kv
