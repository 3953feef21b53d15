#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/json/JsonValue.h"

namespace kv {

// An owned JSON tree; the document is itself the view of its root value, so every JsonValue
// reader and builder works on it directly. Copies are deep (use views to share); a moved-from
// document is invalid. A default-constructed document is invalid too: use object() or array()
// to start building.
//
// Parsing is strict JSON (no comments, no trailing commas, one root value, nothing but blanks
// after it), nested at most kMaxDepth deep so that walking a hostile text cannot exhaust the
// stack. Strings are taken byte for byte (the encoding is not checked). Valid UTF-8 texts go
// through a fast parser (doubles correctly rounded), whose output the views read in place until
// the first edit; the rest, and every bad text, go through a second one that names the error and
// its offset.
class JsonDocument : public JsonValue {
public:
    static constexpr int kMaxDepth = 512;

    JsonDocument();
    ~JsonDocument();
    JsonDocument(const JsonDocument& other);
    JsonDocument& operator=(const JsonDocument& other);
    JsonDocument(JsonDocument&& other) noexcept;
    JsonDocument& operator=(JsonDocument&& other) noexcept;

    // Invalid on bad input, with one log line naming the error and its byte offset.
    static JsonDocument parse(std::string_view text);
    // The same without the log line; the error text (or "") goes to `error` when given.
    static JsonDocument parseQuiet(std::string_view text, std::string* error = nullptr);

    static JsonDocument object();
    static JsonDocument array();
    // A deep copy of any value (invalid for an invalid view).
    static JsonDocument copyOf(const JsonValue& value);

    JsonDocument clone() const { return *this; }

private:
    void attach();

    std::unique_ptr<json::Storage> doc_;
};

}  // namespace kv
