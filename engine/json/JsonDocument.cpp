#include "engine/json/JsonDocument.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#if KV_HAVE_SIMDJSON
#include <simdjson.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/json/JsonParsers.h"
#include "engine/json/JsonStorage.h"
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

// Emits the value at `begin` on the tape to a RapidJSON handler (a document being built, a
// writer) in document order, every duplicate name included: one pass over the words from front
// to back, no recursion.
template <typename Handler>
bool walkTape(const json::Storage& s, uint32_t begin, Handler& h) {
    // Entries (names and values) of each open container, and whether it is an object.
    rapidjson::SizeType entries[JsonDocument::kMaxDepth + 1];
    bool inObject[JsonDocument::kMaxDepth + 1];
    int depth = 0;
    entries[0] = 0;
    inObject[0] = false;
    uint32_t i = begin;
    do {
        const uint64_t word = s.word(i);
        bool ok = true;
        switch (static_cast<char>(word >> 56)) {
            case json::tape::kStartObject:
            case json::tape::kStartArray: {
                if (depth == JsonDocument::kMaxDepth) return false;
                const bool object = static_cast<char>(word >> 56) == json::tape::kStartObject;
                if (!(object ? h.StartObject() : h.StartArray())) return false;
                ++depth;
                entries[depth] = 0;
                inObject[depth] = object;
                ++i;
                continue;  // counted in its parent when it closes
            }
            case json::tape::kEndObject:
                ok = h.EndObject(entries[depth--] / 2);
                break;
            case json::tape::kEndArray:
                ok = h.EndArray(entries[depth--]);
                break;
            case json::tape::kString: {
                const std::string_view text = s.string(i);
                const auto n = static_cast<rapidjson::SizeType>(text.size());
                ok = inObject[depth] && entries[depth] % 2 == 0 ? h.Key(text.data(), n, true)
                                                                : h.String(text.data(), n, true);
                break;
            }
            case json::tape::kInt64:
                ok = h.Int64(static_cast<int64_t>(s.word(++i)));
                break;
            case json::tape::kUint64:
                ok = h.Uint64(s.word(++i));
                break;
            case json::tape::kDouble:
                ok = h.Double(s.doubleAt(i));
                ++i;
                break;
            case json::tape::kTrue:
                ok = h.Bool(true);
                break;
            case json::tape::kFalse:
                ok = h.Bool(false);
                break;
            case json::tape::kNull:
                ok = h.Null();
                break;
            default:
                return false;
        }
        if (!ok) return false;
        ++entries[depth];
        ++i;
    } while (depth > 0);
    return entries[0] == 1;
}

// Builds a document from the value at `pos` (RapidJSON's Populate takes a generator).
struct TapeCopy {
    const json::Storage& source;
    uint32_t pos;
    bool done = false;

    bool operator()(rapidjson::Document& doc) {
        done = walkTape(source, pos, doc);
        return done;
    }
};

// Blocks that parsed trees were built in, kept for the next build: a block fresh from the system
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

// Texts from this size on get their tree built in a block of their own (a tree takes about three
// bytes per byte of text); smaller ones in the allocator's usual chunks.
constexpr size_t kArenaFromBytes = 64u << 10;

size_t arenaSizeFor(size_t textBytes) {
    const size_t granule = 64u << 10;
    return (textBytes * 3 + granule + granule - 1) / granule * granule;
}

#if KV_HAVE_SIMDJSON

// The parser keeps its buffers (about five bytes per byte of its largest text so far) for the
// next parse on its thread, unless the text was larger than this: those are given back at once.
// (Allocating them afresh costs more than the parse: every page faults in on first touch.)
constexpr size_t kKeptParserBytes = 8u << 20;

// Output buffers of the parser (about ten bytes per byte of text, of which a parse touches a
// fraction) likewise go back to a pool when their document dies: a few of them, for texts of up
// to kKeptParserBytes together.
class TapePool {
public:
    static constexpr size_t kKeptBlocks = 4;

    static TapePool& instance() {
        static TapePool* pool = new TapePool;  // never destroyed, like the arena cache
        return *pool;
    }

    // Buffers for a text of `size` bytes: the smallest kept ones that fit and are not much
    // larger, or new (empty) ones that the parse allocates.
    std::unique_ptr<simdjson::dom::document> take(size_t size) {
        std::lock_guard<std::mutex> lock(mutex_);
        size_t best = kept_.size();
        for (size_t i = 0; i < kept_.size(); ++i) {
            const size_t n = kept_[i]->capacity();
            if (n >= size && n <= std::max<size_t>(size * 4, 64u << 10) &&
                (best == kept_.size() || n < kept_[best]->capacity()))
                best = i;
        }
        if (best == kept_.size()) return std::make_unique<simdjson::dom::document>();
        std::unique_ptr<simdjson::dom::document> d = std::move(kept_[best]);
        kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(best));
        keptBytes_ -= d->capacity();
        return d;
    }

    void give(std::unique_ptr<simdjson::dom::document> d) {
        if (!d || d->capacity() == 0 || d->capacity() > kKeptParserBytes) return;
        std::vector<std::unique_ptr<simdjson::dom::document>> dropped;
        std::lock_guard<std::mutex> lock(mutex_);
        keptBytes_ += d->capacity();
        kept_.push_back(std::move(d));
        while (keptBytes_ > kKeptParserBytes || kept_.size() > kKeptBlocks) {
            keptBytes_ -= kept_.front()->capacity();
            dropped.push_back(std::move(kept_.front()));
            kept_.erase(kept_.begin());
        }
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<simdjson::dom::document>> kept_;  // oldest first
    size_t keptBytes_ = 0;
};

#endif

std::atomic<uint64_t> nextTapeId{1};

}  // namespace

namespace json {

struct Tree {
    struct Arena {
        explicit Arena(ArenaCache::Block b) : block(b) {}
        ~Arena() { ArenaCache::instance().give(block); }
        Arena(const Arena&) = delete;
        Arena& operator=(const Arena&) = delete;
        ArenaCache::Block block;
    };

    explicit Tree(rapidjson::Type type) : doc(type, &pool) {}
    explicit Tree(ArenaCache::Block block)
        : arena(block), pool(block.data, block.size), doc(rapidjson::kNullType, &pool) {}

    // Destroyed in reverse order: the tree, the allocator's own chunks, then the block goes
    // back to the cache.
    Arena arena{ArenaCache::Block{}};
    JsonValue::Allocator pool;
    rapidjson::Document doc;
};

struct TapeBuffers {
#if KV_HAVE_SIMDJSON
    std::unique_ptr<simdjson::dom::document> doc;
    ~TapeBuffers() {
        TapePool::instance().give(std::move(doc));
    }
#endif
};

Storage::Storage(rapidjson::Type type) : tree_(std::make_unique<Tree>(type)) {
    built_.store(true, std::memory_order_relaxed);
}

Storage::Storage(std::unique_ptr<TapeBuffers> buffers, size_t textBytes)
    : buffers_(std::move(buffers)),
      textBytes_(textBytes),
      id_(nextTapeId.fetch_add(1, std::memory_order_relaxed)) {
#if KV_HAVE_SIMDJSON
    tape_ = buffers_->doc->tape.get();
    strings_ = buffers_->doc->string_buf.get();
#endif
}

Storage::~Storage() = default;

void Storage::build() const {
    std::call_once(once_, [this] {
        if (textBytes_ >= kArenaFromBytes) {
            ArenaCache::Block block = ArenaCache::instance().take(arenaSizeFor(textBytes_));
            if (block.data) tree_ = std::make_unique<Tree>(block);
        }
        if (!tree_) tree_ = std::make_unique<Tree>(rapidjson::kNullType);
        TapeCopy copy{*this, 1};
        tree_->doc.Populate(copy);
        // The parse took only texts that the copy takes (nesting within the limit).
        if (!copy.done) log("json: document could not be built");
        nodes_.assign(static_cast<size_t>(tape_[0] & tape::kPayload), nullptr);
        if (copy.done) mapNodes(tree_->doc, 1);
        built_.store(true, std::memory_order_release);
    });
}

void Storage::mapNodes(rapidjson::Value& value, uint32_t pos) const {
    nodes_[pos] = &value;
    if (value.IsObject()) {
        uint32_t p = pos + 1;
        for (auto m = value.MemberBegin(); m != value.MemberEnd(); ++m) {
            mapNodes(m->value, p + 1);
            p = after(p + 1);
        }
    } else if (value.IsArray()) {
        uint32_t p = pos + 1;
        for (rapidjson::Value& e : value.GetArray()) {
            mapNodes(e, p);
            p = after(p);
        }
    }
}

rapidjson::Document& Storage::root() const {
    return tree_->doc;
}

Storage::Allocator& Storage::allocator() const {
    return tree_->pool;
}

std::unique_ptr<Storage> parseTape(std::string_view text) {
#if KV_HAVE_SIMDJSON
    // Places on the tape are 32-bit.
    if (text.size() >= (1u << 31)) return nullptr;
    thread_local std::unique_ptr<simdjson::dom::parser> parser;
    if (!parser) {
        parser = std::make_unique<simdjson::dom::parser>();
        // Later growth keeps this depth: deeper texts are refused (and the reference parser
        // names the place).
        if (parser->allocate(text.size() < 64 ? 64 : text.size(), JsonDocument::kMaxDepth) !=
            simdjson::SUCCESS) {
            parser.reset();
            return nullptr;
        }
    }
    auto buffers = std::make_unique<TapeBuffers>();
    buffers->doc = TapePool::instance().take(text.size());
    // The text is copied into the parser's padded buffer (simdjson reads a little past the end).
    simdjson::dom::element root;
    const bool ok =
        parser
            ->parse_into_document(*buffers->doc, text.empty() ? "" : text.data(), text.size(), true)
            .get(root) == simdjson::SUCCESS;
    if (parser->capacity() > kKeptParserBytes) parser.reset();
    if (!ok) return nullptr;
    return std::make_unique<Storage>(std::move(buffers), text.size());
#else
    (void)text;
    return nullptr;
#endif
}

bool writeTape(const Storage& s, uint32_t pos, std::string& out) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    if (!walkTape(s, pos, writer)) return false;
    out.assign(buffer.GetString(), buffer.GetSize());
    return true;
}

bool copyTape(const Storage& s, uint32_t pos, rapidjson::Document& out) {
    TapeCopy copy{s, pos};
    out.Populate(copy);
    return copy.done;
}

bool copyTape(const Storage& s, uint32_t pos, rapidjson::Value& out,
              JsonValue::Allocator& allocator) {
    // Built in a document that takes its memory from `allocator`, then moved out of it.
    rapidjson::Document built(&allocator);
    if (!copyTape(s, pos, built)) return false;
    out = static_cast<rapidjson::Value&>(built);  // RapidJSON's assignment moves
    return true;
}

size_t hashName(std::string_view name) {
    return std::hash<std::string_view>()(name);
}

const ContainerIndex& Storage::index(uint32_t pos) const {
    std::lock_guard<std::mutex> lock(indexMutex_);
    std::unique_ptr<ContainerIndex>& slot = indexes_[pos];
    if (slot) return *slot;
    auto ix = std::make_unique<ContainerIndex>();
    if (kind(pos) == tape::kStartArray) {
        for (uint32_t p = pos + 1; kind(p) != tape::kEndArray; p = after(p))
            ix->places.push_back(p);
        ix->count = ix->places.size();
    } else {
        for (uint32_t p = pos + 1; kind(p) != tape::kEndObject; p = after(p + 1)) ++ix->count;
        size_t size = 64;
        while (size < ix->count * 2) size *= 2;
        ix->slots.assign(size, ContainerIndex::Slot{});
        ix->mask = size - 1;
        for (uint32_t p = pos + 1; kind(p) != tape::kEndObject; p = after(p + 1)) {
            const std::string_view n = string(p);
            const size_t h = hashName(n);
            for (size_t i = h & ix->mask;; i = (i + 1) & ix->mask) {
                ContainerIndex::Slot& e = ix->slots[i];
                if (e.name == 0) {
                    e = ContainerIndex::Slot{p, static_cast<uint32_t>(h)};
                    break;
                }
                if (e.hash == static_cast<uint32_t>(h) && string(e.name) == n)
                    break;  // a duplicate
            }
        }
    }
    slot = std::move(ix);
    return *slot;
}

size_t countEntries(const Storage& s, uint32_t pos) {
    const uint32_t saved = s.savedCount(pos);
    return saved < tape::kCountSaturated ? saved : s.index(pos).count;
}

bool parseFast(std::string_view text, rapidjson::Document& out) {
    std::unique_ptr<Storage> s = parseTape(text);
    return s && copyTape(*s, 1, out);
}

bool parseReference(std::string_view text, rapidjson::Document& out, std::string& error) {
    json::ViewStream in(text.empty() ? "" : text.data(), text.size());
    ParseRun run{in, {}};
    out.Populate(run);
    error = run.error;
    return error.empty();
}

}  // namespace json

JsonDocument::JsonDocument() = default;
JsonDocument::~JsonDocument() = default;

void JsonDocument::attach() {
    if (doc_->onTape()) {
        tape_ = doc_.get();
        pos_ = 1;
        value_ = nullptr;
        allocator_ = nullptr;
    } else {
        tape_ = nullptr;
        value_ = &doc_->root();
        allocator_ = &doc_->allocator();
    }
}

// The base's pointers must point into this copy's own document (attach), never into `other`'s.
// NOLINTNEXTLINE(bugprone-copy-constructor-init)
JsonDocument::JsonDocument(const JsonDocument& other) : JsonValue() {
    if (other.doc_) *this = copyOf(other);
}

JsonDocument& JsonDocument::operator=(const JsonDocument& other) {
    if (this != &other) *this = JsonDocument(other);
    return *this;
}

JsonDocument::JsonDocument(JsonDocument&& other) noexcept
    : JsonValue(other), doc_(std::move(other.doc_)) {
    static_cast<JsonValue&>(other) = JsonValue();
}

JsonDocument& JsonDocument::operator=(JsonDocument&& other) noexcept {
    if (this != &other) {
        doc_ = std::move(other.doc_);
        static_cast<JsonValue&>(*this) = static_cast<const JsonValue&>(other);
        static_cast<JsonValue&>(other) = JsonValue();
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
    doc.doc_ = json::parseTape(text);
    if (!doc.doc_) {
        doc.doc_ = std::make_unique<json::Storage>();
        std::string reason;
        if (!json::parseReference(text, doc.doc_->root(), reason)) {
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
    doc.doc_ = std::make_unique<json::Storage>(rapidjson::kObjectType);
    doc.attach();
    return doc;
}

JsonDocument JsonDocument::array() {
    JsonDocument doc;
    doc.doc_ = std::make_unique<json::Storage>(rapidjson::kArrayType);
    doc.attach();
    return doc;
}

JsonDocument JsonDocument::copyOf(const JsonValue& value) {
    JsonDocument doc;
    if (!value.isValid()) return doc;
    doc.doc_ = std::make_unique<json::Storage>();
    auto& root = doc.doc_->root();
    if (value.onTape()) {
        // An unedited parsed document: copied from the parser's output, its tree left unbuilt.
        if (!json::copyTape(*value.tape_, value.pos_, root)) return JsonDocument();
    } else {
        const JsonValue node = value.tape_ ? value.tree() : value;
        root.CopyFrom(*node.value_, doc.doc_->allocator());
    }
    doc.attach();
    return doc;
}

}  // namespace kv
