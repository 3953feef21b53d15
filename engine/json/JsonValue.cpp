/*
 * Reads and edits JSON through views that take one of two forms: a place on a parsed document's
 * tape (tape_, pos_) or a RapidJSON node with its allocator (value_, allocator_). A read looks at
 * the tape while the document has no tree; after the build it goes through tree() to the matching
 * node. An edit first calls settle(), which turns the view into a node view, and then takes its
 * slot from addMember() or addElement(). Lookups that match nothing give an invalid view, which
 * the as*() readers turn into the caller's default. The iterators carry a tape place and an index
 * side by side, so a build in mid-loop does not stop them.
 */
#include "engine/json/JsonValue.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/json/JsonNumbers.h"
#include "engine/json/JsonStorage.h"
#include "engine/log/Log.h"

namespace kv {

namespace {

// Never hand a null pointer to the copy routines, even for empty texts.
const char* safeData(std::string_view s) {
    return s.empty() ? "" : s.data();
}

// RapidJSON counts string lengths in SizeType, 32 bits unless configured otherwise. A longer text
// would be cut by the casts further down, so callers refuse it up front.
bool fitsSize(std::string_view s) {
    return s.size() <= std::numeric_limits<rapidjson::SizeType>::max();
}

}  // namespace

namespace {

using json::Storage;
namespace tp = json::tape;

bool isNumberKind(char k) {
    return k == tp::kInt64 || k == tp::kUint64 || k == tp::kDouble;
}

// Numbers on the tape read with the tree's rules: an INT64 word is what RapidJSON's Int64 holds,
// a UINT64 word only holds values past the int64 range.
bool tapeToInt64(const Storage& s, uint32_t p, int64_t& out) {
    // A UINT64 word ends in the default branch: its value is past 9223372036854775807, which no
    // int64_t can hold.
    switch (s.kind(p)) {
        case tp::kInt64:
            out = static_cast<int64_t>(s.word(p + 1));
            return true;
        case tp::kDouble:
            return json::doubleFits(s.doubleAt(p), out);
        default:
            return false;
    }
}

bool tapeToInt(const Storage& s, uint32_t p, int& out) {
    if (s.kind(p) == tp::kInt64) {
        const auto v = static_cast<int64_t>(s.word(p + 1));
        // Checked before the narrowing, so 3000000000 is refused instead of wrapping to a negative
        // int.
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return false;
        out = static_cast<int>(v);
        return true;
    }
    return s.kind(p) == tp::kDouble && json::doubleFits(s.doubleAt(p), out);
}

bool tapeToUint64(const Storage& s, uint32_t p, uint64_t& out) {
    switch (s.kind(p)) {
        case tp::kInt64:
            // The payload word is the same 64 bits for signed and unsigned, so without this test
            // -1 would read as 18446744073709551615.
            if (static_cast<int64_t>(s.word(p + 1)) < 0) return false;
            out = s.word(p + 1);
            return true;
        case tp::kUint64:
            out = s.word(p + 1);
            return true;
        case tp::kDouble:
            return json::doubleFits(s.doubleAt(p), out);
        default:
            return false;
    }
}

// Only for places where isNumberKind() holds: the default branch takes the next word as a double
// without looking at the kind.
double tapeDouble(const Storage& s, uint32_t p) {
    switch (s.kind(p)) {
        case tp::kInt64:
            // The inner cast restores the sign; converting the raw word directly would turn -1
            // into about 1.8e19.
            return static_cast<double>(static_cast<int64_t>(s.word(p + 1)));
        case tp::kUint64:
            return static_cast<double>(s.word(p + 1));
        default:
            return s.doubleAt(p);
    }
}

// Containers up to these sizes are scanned; larger ones are indexed on first use (by their
// document, shared by every thread), so that reading every element or member one by one stays
// linear. Each thread remembers the last few indexes it used, keyed by the document's id (never
// reused: a remembered index of a document gone is never hit), to skip the document's lock.
constexpr size_t kScanArray = 16;
constexpr size_t kScanObject = 24;

// Looks through this thread's remembered indexes first and asks the document, which takes a lock,
// only on a miss. The returned reference is good for as long as the document lives.
const json::ContainerIndex& indexOf(const Storage& s, uint32_t pos) {
    struct Seen {
        uint64_t id = 0;
        uint32_t pos = 0;
        const json::ContainerIndex* index = nullptr;
    };
    constexpr size_t kSeen = 8;
    thread_local Seen seen[kSeen];
    thread_local size_t next = 0;
    for (const Seen& e : seen)
        if (e.id == s.id() && e.pos == pos) return *e.index;
    const json::ContainerIndex& ix = s.index(pos);
    seen[next] = Seen{s.id(), pos, &ix};
    // Entries are replaced in turn, 0 to 7 and back to 0, so a ninth container pushes out the one
    // remembered longest ago.
    next = (next + 1) % kSeen;
    return ix;
}

uint32_t tapeElement(const Storage& s, uint32_t pos, size_t index) {
    // The saved count saturates only at 16777215, so a count of 16 or less is exact and can serve
    // as the bounds check. 0 can mean "no such element" because elements come after the opening
    // word, at place 1 or later.
    if (s.savedCount(pos) <= kScanArray) {
        if (index >= s.savedCount(pos)) return 0;
        // Small arrays are scanned, from where this thread's last lookup in the same array
        // ended when that was not further on (reading them in order costs one step each).
        struct Cursor {
            uint64_t id = 0;
            uint32_t pos = 0;
            uint32_t index = 0;
            uint32_t place = 0;
        };
        thread_local Cursor last;
        uint32_t i = 0;
        uint32_t p = pos + 1;
        // After reading element 2, asking for element 3 starts at 2 and takes one step; asking for
        // element 1 starts again from the first. There is one cursor per thread, so switching to
        // another array also starts over.
        if (last.id == s.id() && last.pos == pos && last.index <= index) {
            i = last.index;
            p = last.place;
        }
        // after() jumps over a nested container in one step, so the cost depends on the number of
        // elements, not on their size.
        for (; i < index; ++i) p = s.after(p);
        last = Cursor{s.id(), pos, i, p};
        return p;
    }
    const json::ContainerIndex& ix = indexOf(s, pos);
    return index < ix.count ? ix.places[index] : 0;
}

// The place of the value of the first member named `name`, or 0.
uint32_t tapeMember(const Storage& s, uint32_t pos, std::string_view name) {
    if (s.savedCount(pos) <= kScanObject) {
        // p stands on a name and its value follows at p + 1. With the opening word of
        // {"a":1,"b":2} at place 1, "a" is at 2, its value takes 3 and 4, and after(3) gives 5,
        // the name "b".
        for (uint32_t p = pos + 1; s.kind(p) != tp::kEndObject; p = s.after(p + 1))
            if (s.stringIs(p, name)) return p + 1;
        return 0;
    }
    const json::ContainerIndex& ix = indexOf(s, pos);
    const size_t h = json::hashName(name);
    // Linear probing: hash 70 with mask 63 starts at slot 6 and goes on to 7, wrapping at the end.
    // Only a match or an empty slot ends the loop, so the table must keep at least one slot empty.
    for (size_t i = h & ix.mask;; i = (i + 1) & ix.mask) {
        const json::ContainerIndex::Slot& e = ix.slots[i];
        if (e.name == 0) return 0;
        // The stored 32 hash bits weed out most other names cheaply; the text comparison still
        // decides, since different names can share a hash.
        if (e.hash == static_cast<uint32_t>(h) && s.stringIs(e.name, name)) return e.name + 1;
    }
}

}  // namespace

// False for node views and for parsed documents whose tree exists. Readers ask again on each call,
// because an edit through one view moves the other views of that document to the tree as well.
bool JsonValue::onTape() const {
    return tape_ && tape_->onTape();
}

// The node view of this tape place. Needs tape_ set and the tree already built, since the table of
// nodes belongs to the build.
JsonValue JsonValue::tree() const {
    return JsonValue(tape_->node(pos_), &tape_->allocator());
}

// Makes the view editable. Afterwards value_ and allocator_ can be used directly, which is why the
// editing methods test them only after this call.
void JsonValue::settle() {
    if (!tape_) return;
    tape_->build();
    *this = tree();
}

// Deep copy whose memory comes from `allocator`, so the result belongs to the target's document
// and does not depend on the source. The source is not built for this: a tape value is copied
// straight from the tape.
bool JsonValue::copyInto(rapidjson::Value& out, Allocator& allocator) const {
    if (onTape()) return json::copyTape(*tape_, pos_, out, allocator);
    const JsonValue t = tape_ ? tree() : *this;
    if (!t.value_) return false;
    out.CopyFrom(*t.value_, allocator);
    return true;
}

// Forces the build even if the caller only reads, since a tape place has no node before it. The
// view itself keeps its tape form, unlike after settle().
rapidjson::Value* JsonValue::raw() const {
    if (!tape_) return value_;
    tape_->build();
    return tape_->node(pos_);
}

JsonValue::Allocator* JsonValue::allocator() const {
    if (!tape_) return allocator_;
    tape_->build();
    return &tape_->allocator();
}

bool JsonValue::isNull() const {
    if (tape_) return tape_->onTape() ? tape_->kind(pos_) == tp::kNull : tree().isNull();
    return value_ && value_->IsNull();
}
bool JsonValue::isObject() const {
    if (tape_) return tape_->onTape() ? tape_->kind(pos_) == tp::kStartObject : tree().isObject();
    return value_ && value_->IsObject();
}
bool JsonValue::isArray() const {
    if (tape_) return tape_->onTape() ? tape_->kind(pos_) == tp::kStartArray : tree().isArray();
    return value_ && value_->IsArray();
}
bool JsonValue::isString() const {
    if (tape_) return tape_->onTape() ? tape_->kind(pos_) == tp::kString : tree().isString();
    return value_ && value_->IsString();
}
bool JsonValue::isBool() const {
    if (tape_) {
        if (!tape_->onTape()) return tree().isBool();
        const char k = tape_->kind(pos_);
        return k == tp::kTrue || k == tp::kFalse;
    }
    return value_ && value_->IsBool();
}
bool JsonValue::isNumber() const {
    if (tape_) return tape_->onTape() ? isNumberKind(tape_->kind(pos_)) : tree().isNumber();
    return value_ && value_->IsNumber();
}
// Stricter than asInt(): 3.0 counts as an int and 3.5 does not, although asInt() reads 3.5 as 3.
// Numbers outside the int range give false.
bool JsonValue::isInt() const {
    int out;
    if (tape_) {
        if (!tape_->onTape()) return tree().isInt();
        return tapeToInt(*tape_, pos_, out) &&
               (tape_->kind(pos_) != tp::kDouble ||
                std::trunc(tape_->doubleAt(pos_)) == tape_->doubleAt(pos_));
    }
    return value_ && value_->IsNumber() && json::toInt(*value_, out) &&
           (!value_->IsDouble() || std::trunc(value_->GetDouble()) == value_->GetDouble());
}

// Looks at value_ alone, so a tape view must be settled or sent through tree() first. With
// duplicate names the first member wins, as on the tape.
rapidjson::Value* JsonValue::find(std::string_view key) const {
    if (!value_ || !value_->IsObject() || !fitsSize(key)) return nullptr;
    // The name only refers to the key's bytes, which is enough for a search and avoids an
    // allocation.
    rapidjson::Value name(rapidjson::StringRef(safeData(key), key.size()));
    auto it = value_->FindMember(name);
    return it == value_->MemberEnd() ? nullptr : &it->value;
}

// The bounds are tested here because RapidJSON's operator[] merely asserts them.
rapidjson::Value* JsonValue::element(size_t index) const {
    if (!value_ || !value_->IsArray() || index >= value_->Size()) return nullptr;
    return &(*value_)[static_cast<rapidjson::SizeType>(index)];
}

bool JsonValue::has(std::string_view key) const {
    return get(key).isValid();
}
// A missing key and a value that is not an object both give an invalid view, so calls can be
// chained without checks in between. A member holding null still gives a view of that null.
JsonValue JsonValue::get(std::string_view key) const {
    if (tape_) {
        if (!tape_->onTape()) return tree().get(key);
        if (tape_->kind(pos_) != tp::kStartObject) return JsonValue();
        const uint32_t p = tapeMember(*tape_, pos_, key);
        return p ? JsonValue(tape_, p) : JsonValue();
    }
    rapidjson::Value* v = find(key);
    return v ? JsonValue(v, allocator_) : JsonValue();
}

// Member and element getters share the conversions of the as*() readers.
int JsonValue::getInt(std::string_view key, int def) const {
    // An absent member and one of the wrong type look the same here: both end in `def`. Use has()
    // to tell them apart.
    return get(key).asInt(def);
}
int JsonValue::getIntLenient(std::string_view key, int def) const {
    return get(key).asIntLenient(def);
}
int64_t JsonValue::getInt64(std::string_view key, int64_t def) const {
    return get(key).asInt64(def);
}
uint64_t JsonValue::getUint64(std::string_view key, uint64_t def) const {
    return get(key).asUint64(def);
}
double JsonValue::getDouble(std::string_view key, double def) const {
    return get(key).asDouble(def);
}
float JsonValue::getFloat(std::string_view key, float def) const {
    return static_cast<float>(get(key).asDouble(def));
}
bool JsonValue::getBool(std::string_view key, bool def) const {
    return get(key).asBool(def);
}
bool JsonValue::getBoolLenient(std::string_view key, bool def) const {
    return get(key).asBoolLenient(def);
}
std::string JsonValue::getString(std::string_view key, std::string_view def) const {
    return std::string(get(key).asStringView(def));
}
// Copies nothing: the result points at the document's own bytes or is `def` itself, so it must not
// outlive the one it came from.
std::string_view JsonValue::getStringView(std::string_view key, std::string_view def) const {
    return get(key).asStringView(def);
}
JsonValue JsonValue::getObject(std::string_view key) const {
    JsonValue v = get(key);
    return v.isObject() ? v : JsonValue();
}
JsonValue JsonValue::getArray(std::string_view key) const {
    JsonValue v = get(key);
    return v.isArray() ? v : JsonValue();
}

JsonMembers JsonValue::members() const {
    return JsonMembers(*this);
}

JsonElements JsonValue::elements() const {
    return JsonElements(*this);
}

// Names come in member order, and a name that occurs twice is listed twice. The result owns its
// texts.
std::vector<std::string> JsonValue::memberNames() const {
    std::vector<std::string> names;
    if (!isObject()) return names;
    if (onTape()) {
        names.reserve(json::countEntries(*tape_, pos_));
        for (uint32_t p = pos_ + 1; tape_->kind(p) != tp::kEndObject; p = tape_->after(p + 1))
            names.emplace_back(tape_->string(p));
        return names;
    }
    // isObject() has already held, so value_ is not null in either form here.
    const JsonValue t = tape_ ? tree() : *this;
    names.reserve(t.value_->MemberCount());
    for (auto it = t.value_->MemberBegin(); it != t.value_->MemberEnd(); ++it)
        names.emplace_back(it->name.GetString(), it->name.GetStringLength());
    return names;
}

// Elements of an array or members of an object, duplicates included; 0 for scalars and invalid
// views.
size_t JsonValue::size() const {
    if (tape_) {
        if (!tape_->onTape()) return tree().size();
        const char k = tape_->kind(pos_);
        return k == tp::kStartArray || k == tp::kStartObject ? json::countEntries(*tape_, pos_) : 0;
    }
    if (isArray()) return value_->Size();
    if (isObject()) return value_->MemberCount();
    return 0;
}

JsonValue JsonValue::at(size_t index) const {
    if (tape_) {
        if (!tape_->onTape()) return tree().at(index);
        if (tape_->kind(pos_) != tp::kStartArray) return JsonValue();
        const uint32_t p = tapeElement(*tape_, pos_, index);
        return p ? JsonValue(tape_, p) : JsonValue();
    }
    rapidjson::Value* v = element(index);
    return v ? JsonValue(v, allocator_) : JsonValue();
}
int JsonValue::intAt(size_t index, int def) const {
    return at(index).asInt(def);
}
int JsonValue::intLenientAt(size_t index, int def) const {
    return at(index).asIntLenient(def);
}
int64_t JsonValue::int64At(size_t index, int64_t def) const {
    return at(index).asInt64(def);
}
double JsonValue::doubleAt(size_t index, double def) const {
    return at(index).asDouble(def);
}
bool JsonValue::boolAt(size_t index, bool def) const {
    return at(index).asBool(def);
}
std::string JsonValue::stringAt(size_t index, std::string_view def) const {
    return std::string(at(index).asStringView(def));
}
JsonValue JsonValue::objectAt(size_t index) const {
    JsonValue v = at(index);
    return v.isObject() ? v : JsonValue();
}
JsonValue JsonValue::arrayAt(size_t index) const {
    JsonValue v = at(index);
    return v.isArray() ? v : JsonValue();
}

int JsonValue::asInt(int def) const {
    int out;
    if (tape_) {
        if (!tape_->onTape()) return tree().asInt(def);
        return tapeToInt(*tape_, pos_, out) ? out : def;
    }
    return value_ && json::toInt(*value_, out) ? out : def;
}
// A string never gives `def`: "12px" reads as 12, "abc" as 0, and "99999999999" stops at
// 2147483647. The default is left for values that are neither strings nor numbers fitting an int.
int JsonValue::asIntLenient(int def) const {
    if (tape_) {
        if (!tape_->onTape()) return tree().asIntLenient(def);
        if (tape_->kind(pos_) == tp::kString) {
            const std::string_view s = tape_->string(pos_);
            return json::leadingInt(s.data(), s.size());
        }
        return asInt(def);
    }
    if (value_ && value_->IsString())
        return json::leadingInt(value_->GetString(), value_->GetStringLength());
    return asInt(def);
}
int64_t JsonValue::asInt64(int64_t def) const {
    int64_t out;
    if (tape_) {
        if (!tape_->onTape()) return tree().asInt64(def);
        return tapeToInt64(*tape_, pos_, out) ? out : def;
    }
    return value_ && json::toInt64(*value_, out) ? out : def;
}
uint64_t JsonValue::asUint64(uint64_t def) const {
    uint64_t out;
    if (tape_) {
        if (!tape_->onTape()) return tree().asUint64(def);
        return tapeToUint64(*tape_, pos_, out) ? out : def;
    }
    return value_ && json::toUint64(*value_, out) ? out : def;
}
// Integers past 2^53 may be rounded: 9007199254740993 reads as 9007199254740992. Use asInt64() or
// asUint64() where the exact value matters.
double JsonValue::asDouble(double def) const {
    if (tape_) {
        if (!tape_->onTape()) return tree().asDouble(def);
        return isNumberKind(tape_->kind(pos_)) ? tapeDouble(*tape_, pos_) : def;
    }
    return value_ && value_->IsNumber() ? value_->GetDouble() : def;
}
bool JsonValue::asBool(bool def) const {
    if (tape_) {
        if (!tape_->onTape()) return tree().asBool(def);
        const char k = tape_->kind(pos_);
        return k == tp::kTrue ? true : k == tp::kFalse ? false : def;
    }
    return value_ && value_->IsBool() ? value_->GetBool() : def;
}
// Numbers count as true unless they are zero, so 0.1 is true. Strings are not interpreted and give
// `def`.
bool JsonValue::asBoolLenient(bool def) const {
    if (tape_) {
        if (!tape_->onTape()) return tree().asBoolLenient(def);
        if (isNumberKind(tape_->kind(pos_))) return tapeDouble(*tape_, pos_) != 0.0;
        return asBool(def);
    }
    if (value_ && value_->IsNumber()) return value_->GetDouble() != 0.0;
    return asBool(def);
}
std::string JsonValue::asString(std::string_view def) const {
    return std::string(asStringView(def));
}
std::string_view JsonValue::asStringView(std::string_view def) const {
    if (tape_) {
        if (!tape_->onTape()) return tree().asStringView(def);
        return tape_->kind(pos_) == tp::kString ? tape_->string(pos_) : def;
    }
    if (!value_ || !value_->IsString()) return def;
    return std::string_view(value_->GetString(), value_->GetStringLength());
}

// Compact text. An empty result means an invalid view or a failed write, never an empty string
// value, which is written as two quotes.
std::string JsonValue::toString() const {
    if (tape_) {
        if (!tape_->onTape()) return tree().toString();
        std::string text;
        if (!json::writeTape(*tape_, pos_, text)) {
            log("json: value could not be written as text");
            return "";
        }
        return text;
    }
    if (!value_) return "";
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    if (!value_->Accept(writer)) {
        log("json: value could not be written as text");
        return "";
    }
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Finds or makes the slot that the set*() methods fill: the first member named `key`, or a new
// null one at the end. The type is tested before settle(), so a call on the wrong kind of value
// does not cost a build. The pointer holds only until the next insertion, which can move the
// members.
rapidjson::Value* JsonValue::addMember(std::string_view key) {
    if (!isObject() || !fitsSize(key)) return nullptr;
    settle();
    if (!value_ || !allocator_) return nullptr;
    if (rapidjson::Value* existing = find(key)) return existing;
    // This constructor copies the key into the document's memory, so the caller's text may go away
    // after the call.
    rapidjson::Value name(safeData(key), static_cast<rapidjson::SizeType>(key.size()), *allocator_);
    value_->AddMember(name, rapidjson::Value(), *allocator_);
    return &(value_->MemberEnd() - 1)->value;
}

// The array counterpart of addMember(): appends a null and returns its slot, which a later append
// can move.
rapidjson::Value* JsonValue::addElement() {
    if (!isArray()) return nullptr;
    settle();
    if (!value_ || !allocator_) return nullptr;
    value_->PushBack(rapidjson::Value(), *allocator_);
    return &(*value_)[value_->Size() - 1];
}

namespace {

// JSON has no way to write NaN or the infinities, and RapidJSON's writer fails on them by default,
// so they are stored as null.
void store(rapidjson::Value& target, double v) {
    if (std::isfinite(v))
        target.SetDouble(v);
    else
        target.SetNull();
}

}  // namespace

// As in the other setters, an existing member is overwritten whatever its type was, and the slot
// pointer becomes the result: false means that nothing was stored.
bool JsonValue::setInt(std::string_view key, int v) {
    rapidjson::Value* t = addMember(key);
    if (t) t->SetInt(v);
    return t;
}
bool JsonValue::setInt64(std::string_view key, int64_t v) {
    rapidjson::Value* t = addMember(key);
    if (t) t->SetInt64(v);
    return t;
}
bool JsonValue::setUint64(std::string_view key, uint64_t v) {
    rapidjson::Value* t = addMember(key);
    if (t) t->SetUint64(v);
    return t;
}
bool JsonValue::setDouble(std::string_view key, double v) {
    rapidjson::Value* t = addMember(key);
    if (t) store(*t, v);
    return t;
}
bool JsonValue::setBool(std::string_view key, bool v) {
    rapidjson::Value* t = addMember(key);
    if (t) t->SetBool(v);
    return t;
}
bool JsonValue::setString(std::string_view key, std::string_view v) {
    // Tested before addMember(), which would otherwise leave a null member behind, or a new one in
    // place, for a value that is then refused.
    if (!fitsSize(v)) return false;
    rapidjson::Value* t = addMember(key);
    if (t) t->SetString(safeData(v), static_cast<rapidjson::SizeType>(v.size()), *allocator_);
    return t;
}
bool JsonValue::setNull(std::string_view key) {
    rapidjson::Value* t = addMember(key);
    if (t) t->SetNull();
    return t;
}
// Replaces an existing member with an empty object instead of merging into it. Fill the returned
// view before adding more members to this object, since an insertion can move the node it points
// to.
JsonValue JsonValue::setObject(std::string_view key) {
    rapidjson::Value* t = addMember(key);
    if (!t) return JsonValue();
    t->SetObject();
    return JsonValue(t, allocator_);
}
JsonValue JsonValue::setArray(std::string_view key) {
    rapidjson::Value* t = addMember(key);
    if (!t) return JsonValue();
    t->SetArray();
    return JsonValue(t, allocator_);
}
// Stores a deep copy, so later changes to v do not show here. v may even be this object: {"a":1}
// set under "b" in itself becomes {"a":1,"b":{"a":1}}.
bool JsonValue::setValue(std::string_view key, const JsonValue& v) {
    if (!v.isValid() || !isObject()) return false;
    // Has to come before the copy, which takes its memory from allocator_; a tape view has none of
    // its own until it is settled.
    settle();
    // Copy first: v may live inside this object, whose storage the insertion can move.
    rapidjson::Value copy;
    if (!allocator_ || !v.copyInto(copy, *allocator_)) return false;
    rapidjson::Value* t = addMember(key);
    if (t) *t = copy;  // rapidjson assignment moves
    return t;
}
bool JsonValue::remove(std::string_view key) {
    if (!isObject() || !fitsSize(key)) return false;
    settle();
    if (!value_) return false;
    rapidjson::Value name(rapidjson::StringRef(safeData(key), key.size()));
    bool removed = false;
    // Searches again after each removal so that duplicates go too: removing "a" from
    // {"a":1,"b":2,"a":3} leaves {"b":2}. EraseMember keeps the order of the rest, and the old
    // iterator is not used after it.
    for (auto it = value_->FindMember(name); it != value_->MemberEnd();
         it = value_->FindMember(name)) {
        value_->EraseMember(it);
        removed = true;
    }
    return removed;
}

bool JsonValue::appendInt(int v) {
    rapidjson::Value* t = addElement();
    if (t) t->SetInt(v);
    return t;
}
bool JsonValue::appendInt64(int64_t v) {
    rapidjson::Value* t = addElement();
    if (t) t->SetInt64(v);
    return t;
}
bool JsonValue::appendDouble(double v) {
    rapidjson::Value* t = addElement();
    if (t) store(*t, v);
    return t;
}
bool JsonValue::appendBool(bool v) {
    rapidjson::Value* t = addElement();
    if (t) t->SetBool(v);
    return t;
}
bool JsonValue::appendString(std::string_view v) {
    // Refused before addElement(), so a text that is too long leaves no stray null in the array.
    if (!fitsSize(v)) return false;
    rapidjson::Value* t = addElement();
    if (t) t->SetString(safeData(v), static_cast<rapidjson::SizeType>(v.size()), *allocator_);
    return t;
}
bool JsonValue::appendNull() {
    // A new element starts out as null, so there is nothing left to store.
    return addElement() != nullptr;
}
// A later append to this array can move its elements, so finish filling the returned view first.
JsonValue JsonValue::appendObject() {
    rapidjson::Value* t = addElement();
    if (!t) return JsonValue();
    t->SetObject();
    return JsonValue(t, allocator_);
}
JsonValue JsonValue::appendArray() {
    rapidjson::Value* t = addElement();
    if (!t) return JsonValue();
    t->SetArray();
    return JsonValue(t, allocator_);
}
// Copies before growing the array, for the same reason as setValue(): appending [1,2] to itself
// gives [1,2,[1,2]].
bool JsonValue::appendValue(const JsonValue& v) {
    if (!v.isValid() || !isArray()) return false;
    settle();
    rapidjson::Value copy;
    if (!allocator_ || !v.copyInto(copy, *allocator_)) return false;
    rapidjson::Value* t = addElement();
    if (t) *t = copy;
    return t;
}
// The value keeps its type: {"a":1} becomes {} and [1,2] becomes []. Scalars and invalid views are
// left as they are.
void JsonValue::clear() {
    if (!isObject() && !isArray()) return;
    settle();
    if (!value_) return;
    if (value_->IsObject())
        value_->RemoveAllMembers();
    else
        value_->Clear();
}

// A place of 0 tells the iterator to go by index alone, as the tree needs. The iterator holds the
// address of object_, so this range must outlive it.
JsonMembers::iterator JsonMembers::begin() const {
    const bool tape =
        object_.onTape() && object_.tape_->kind(object_.pos_) == json::tape::kStartObject;
    return iterator(&object_, 0, tape ? object_.pos_ + 1 : 0);
}

JsonMembers::iterator& JsonMembers::iterator::operator++() {
    // The index moves along with the tape place, so that operator*() can carry on at the same
    // member if the tree is built during the loop.
    ++index_;
    // The tape stays readable after a build, so the place can go on moving.
    if (pos_) pos_ = owner_->tape_->after(pos_ + 1);
    return *this;
}

JsonMember JsonMembers::iterator::operator*() const {
    JsonMember m;
    if (pos_ && owner_->tape_->onTape()) {
        m.name = owner_->tape_->string(pos_);
        m.value = JsonValue(owner_->tape_, pos_ + 1);
        return m;
    }
    // A tree, or a parsed document that built its tree during the loop.
    const JsonValue t = owner_->tape_ ? owner_->tree() : *owner_;
    // The index is not checked, and it counts members as they stand now: removing member 0 during
    // the loop shifts the others down, and the next step passes over one.
    auto it = t.value_->MemberBegin() + static_cast<rapidjson::SizeType>(index_);
    m.name = std::string_view(it->name.GetString(), it->name.GetStringLength());
    m.value = JsonValue(&it->value, t.allocator_);
    return m;
}

JsonElements::iterator JsonElements::begin() const {
    const bool tape = array_.onTape() && array_.tape_->kind(array_.pos_) == json::tape::kStartArray;
    return iterator(&array_, 0, tape ? array_.pos_ + 1 : 0);
}

JsonElements::iterator& JsonElements::iterator::operator++() {
    ++index_;
    // Elements have no name word, so the step starts at the value itself: in [7,"x"] opening at
    // place 1, 7 is at 2 and after(2) gives 4.
    if (pos_) pos_ = owner_->tape_->after(pos_);
    return *this;
}

JsonValue JsonElements::iterator::operator*() const {
    // Asked at each element, because the loop body may edit the document and so end reading from
    // the tape.
    if (pos_ && owner_->tape_->onTape()) return JsonValue(owner_->tape_, pos_);
    // A tree, or a parsed document that built its tree during the loop.
    const JsonValue t = owner_->tape_ ? owner_->tree() : *owner_;
    return JsonValue(&(*t.value_)[static_cast<rapidjson::SizeType>(index_)], t.allocator_);
}

}  // namespace kv
