#include "engine/json/JsonDocument.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#if KV_HAVE_SIMDJSON
#include <simdjson.h>
#endif

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/json/JsonParsers.h"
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

#if KV_HAVE_SIMDJSON

// Copies simdjson's tree into the document through its building events, in document order (and
// so with every duplicate name kept, as the reference parser does). It walks the parser's tape
// (the tree in document order, one word per token) from front to back instead of through
// simdjson's element views: one pass with no recursion. Strings are copied: the parser's buffers
// are reused by the next parse on this thread.
class TapeCopy {
public:
    explicit TapeCopy(const simdjson::dom::document& source) : source_(source) {}

    bool operator()(rapidjson::Document& doc) {
        done_ = copy(doc);
        return done_;
    }
    // Whether the whole tree was copied (false when it was nested too deep).
    bool done() const { return done_; }

private:
    using Tape = simdjson::internal::tape_type;

    bool copy(rapidjson::Document& doc) {
        const uint64_t* tape = source_.tape.get();
        const uint8_t* strings = source_.string_buf.get();
        constexpr uint64_t kPayload = simdjson::internal::JSON_VALUE_MASK;
        // Entries (names and values) of each open object or array; [0] is the root level.
        rapidjson::SizeType entries[JsonDocument::kMaxDepth + 1];
        int depth = 0;
        entries[0] = 0;
        // Past the closing root word (which ends the loop below).
        const size_t end = tape[0] & kPayload;
        for (size_t i = 1; i < end; ++i) {
            const uint64_t word = tape[i];
            switch (static_cast<Tape>(word >> 56)) {
                case Tape::START_OBJECT:
                case Tape::START_ARRAY:
                    if (depth == JsonDocument::kMaxDepth) return false;
                    if (static_cast<Tape>(word >> 56) == Tape::START_OBJECT)
                        doc.StartObject();
                    else
                        doc.StartArray();
                    entries[++depth] = 0;
                    continue;  // counted in its parent when it closes
                case Tape::END_OBJECT:
                    doc.EndObject(entries[depth--] / 2);
                    break;
                case Tape::END_ARRAY:
                    doc.EndArray(entries[depth--]);
                    break;
                case Tape::STRING: {
                    const uint8_t* at = strings + (word & kPayload);
                    uint32_t length;
                    std::memcpy(&length, at, sizeof length);
                    doc.String(reinterpret_cast<const char*>(at + sizeof length), length, true);
                    break;
                }
                case Tape::INT64:
                    doc.Int64(static_cast<int64_t>(tape[++i]));
                    break;
                case Tape::UINT64:
                    doc.Uint64(tape[++i]);
                    break;
                case Tape::DOUBLE: {
                    double d;
                    std::memcpy(&d, &tape[++i], sizeof d);
                    doc.Double(d);
                    break;
                }
                case Tape::TRUE_VALUE:
                    doc.Bool(true);
                    break;
                case Tape::FALSE_VALUE:
                    doc.Bool(false);
                    break;
                case Tape::NULL_VALUE:
                    doc.Null();
                    break;
                case Tape::ROOT:
                    return depth == 0 && entries[0] == 1;
                default:
                    return false;
            }
            ++entries[depth];
        }
        return false;
    }

    const simdjson::dom::document& source_;
    bool done_ = false;
};

// The parser keeps its buffers (about fifteen bytes per byte of its largest text so far, of
// which a parse touches a third) for the next parse on its thread, unless the text was larger
// than this: those are given back at once. (Allocating them afresh costs more than the parse:
// every page faults in on first touch.)
constexpr size_t kKeptParserBytes = 8u << 20;

#endif

}  // namespace

namespace json {

bool parseFast(std::string_view text, rapidjson::Document& out) {
#if KV_HAVE_SIMDJSON
    thread_local std::unique_ptr<simdjson::dom::parser> parser;
    if (!parser) parser = std::make_unique<simdjson::dom::parser>();
    // The text is copied into the parser's padded buffer (simdjson reads a little past the end).
    simdjson::dom::element root;
    bool ok = parser->parse(text.empty() ? "" : text.data(), text.size(), true).get(root) ==
              simdjson::SUCCESS;
    if (ok) {
        TapeCopy copy(parser->doc);
        out.Populate(copy);
        ok = copy.done();
    }
    if (parser->capacity() > kKeptParserBytes) parser.reset();
    return ok;
#else
    (void)text;
    (void)out;
    return false;
#endif
}

bool parseReference(std::string_view text, rapidjson::Document& out, std::string& error) {
    json::ViewStream in(text.empty() ? "" : text.data(), text.size());
    ParseRun run{in, {}};
    out.Populate(run);
    error = run.error;
    return error.empty();
}

}  // namespace json

namespace {

// Blocks that parsed trees were built in, kept for the next parse: a block fresh from the system
// costs a page fault per 4 KiB on first touch, more than building the tree in it. A few blocks
// of at most kKeptBytes together are kept; any thread may give one back.
class ArenaCache {
public:
    static constexpr size_t kKeptBytes = 32u << 20;
    static constexpr size_t kKeptBlocks = 4;

    struct Block {
        void* data = nullptr;
        size_t size = 0;
    };

    static ArenaCache& instance() {
        // Never destroyed: documents in static storage may give their blocks back at exit.
        static ArenaCache* cache = new ArenaCache;
        return *cache;
    }

    // The smallest kept block of `size` or more (but not much more), or a new one.
    Block take(size_t size) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            size_t best = blocks_.size();
            for (size_t i = 0; i < blocks_.size(); ++i) {
                const size_t n = blocks_[i].size;
                if (n >= size && n <= size * 4 &&
                    (best == blocks_.size() || n < blocks_[best].size))
                    best = i;
            }
            if (best != blocks_.size()) {
                Block b = blocks_[best];
                blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(best));
                kept_ -= b.size;
                return b;
            }
        }
        Block b{std::malloc(size), size};
        if (!b.data) b.size = 0;
        return b;
    }

    void give(Block b) {
        if (!b.data) return;
        std::vector<Block> dropped;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (b.size <= kKeptBytes) {
                blocks_.push_back(b);
                kept_ += b.size;
            } else {
                dropped.push_back(b);
            }
            while (kept_ > kKeptBytes || blocks_.size() > kKeptBlocks) {
                dropped.push_back(blocks_.front());
                kept_ -= blocks_.front().size;
                blocks_.erase(blocks_.begin());
            }
        }
        for (Block& d : dropped) std::free(d.data);
    }

private:
    std::mutex mutex_;
    std::vector<Block> blocks_;  // oldest first
    size_t kept_ = 0;
};

// Texts from this size on are built in a block of their own (a parsed tree takes about three
// bytes per byte of text); smaller ones in the allocator's usual chunks.
constexpr size_t kArenaFromBytes = 64u << 10;

size_t arenaSizeFor(size_t textBytes) {
    const size_t granule = 64u << 10;
    return (textBytes * 3 + granule + granule - 1) / granule * granule;
}

}  // namespace

// The tree, its allocator and (for large parsed texts) the block the allocator takes first.
// Members are destroyed in reverse order: the tree, then the allocator's own chunks, then the
// block goes back to the cache.
struct JsonDocument::Storage {
    struct Arena {
        explicit Arena(ArenaCache::Block b) : block(b) {}
        ~Arena() { ArenaCache::instance().give(block); }
        Arena(const Arena&) = delete;
        Arena& operator=(const Arena&) = delete;
        ArenaCache::Block block;
    };

    explicit Storage(rapidjson::Type type = rapidjson::kNullType) : doc(type, &pool) {}
    explicit Storage(ArenaCache::Block block)
        : arena(block), pool(block.data, block.size), doc(rapidjson::kNullType, &pool) {}

    Arena arena{ArenaCache::Block{}};
    Allocator pool;
    rapidjson::Document doc;
};

namespace {

// A storage for parsing `text`: with a block of its own when the text is large.
std::unique_ptr<JsonDocument::Storage> storageFor(std::string_view text) {
    if (text.size() >= kArenaFromBytes) {
        ArenaCache::Block block = ArenaCache::instance().take(arenaSizeFor(text.size()));
        if (block.data) return std::make_unique<JsonDocument::Storage>(block);
    }
    return std::make_unique<JsonDocument::Storage>();
}

}  // namespace

JsonDocument::JsonDocument() = default;
JsonDocument::~JsonDocument() = default;

void JsonDocument::attach() {
    value_ = &doc_->doc;
    allocator_ = &doc_->pool;
}

// The base's pointers must point into this copy's own document (attach), never into `other`'s.
// NOLINTNEXTLINE(bugprone-copy-constructor-init)
JsonDocument::JsonDocument(const JsonDocument& other) : JsonValue() {
    if (!other.doc_) return;
    doc_ = std::make_unique<Storage>();
    doc_->doc.CopyFrom(other.doc_->doc, doc_->pool);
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
    doc.doc_ = storageFor(text);
    if (!json::parseFast(text, doc.doc_->doc)) {
        doc.doc_ = std::make_unique<Storage>();
        std::string reason;
        if (!json::parseReference(text, doc.doc_->doc, reason)) {
            if (error) *error = reason;
            return JsonDocument();
        }
    }
    if (error) error->clear();
    doc.attach();
    return doc;
}

JsonDocument JsonDocument::object() {
    JsonDocument doc;
    doc.doc_ = std::make_unique<Storage>(rapidjson::kObjectType);
    doc.attach();
    return doc;
}

JsonDocument JsonDocument::array() {
    JsonDocument doc;
    doc.doc_ = std::make_unique<Storage>(rapidjson::kArrayType);
    doc.attach();
    return doc;
}

JsonDocument JsonDocument::copyOf(const JsonValue& value) {
    JsonDocument doc;
    if (!value.isValid()) return doc;
    doc.doc_ = std::make_unique<Storage>();
    doc.doc_->doc.CopyFrom(*value.raw(), doc.doc_->pool);
    doc.attach();
    return doc;
}

}  // namespace kv
