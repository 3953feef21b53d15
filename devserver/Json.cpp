/*
 * Wraps RapidJSON parsing, writing and member setting; the text and number setters build a value
 * and pass it to the general one, which replaces or appends.
 */
#include "devserver/Json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace kvdev {

bool parseJsonObject(std::string_view text, rapidjson::Document& out) {
    out.Parse(text.data(), text.size());
    if (out.HasParseError() || !out.IsObject()) {
        // Resetting to an empty object lets callers look up members even after a failure; valid
        // JSON of another kind, such as [1], also ends here.
        out.SetObject();
        return false;
    }
    return true;
}

std::string toJsonText(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

rapidjson::Document newObject() {
    rapidjson::Document doc;
    doc.SetObject();
    return doc;
}

void setMember(rapidjson::Document& doc, const char* name, rapidjson::Value value) {
    auto it = doc.FindMember(name);
    if (it != doc.MemberEnd()) {
        it->value = std::move(value);
        return;
    }
    // The name is copied into the document's allocator, so the caller's string need not outlive
    // it; the value is moved in, so any memory it holds must come from that same allocator.
    doc.AddMember(rapidjson::Value(name, doc.GetAllocator()), std::move(value), doc.GetAllocator());
}

void setMember(rapidjson::Document& doc, const char* name, std::string_view text) {
    setMember(doc, name,
              rapidjson::Value(text.data(), static_cast<rapidjson::SizeType>(text.size()),
                               doc.GetAllocator()));
}

void setMember(rapidjson::Document& doc, const char* name, int64_t number) {
    setMember(doc, name, rapidjson::Value(static_cast<int64_t>(number)));
}

}  // namespace kvdev
