#include "engine/json/JsonDocument.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <cmath>

#include "engine/log/Log.h"

namespace kv::json {

// Reads a text that need not end with a NUL byte; the end reads as NUL, as RapidJSON expects.
struct ViewStream {
    using Ch = char;
    ViewStream(const char* begin, size_t size) : src(begin), begin(begin), end(begin + size) {}
    Ch Peek() const { return src == end ? '\0' : *src; }
    Ch Take() { return src == end ? '\0' : *src++; }
    size_t Tell() const { return static_cast<size_t>(src - begin); }
    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    size_t PutEnd(Ch*) { return 0; }

    const char* src;
    const char* begin;
    const char* end;
};

}  // namespace kv::json

namespace rapidjson {
template <>
struct StreamTraits<kv::json::ViewStream> {
    enum { copyOptimization = 1 };
};
}  // namespace rapidjson

namespace kv {

namespace {

// Forwards the reader's events to the document. It stops at the nesting limit, which keeps the
// recursive reader (and every later walk of the tree) within a bounded stack, and at numbers too
// big for a double, which the reader can let through as infinity and no writer can write.
class CheckedBuilder {
public:
    explicit CheckedBuilder(rapidjson::Document& doc) : doc_(doc) {}
    // Why the builder stopped the reader, or null.
    const char* refusal() const { return refusal_; }

    bool Null() { return doc_.Null(); }
    bool Bool(bool b) { return doc_.Bool(b); }
    bool Int(int i) { return doc_.Int(i); }
    bool Uint(unsigned u) { return doc_.Uint(u); }
    bool Int64(int64_t i) { return doc_.Int64(i); }
    bool Uint64(uint64_t u) { return doc_.Uint64(u); }
    bool Double(double d) {
        if (std::isfinite(d)) return doc_.Double(d);
        refusal_ = "number too big";
        return false;
    }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) {
        return doc_.RawNumber(s, n, copy);
    }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return doc_.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return doc_.Key(s, n, copy); }
    bool StartObject() { return enter() && doc_.StartObject(); }
    bool EndObject(rapidjson::SizeType n) {
        --depth_;
        return doc_.EndObject(n);
    }
    bool StartArray() { return enter() && doc_.StartArray(); }
    bool EndArray(rapidjson::SizeType n) {
        --depth_;
        return doc_.EndArray(n);
    }

private:
    bool enter() {
        if (++depth_ <= JsonDocument::kMaxDepth) return true;
        refusal_ = "nested too deep";
        return false;
    }

    rapidjson::Document& doc_;
    int depth_ = 0;
    const char* refusal_ = nullptr;
};

struct ParseRun {
    json::ViewStream& in;
    std::string error;

    bool operator()(rapidjson::Document& doc) {
        CheckedBuilder builder(doc);
        rapidjson::Reader reader;
        rapidjson::ParseResult result = reader.Parse<rapidjson::kParseDefaultFlags>(in, builder);
        if (builder.refusal()) {
            error =
                std::string(builder.refusal()) + " at offset " + std::to_string(result.Offset());
            return false;
        }
        if (result.IsError()) {
            error = std::string(rapidjson::GetParseError_En(result.Code())) + " at offset " +
                    std::to_string(result.Offset());
            return false;
        }
        // A NUL byte reads as the end of the text; anything after it is not JSON.
        if (in.Tell() != static_cast<size_t>(in.end - in.begin)) {
            error = "NUL byte at offset " + std::to_string(in.Tell());
            return false;
        }
        return true;
    }
};

}  // namespace

JsonDocument::JsonDocument() = default;
JsonDocument::~JsonDocument() = default;

void JsonDocument::attach() {
    value_ = doc_.get();
    allocator_ = &doc_->GetAllocator();
}

// The base's pointers must point into this copy's own document (attach), never into `other`'s.
// NOLINTNEXTLINE(bugprone-copy-constructor-init)
JsonDocument::JsonDocument(const JsonDocument& other) : JsonValue() {
    if (!other.doc_) return;
    doc_ = std::make_unique<rapidjson::Document>();
    doc_->CopyFrom(*other.doc_, doc_->GetAllocator());
    attach();
}

JsonDocument& JsonDocument::operator=(const JsonDocument& other) {
    if (this != &other) *this = JsonDocument(other);
    return *this;
}

JsonDocument::JsonDocument(JsonDocument&& other) noexcept
    : JsonValue(other.value_, other.allocator_), doc_(std::move(other.doc_)) {
    other.value_ = nullptr;
    other.allocator_ = nullptr;
}

JsonDocument& JsonDocument::operator=(JsonDocument&& other) noexcept {
    if (this != &other) {
        doc_ = std::move(other.doc_);
        value_ = other.value_;
        allocator_ = other.allocator_;
        other.value_ = nullptr;
        other.allocator_ = nullptr;
    }
    return *this;
}

JsonDocument JsonDocument::parse(std::string_view text) {
    std::string error;
    JsonDocument doc = parseQuiet(text, &error);
    if (!doc.isValid()) log("json: parse failed: %s", error.c_str());
    return doc;
}

JsonDocument JsonDocument::parseQuiet(std::string_view text, std::string* error) {
    JsonDocument doc;
    doc.doc_ = std::make_unique<rapidjson::Document>();
    json::ViewStream in(text.empty() ? "" : text.data(), text.size());
    ParseRun run{in, {}};
    doc.doc_->Populate(run);
    if (error) *error = run.error;
    if (!run.error.empty()) return JsonDocument();
    doc.attach();
    return doc;
}

JsonDocument JsonDocument::object() {
    JsonDocument doc;
    doc.doc_ = std::make_unique<rapidjson::Document>(rapidjson::kObjectType);
    doc.attach();
    return doc;
}

JsonDocument JsonDocument::array() {
    JsonDocument doc;
    doc.doc_ = std::make_unique<rapidjson::Document>(rapidjson::kArrayType);
    doc.attach();
    return doc;
}

JsonDocument JsonDocument::copyOf(const JsonValue& value) {
    JsonDocument doc;
    if (!value.isValid()) return doc;
    doc.doc_ = std::make_unique<rapidjson::Document>();
    doc.doc_->CopyFrom(*value.raw(), doc.doc_->GetAllocator());
    doc.attach();
    return doc;
}

}  // namespace kv
