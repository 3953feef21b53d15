#pragma once

#include <rapidjson/fwd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class JsonDocument;
class JsonElements;
class JsonMembers;
namespace json {
class Storage;
}

// A light view of one value inside a JsonDocument: a place in a parsed document, read where the
// parser left it, or a node of the document's tree and its allocator. Copying a view copies the
// place, not the data. A view made from nothing (a missing member, an index past the end) is
// invalid and every read on it gives the default.
//
// Reads never fail loudly: a member of the wrong type reads as the default, exactly as a missing
// one. getInt accepts any number whose value (doubles truncated toward zero) fits the requested
// type; getIntLenient also accepts a text holding a number (leading decimal digits as atoi reads
// them, no digits giving 0). getBool accepts only true/false; getBoolLenient also takes a number
// (non-zero is true).
//
// Objects keep their members in document order and member iteration follows it. With duplicate
// member names the first one is the one looked up; iteration still shows all of them.
//
// Building: setters on an object add the member or replace the first one of that name; appends
// go to arrays. Setters on a view that is not an object (appends: not an array) do nothing and
// return false or an invalid view. A view of a member or element stays valid until its parent
// object or array gains or loses entries (the parent may move its storage); take views again
// after that. Doubles that are not finite are stored as null (JSON has no spelling for them).
//
// A parsed document is read in place until its first edit (or raw()/allocator()), which builds
// its tree once; views taken before go on reading and editing the node they stood for. Const
// reads of one document from several threads are safe, that first build included.
class JsonValue {
public:
    JsonValue() = default;

    bool isValid() const { return value_ != nullptr || tape_ != nullptr; }
    explicit operator bool() const { return isValid(); }

    bool isNull() const;
    bool isObject() const;
    bool isArray() const;
    bool isString() const;
    bool isBool() const;
    bool isNumber() const;
    // A number without fraction that fits in 32 bits.
    bool isInt() const;

    // Object members (defaults when this is not an object or the member is missing or wrong).
    bool has(std::string_view key) const;
    JsonValue get(std::string_view key) const;  // any type; invalid when missing
    int getInt(std::string_view key, int def = 0) const;
    int getIntLenient(std::string_view key, int def = 0) const;
    int64_t getInt64(std::string_view key, int64_t def = 0) const;
    uint64_t getUint64(std::string_view key, uint64_t def = 0) const;
    double getDouble(std::string_view key, double def = 0.0) const;
    float getFloat(std::string_view key, float def = 0.0f) const;
    bool getBool(std::string_view key, bool def = false) const;
    bool getBoolLenient(std::string_view key, bool def = false) const;
    std::string getString(std::string_view key, std::string_view def = {}) const;
    // Points into the document: valid while the member lives.
    std::string_view getStringView(std::string_view key, std::string_view def = {}) const;
    JsonValue getObject(std::string_view key) const;  // invalid unless an object
    JsonValue getArray(std::string_view key) const;   // invalid unless an array

    // Members in document order, and their names.
    JsonMembers members() const;
    std::vector<std::string> memberNames() const;

    // Elements of an array in order (reading them so costs least).
    JsonElements elements() const;

    // Elements of an array, or the number of members of an object; 0 otherwise.
    size_t size() const;
    bool empty() const { return size() == 0; }
    JsonValue at(size_t index) const;  // array element; invalid past the end
    int intAt(size_t index, int def = 0) const;
    int intLenientAt(size_t index, int def = 0) const;
    int64_t int64At(size_t index, int64_t def = 0) const;
    double doubleAt(size_t index, double def = 0.0) const;
    bool boolAt(size_t index, bool def = false) const;
    std::string stringAt(size_t index, std::string_view def = {}) const;
    JsonValue objectAt(size_t index) const;
    JsonValue arrayAt(size_t index) const;

    // This value itself read as a type (same rules as the member getters).
    int asInt(int def = 0) const;
    int asIntLenient(int def = 0) const;
    int64_t asInt64(int64_t def = 0) const;
    uint64_t asUint64(uint64_t def = 0) const;
    double asDouble(double def = 0.0) const;
    bool asBool(bool def = false) const;
    bool asBoolLenient(bool def = false) const;
    std::string asString(std::string_view def = {}) const;
    std::string_view asStringView(std::string_view def = {}) const;

    // Compact JSON text; "" for an invalid view.
    std::string toString() const;

    // Building (see the class comment).
    bool setInt(std::string_view key, int v);
    bool setInt64(std::string_view key, int64_t v);
    bool setUint64(std::string_view key, uint64_t v);
    bool setDouble(std::string_view key, double v);
    bool setBool(std::string_view key, bool v);
    bool setString(std::string_view key, std::string_view v);
    bool setNull(std::string_view key);
    JsonValue setObject(std::string_view key);                // a new empty object member
    JsonValue setArray(std::string_view key);                 // a new empty array member
    bool setValue(std::string_view key, const JsonValue& v);  // deep copy of v
    bool remove(std::string_view key);                        // every member of that name

    bool appendInt(int v);
    bool appendInt64(int64_t v);
    bool appendDouble(double v);
    bool appendBool(bool v);
    bool appendString(std::string_view v);
    bool appendNull();
    JsonValue appendObject();
    JsonValue appendArray();
    bool appendValue(const JsonValue& v);  // deep copy of v
    void clear();                          // an object or array loses all entries

    using Allocator = rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>;
    JsonValue(rapidjson::Value* value, Allocator* allocator)
        : value_(value), allocator_(allocator) {}
    // The tree node and its allocator (a parsed document builds its tree first).
    rapidjson::Value* raw() const;
    Allocator* allocator() const;

protected:
    // A tree view: value_ and allocator_. A view of a parsed document: tape_ and pos_ (its place
    // in the parser's output), read there until the document has built its tree.
    rapidjson::Value* value_ = nullptr;
    Allocator* allocator_ = nullptr;
    const json::Storage* tape_ = nullptr;
    uint32_t pos_ = 0;

private:
    friend class JsonDocument;
    friend class JsonElements;
    friend class JsonMembers;

    JsonValue(const json::Storage* tape, uint32_t pos) : tape_(tape), pos_(pos) {}
    // Only for views of parsed documents: whether to read the parser's output, and the same view
    // on the built tree.
    bool onTape() const;
    JsonValue tree() const;
    // Turns this view into a tree view (building the tree) before an edit.
    void settle();
    // A deep copy of this valid view into `out`, whose memory comes from `allocator`.
    bool copyInto(rapidjson::Value& out, Allocator& allocator) const;

    rapidjson::Value* find(std::string_view key) const;
    rapidjson::Value* element(size_t index) const;
    rapidjson::Value* addMember(std::string_view key);
    rapidjson::Value* addElement();
};

// One member seen by iteration: the name points into the document.
struct JsonMember {
    std::string_view name;
    JsonValue value;
};

// Range over the members of an object in document order (empty for anything else). It is a view:
// the document must outlive the loop (iterate a named document, not a temporary).
class JsonMembers {
public:
    class iterator {
    public:
        // `pos`: the member's name on the tape of a parsed document (0 for a tree).
        iterator(const JsonValue* owner, size_t index, uint32_t pos)
            : owner_(owner), index_(index), pos_(pos) {}
        JsonMember operator*() const;
        iterator& operator++();
        bool operator!=(const iterator& o) const { return index_ != o.index_; }
        bool operator==(const iterator& o) const { return index_ == o.index_; }

    private:
        const JsonValue* owner_;
        size_t index_;
        uint32_t pos_;
    };

    explicit JsonMembers(JsonValue object) : object_(object) {}
    iterator begin() const;
    iterator end() const { return iterator(&object_, object_.isObject() ? object_.size() : 0, 0); }

private:
    JsonValue object_;
};

// Range over the elements of an array (empty for anything else); a view, like JsonMembers.
class JsonElements {
public:
    class iterator {
    public:
        // `pos`: the element on the tape of a parsed document (0 for a tree).
        iterator(const JsonValue* owner, size_t index, uint32_t pos)
            : owner_(owner), index_(index), pos_(pos) {}
        JsonValue operator*() const;
        iterator& operator++();
        bool operator!=(const iterator& o) const { return index_ != o.index_; }
        bool operator==(const iterator& o) const { return index_ == o.index_; }

    private:
        const JsonValue* owner_;
        size_t index_;
        uint32_t pos_;
    };

    explicit JsonElements(JsonValue array) : array_(array) {}
    iterator begin() const;
    iterator end() const { return iterator(&array_, array_.isArray() ? array_.size() : 0, 0); }

private:
    JsonValue array_;
};

}  // namespace kv
