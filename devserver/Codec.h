#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kvdev {

// zlib stream format (not gzip, not raw deflate).
bool zlibCompress(std::string_view data, std::string& out);
// False on a broken stream or when the result would exceed `limit` bytes.
bool zlibInflate(std::string_view data, std::string& out, size_t limit);

// The client inflates into a buffer of this size; larger payloads fail on its side.
constexpr size_t kClientInflateLimit = 2097152;

// Wraps answer JSON text as {"resp":"<base64 of zlib>"}.
std::string compressAnswer(std::string_view json);
// Reads an answer body as the client does: a body with a "resp" member carries the real JSON
// compressed; any other JSON object is the answer itself. False when either step fails.
bool decodeAnswer(std::string_view body, std::string& json);

}  // namespace kvdev
