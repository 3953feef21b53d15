#pragma once

#include <rapidjson/document.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/json/JsonValue.h"

// What a JsonDocument owns (internal to engine/json): the parser's output of a parsed text, read
// in place, and the RapidJSON tree that the first edit builds from it (or that built documents
// have from the start).
namespace kv::json {

// The parser's output, one 64-bit word per token in document order: the kind in the top byte
// and a payload below. Containers: the opening word holds the place after its closing word (low
// 32 bits) and the count of entries (bits 32..55, saturated at kCountSaturated); the closing word
// points back. Numbers: their value in the next word. Strings: an offset into the string buffer,
// which holds a 32-bit length, the bytes and a NUL.
namespace tape {
constexpr uint64_t kPayload = 0x00FFFFFFFFFFFFFFull;
constexpr uint32_t kCountSaturated = 0xFFFFFF;
constexpr char kRoot = 'r';
constexpr char kStartArray = '[';
constexpr char kStartObject = '{';
constexpr char kEndArray = ']';
constexpr char kEndObject = '}';
constexpr char kString = '"';
constexpr char kInt64 = 'l';
constexpr char kUint64 = 'u';
constexpr char kDouble = 'd';
constexpr char kTrue = 't';
constexpr char kFalse = 'f';
constexpr char kNull = 'n';
}  // namespace tape

// Where the entries of a large container are, made on first use so that reading them one by one
// stays linear.
struct ContainerIndex {
    size_t count = 0;
    // Arrays: the place of each element.
    std::vector<uint32_t> places;
    // Objects: the places of the names, open addressing on their hashes; each name once, at its
    // first member.
    struct Slot {
        uint32_t name = 0;  // 0: empty
        uint32_t hash = 0;
    };
    std::vector<Slot> slots;
    size_t mask = 0;
};

size_t hashName(std::string_view name);

// The tree, its allocator and (for large documents) the block the allocator takes first.
struct Tree;
// The parser's buffers (kept in a pool between documents).
struct TapeBuffers;

class Storage {
public:
    using Allocator = JsonValue::Allocator;

    // A tree holding one value of `type`.
    explicit Storage(rapidjson::Type type = rapidjson::kNullType);
    // The parser's output for a text of `textBytes` bytes (built later, on demand).
    Storage(std::unique_ptr<TapeBuffers> buffers, size_t textBytes);
    ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    // Whether reads go to the parser's output (a parsed document whose tree is not built yet).
    bool onTape() const { return tape_ && !built_.load(std::memory_order_acquire); }

    // Builds the tree from the parser's output once (several threads may ask at once).
    void build() const;
    // After build(): the tree node of a value on the tape, the root and the allocator.
    rapidjson::Value* node(uint32_t pos) const { return nodes_[pos]; }
    rapidjson::Document& root() const;
    Allocator& allocator() const;

    // The parser's output (while a parsed document lives, built or not).
    const uint64_t* tape() const { return tape_; }
    uint64_t id() const { return id_; }  // unique per parsed document, never reused

    char kind(uint32_t pos) const { return static_cast<char>(tape_[pos] >> 56); }
    // The place after the value at `pos`.
    uint32_t after(uint32_t pos) const {
        const uint64_t word = tape_[pos];
        switch (static_cast<char>(word >> 56)) {
            case tape::kStartArray:
            case tape::kStartObject:
                return static_cast<uint32_t>(word);
            case tape::kInt64:
            case tape::kUint64:
            case tape::kDouble:
                return pos + 2;
            default:
                return pos + 1;
        }
    }
    std::string_view string(uint32_t pos) const {
        const uint8_t* at = strings_ + (tape_[pos] & tape::kPayload);
        uint32_t length;
        std::memcpy(&length, at, sizeof length);
        return std::string_view(reinterpret_cast<const char*>(at + sizeof length), length);
    }
    // Whether the string at `pos` is `name` (compared in place: names are short, and a call to
    // memcmp per member scanned costs more than the comparison).
    bool stringIs(uint32_t pos, std::string_view name) const {
        const uint8_t* at = strings_ + (tape_[pos] & tape::kPayload);
        uint32_t length;
        std::memcpy(&length, at, sizeof length);
        if (length != name.size()) return false;
        const uint8_t* a = at + sizeof length;
        const auto* b = reinterpret_cast<const uint8_t*>(name.data());
        size_t i = 0;
        for (; i + 8 <= length; i += 8) {
            uint64_t x, y;
            std::memcpy(&x, a + i, 8);
            std::memcpy(&y, b + i, 8);
            if (x != y) return false;
        }
        for (; i < length; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    uint64_t word(uint32_t pos) const { return tape_[pos]; }
    double doubleAt(uint32_t pos) const {
        double d;
        std::memcpy(&d, &tape_[pos + 1], sizeof d);
        return d;
    }
    // Entries of the container at `pos` as the tape counts them (kCountSaturated and more: count
    // them).
    uint32_t savedCount(uint32_t pos) const {
        return static_cast<uint32_t>(tape_[pos] >> 32) & tape::kCountSaturated;
    }
    // The index of the container at `pos`, made once and shared by every thread; it lives as long
    // as the document.
    const ContainerIndex& index(uint32_t pos) const;

private:
    void mapNodes(rapidjson::Value& value, uint32_t pos) const;

    // The parser's output; null for a document built from the start.
    std::unique_ptr<TapeBuffers> buffers_;
    const uint64_t* tape_ = nullptr;
    const uint8_t* strings_ = nullptr;
    size_t textBytes_ = 0;
    uint64_t id_ = 0;

    // Made once, by the constructor or by build().
    mutable std::once_flag once_;
    mutable std::atomic<bool> built_{false};
    mutable std::unique_ptr<Tree> tree_;
    mutable std::vector<rapidjson::Value*> nodes_;  // by tape place, for views older than the tree

    mutable std::mutex indexMutex_;
    mutable std::unordered_map<uint32_t, std::unique_ptr<ContainerIndex>> indexes_;
};

// The parser's output of a valid UTF-8 text of at most JsonDocument::kMaxDepth nesting whose
// integers fit 64 bits; null when the text is not taken (or in a build without the parser).
std::unique_ptr<Storage> parseTape(std::string_view text);

// The value at `pos` written as compact text; false when it cannot be written.
bool writeTape(const Storage& s, uint32_t pos, std::string& out);
// A deep copy of the value at `pos` into `out` (a document of its own, or a value whose memory
// comes from `allocator`).
bool copyTape(const Storage& s, uint32_t pos, rapidjson::Document& out);
bool copyTape(const Storage& s, uint32_t pos, rapidjson::Value& out,
              JsonValue::Allocator& allocator);

// Entries of the container at `pos` (objects: members), counted when the tape's count saturates.
size_t countEntries(const Storage& s, uint32_t pos);

}  // namespace kv::json
