#pragma once

#include <map>
#include <string>
#include <string_view>

namespace kvdev {

// Reading application/x-www-form-urlencoded, as request bodies and query strings carry it
// (writing it is kv::urlEncode / kv::buildFormBody).

// '+' is a space (when plusIsSpace), %XX is a byte; a '%' without two hex digits stays as it is,
// so bodies from clients that do not escape still read sensibly.
std::string percentDecode(std::string_view text, bool plusIsSpace = true);

using Form = std::map<std::string, std::string>;

// Splits "a=1&b=2" into names and values. Empty segments are skipped; a segment without '='
// is a name with an empty value. A name that appears twice makes the body ambiguous: false,
// with the name in *error.
bool decodeForm(std::string_view body, Form& out, std::string* error = nullptr);

// The value of a field, or null.
const std::string* findField(const Form& form, const std::string& name);

}  // namespace kvdev
