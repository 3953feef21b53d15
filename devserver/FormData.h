#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace kvdev {

// application/x-www-form-urlencoded, as request bodies and query strings carry it.

// '+' is a space (when plusIsSpace), %XX is a byte; a '%' without two hex digits stays as it is,
// so bodies from clients that do not escape still read sensibly.
std::string percentDecode(std::string_view text, bool plusIsSpace = true);
// Escapes every byte except the unreserved ones (letters, digits, "-._~").
std::string percentEncode(std::string_view text);

using Form = std::map<std::string, std::string>;

// Splits "a=1&b=2" into names and values. Empty segments are skipped; a segment without '='
// is a name with an empty value. A name that appears twice makes the body ambiguous: false,
// with the name in *error.
bool decodeForm(std::string_view body, Form& out, std::string* error = nullptr);
// Encodes fields in the given order ("name=value&..."), each name and value escaped.
std::string encodeForm(std::initializer_list<std::pair<std::string_view, std::string_view>> fields);

// The value of a field, or null.
const std::string* findField(const Form& form, const std::string& name);

}  // namespace kvdev
