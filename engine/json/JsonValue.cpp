#include "engine/json/JsonValue.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <limits>

#include "engine/json/JsonNumbers.h"
#include "engine/log/Log.h"

namespace kv {

namespace {

// Never hand a null pointer to the copy routines, even for empty texts.
const char* safeData(std::string_view s) {
    return s.empty() ? "" : s.data();
}

bool fitsSize(std::string_view s) {
    return s.size() <= std::numeric_limits<rapidjson::SizeType>::max();
}

}  // namespace

bool JsonValue::isNull() const {
    return value_ && value_->IsNull();
}
bool JsonValue::isObject() const {
    return value_ && value_->IsObject();
}
bool JsonValue::isArray() const {
    return value_ && value_->IsArray();
}
bool JsonValue::isString() const {
    return value_ && value_->IsString();
}
bool JsonValue::isBool() const {
    return value_ && value_->IsBool();
}
bool JsonValue::isNumber() const {
    return value_ && value_->IsNumber();
}
bool JsonValue::isInt() const {
    int out;
    return value_ && value_->IsNumber() && json::toInt(*value_, out) &&
           (!value_->IsDouble() || std::trunc(value_->GetDouble()) == value_->GetDouble());
}

rapidjson::Value* JsonValue::find(std::string_view key) const {
    if (!value_ || !value_->IsObject() || !fitsSize(key)) return nullptr;
    rapidjson::Value name(rapidjson::StringRef(safeData(key), key.size()));
    auto it = value_->FindMember(name);
    return it == value_->MemberEnd() ? nullptr : &it->value;
}

rapidjson::Value* JsonValue::element(size_t index) const {
    if (!value_ || !value_->IsArray() || index >= value_->Size()) return nullptr;
    return &(*value_)[static_cast<rapidjson::SizeType>(index)];
}

bool JsonValue::has(std::string_view key) const {
    return find(key) != nullptr;
}
JsonValue JsonValue::get(std::string_view key) const {
    rapidjson::Value* v = find(key);
    return v ? JsonValue(v, allocator_) : JsonValue();
}

// Member and element getters share the conversions of the as*() readers.
int JsonValue::getInt(std::string_view key, int def) const {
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

std::vector<std::string> JsonValue::memberNames() const {
    std::vector<std::string> names;
    if (!isObject()) return names;
    names.reserve(value_->MemberCount());
    for (auto it = value_->MemberBegin(); it != value_->MemberEnd(); ++it)
        names.emplace_back(it->name.GetString(), it->name.GetStringLength());
    return names;
}

size_t JsonValue::size() const {
    if (isArray()) return value_->Size();
    if (isObject()) return value_->MemberCount();
    return 0;
}

JsonValue JsonValue::at(size_t index) const {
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
    return value_ && json::toInt(*value_, out) ? out : def;
}
int JsonValue::asIntLenient(int def) const {
    if (value_ && value_->IsString())
        return json::leadingInt(value_->GetString(), value_->GetStringLength());
    return asInt(def);
}
int64_t JsonValue::asInt64(int64_t def) const {
    int64_t out;
    return value_ && json::toInt64(*value_, out) ? out : def;
}
uint64_t JsonValue::asUint64(uint64_t def) const {
    uint64_t out;
    return value_ && json::toUint64(*value_, out) ? out : def;
}
double JsonValue::asDouble(double def) const {
    return value_ && value_->IsNumber() ? value_->GetDouble() : def;
}
bool JsonValue::asBool(bool def) const {
    return value_ && value_->IsBool() ? value_->GetBool() : def;
}
bool JsonValue::asBoolLenient(bool def) const {
    if (value_ && value_->IsNumber()) return value_->GetDouble() != 0.0;
    return asBool(def);
}
std::string JsonValue::asString(std::string_view def) const {
    return std::string(asStringView(def));
}
std::string_view JsonValue::asStringView(std::string_view def) const {
    if (!value_ || !value_->IsString()) return def;
    return std::string_view(value_->GetString(), value_->GetStringLength());
}

std::string JsonValue::toString() const {
    if (!value_) return "";
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    if (!value_->Accept(writer)) {
        log("json: value could not be written as text");
        return "";
    }
    return std::string(buffer.GetString(), buffer.GetSize());
}

rapidjson::Value* JsonValue::addMember(std::string_view key) {
    if (!value_ || !allocator_ || !value_->IsObject() || !fitsSize(key)) return nullptr;
    if (rapidjson::Value* existing = find(key)) return existing;
    rapidjson::Value name(safeData(key), static_cast<rapidjson::SizeType>(key.size()), *allocator_);
    value_->AddMember(name, rapidjson::Value(), *allocator_);
    return &(value_->MemberEnd() - 1)->value;
}

rapidjson::Value* JsonValue::addElement() {
    if (!value_ || !allocator_ || !value_->IsArray()) return nullptr;
    value_->PushBack(rapidjson::Value(), *allocator_);
    return &(*value_)[value_->Size() - 1];
}

namespace {

void store(rapidjson::Value& target, double v) {
    if (std::isfinite(v))
        target.SetDouble(v);
    else
        target.SetNull();
}

}  // namespace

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
bool JsonValue::setValue(std::string_view key, const JsonValue& v) {
    if (!v.value_ || !isObject() || !allocator_) return false;
    // Copy first: v may live inside this object, whose storage the insertion can move.
    rapidjson::Value copy(*v.value_, *allocator_);
    rapidjson::Value* t = addMember(key);
    if (t) *t = copy;  // rapidjson assignment moves
    return t;
}
bool JsonValue::remove(std::string_view key) {
    if (!isObject() || !fitsSize(key)) return false;
    rapidjson::Value name(rapidjson::StringRef(safeData(key), key.size()));
    bool removed = false;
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
    if (!fitsSize(v)) return false;
    rapidjson::Value* t = addElement();
    if (t) t->SetString(safeData(v), static_cast<rapidjson::SizeType>(v.size()), *allocator_);
    return t;
}
bool JsonValue::appendNull() {
    return addElement() != nullptr;
}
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
bool JsonValue::appendValue(const JsonValue& v) {
    if (!v.value_ || !isArray() || !allocator_) return false;
    rapidjson::Value copy(*v.value_, *allocator_);
    rapidjson::Value* t = addElement();
    if (t) *t = copy;
    return t;
}
void JsonValue::clear() {
    if (isObject())
        value_->RemoveAllMembers();
    else if (isArray())
        value_->Clear();
}

JsonMember JsonMembers::iterator::operator*() const {
    auto it = owner_->raw()->MemberBegin() + static_cast<rapidjson::SizeType>(index_);
    JsonMember m;
    m.name = std::string_view(it->name.GetString(), it->name.GetStringLength());
    m.value = JsonValue(&it->value, owner_->allocator());
    return m;
}

}  // namespace kv
