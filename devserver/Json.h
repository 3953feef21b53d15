#pragma once

#include <rapidjson/document.h>

#include <string>
#include <string_view>

namespace kvdev {

// Small helpers over RapidJSON for handlers and the protocol.

// Parses text that must be one JSON object; false (and an empty object) otherwise.
bool parseJsonObject(std::string_view text, rapidjson::Document& out);
// Compact JSON text.
std::string toJsonText(const rapidjson::Value& value);
// A fresh empty object.
rapidjson::Document newObject();

// Sets (adds or replaces) a member of an object.
void setMember(rapidjson::Document& doc, const char* name, rapidjson::Value value);
void setMember(rapidjson::Document& doc, const char* name, std::string_view text);
void setMember(rapidjson::Document& doc, const char* name, int64_t number);

}  // namespace kvdev
