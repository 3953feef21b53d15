#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kvdev {

// The request signature: the first 10 hex digits of the MD5 of "<salt>|||<uid>---<stime>",
// the numbers in plain decimal.
std::string requestSignature(std::string_view salt, int uid, int64_t stime);

// Compares secrets in time independent of where they differ.
bool sameSecret(std::string_view a, std::string_view b);

}  // namespace kvdev
