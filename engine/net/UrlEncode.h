#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv {

// Percent-encodes every byte except the RFC 3986 unreserved ones (A-Z a-z 0-9 - . _ ~), with
// upper-case hex digits. Safe for query values and form values alike ("&", "=", "+" and spaces
// never survive), so outside text cannot add fields.
std::string urlEncode(std::string_view text);

using FormFields = std::vector<std::pair<std::string, std::string>>;

// "k1=v1&k2=v2" in the given order, keys and values encoded with urlEncode.
std::string buildFormBody(const FormFields& fields);

// The URL without user info, query and fragment, for log lines: queries carry tokens and keys.
std::string urlForLog(std::string_view url);

}  // namespace kv
