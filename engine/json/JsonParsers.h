#pragma once

#include <rapidjson/document.h>

#include <string>
#include <string_view>

// The two parsers behind JsonDocument::parse (internal to engine/json; the fuzz target compares
// them). The fast one takes valid texts; whatever it does not take, the reference one decides,
// with the error text and offset.
namespace kv::json {

// simdjson's DOM copied into `out`. False when the text is not taken (bad JSON, a string that is
// not UTF-8, an integer beyond 64 bits, nesting deeper than JsonDocument::kMaxDepth, or a build
// without simdjson); `out` is then unspecified.
bool parseFast(std::string_view text, rapidjson::Document& out);

// RapidJSON, strict; its doubles can be an ulp or so off the correctly rounded ones the fast
// parser reads, and it refuses zeros with exponents past 308 as too big. False with the reason
// and its byte offset in `error`.
bool parseReference(std::string_view text, rapidjson::Document& out, std::string& error);

}  // namespace kv::json
