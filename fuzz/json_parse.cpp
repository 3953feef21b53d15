// Parses arbitrary text, reads every value through every getter and writes it back as text. The
// fast parser must take only texts the reference parser takes, into the same tree; every read of
// a document read in place must give what the same read gives on its built tree, before and after
// that build.
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/JsonDocument.h"
#include "engine/json/JsonParsers.h"
#include "engine/log/Log.h"

namespace {

// Every read in order (compared between the two ways of reading a document).
struct Sink {
    std::vector<uint64_t> reads;
    void operator()(uint64_t v) { reads.push_back(v); }
    void operator()(double d) {
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        (*this)(bits);
    }
};

void readAll(const kv::JsonValue& v, Sink& sink) {
    sink(uint64_t(v.asInt()) + uint64_t(v.asIntLenient()) + uint64_t(v.asInt64()) + v.asUint64());
    sink(v.asDouble());
    sink(uint64_t(v.asBool()) + v.asBoolLenient() + v.asString().size() + v.isInt());
    sink(uint64_t(v.isNull()) | uint64_t(v.isObject()) << 1 | uint64_t(v.isArray()) << 2 |
         uint64_t(v.isString()) << 3 | uint64_t(v.isBool()) << 4 | uint64_t(v.isNumber()) << 5 |
         uint64_t(v.isValid()) << 6);
    sink(std::hash<std::string_view>()(v.asStringView()));
    sink(uint64_t(v.size()));
    for (kv::JsonMember m : v.members()) {
        sink(uint64_t(v.getInt(m.name)) + uint64_t(v.getIntLenient(m.name)) +
             uint64_t(v.getInt64(m.name)) + v.getUint64(m.name));
        sink(double(v.getFloat(m.name)));
        sink(uint64_t(v.getBool(m.name)) + v.getStringView(m.name).size() +
             v.getObject(m.name).isValid() + v.getArray(m.name).isValid() + v.has(m.name));
        sink(std::hash<std::string_view>()(m.name));
        readAll(m.value, sink);
    }
    for (size_t i = 0; i < (v.isArray() ? v.size() : 0); ++i) {
        sink(uint64_t(v.intAt(i)) + uint64_t(v.intLenientAt(i)) + uint64_t(v.int64At(i)));
        sink(v.doubleAt(i));
        sink(uint64_t(v.boolAt(i)) + v.stringAt(i).size() + v.objectAt(i).isValid() +
             v.arrayAt(i).isValid());
        readAll(v.at(i), sink);
    }
    for (const kv::JsonValue e : v.elements()) sink(uint64_t(e.size()) + e.isString());
    // Backwards too (indexes of large arrays take any order).
    for (size_t i = v.isArray() ? v.size() : 0; i-- > 0;) sink(uint64_t(v.at(i).isValid()));
    sink(uint64_t(v.memberNames().size()));
    sink(uint64_t(v.at(v.size()).isValid()) + v.has("") + v.get("a").isValid());
}

bool closeDoubles(double x, double y) {
    if (x == y) return true;
    const double scale = std::max(std::fabs(x), std::fabs(y));
    // The reference parser's doubles can be an ulp or so off, more among the subnormals.
    return scale < 1e-290 || std::fabs(x - y) <= 1e-12 * scale;
}

// Same kinds in the same order: names, strings and integers exactly, doubles closely.
bool sameTree(const rapidjson::Value& a, const rapidjson::Value& b) {
    if (a.GetType() != b.GetType()) return false;
    if (a.IsObject()) {
        if (a.MemberCount() != b.MemberCount()) return false;
        for (auto m = a.MemberBegin(), n = b.MemberBegin(); m != a.MemberEnd(); ++m, ++n)
            if (!sameTree(m->name, n->name) || !sameTree(m->value, n->value)) return false;
        return true;
    }
    if (a.IsArray()) {
        if (a.Size() != b.Size()) return false;
        for (rapidjson::SizeType i = 0; i < a.Size(); ++i)
            if (!sameTree(a[i], b[i])) return false;
        return true;
    }
    if (a.IsString())
        return a.GetStringLength() == b.GetStringLength() &&
               std::memcmp(a.GetString(), b.GetString(), a.GetStringLength()) == 0;
    if (a.IsNumber()) {
        if (a.IsDouble() || b.IsDouble())
            return a.IsDouble() && b.IsDouble() && closeDoubles(a.GetDouble(), b.GetDouble());
        if (a.IsInt64() != b.IsInt64() || a.IsUint64() != b.IsUint64()) return false;
        return a.IsInt64() ? a.GetInt64() == b.GetInt64() : a.GetUint64() == b.GetUint64();
    }
    return true;  // null, true, false: the type says all
}

void compareParsers(std::string_view text) {
    rapidjson::Document fast;
    rapidjson::Document reference;
    std::string error;
    const bool tookFast = kv::json::parseFast(text, fast);
    const bool tookReference = kv::json::parseReference(text, reference, error);
    if (!tookFast) return;  // the reference parser decides alone
    // The reference refuses some valid numbers as too big: zeros with large exponents, and
    // doubles next to the largest that it rounds to infinity.
    if (!tookReference &&
        (error.rfind("Number too big", 0) == 0 || error.rfind("number too big", 0) == 0))
        return;
    if (!tookReference || !sameTree(fast, reference)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (kv::setLogEcho(false), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    compareParsers(text);
    kv::JsonDocument doc = kv::JsonDocument::parse(text);
    if (!doc.isValid()) return 0;
    Sink inPlace;
    readAll(doc, inPlace);
    const std::string inPlaceText = doc.toString();
    if (kv::JsonDocument(doc).toString() != inPlaceText) std::abort();  // copied from the tape
    // The same document built (as raw() does before handing out a tree node), read again: the
    // views of the first walk now stand for tree nodes.
    if (!doc.raw()) std::abort();
    Sink built;
    readAll(doc, built);
    if (built.reads != inPlace.reads || doc.toString() != inPlaceText) std::abort();
    // A second parse built before any read.
    kv::JsonDocument fresh = kv::JsonDocument::parse(text);
    (void)fresh.allocator();
    Sink freshReads;
    readAll(fresh, freshReads);
    if (freshReads.reads != inPlace.reads || fresh.toString() != inPlaceText) std::abort();

    // What was written must parse again into the same shape, and a copy must write the same.
    std::string written = doc.toString();
    kv::JsonDocument again = kv::JsonDocument::parse(written);
    if (!again.isValid() || again.size() != doc.size()) std::abort();
    if (kv::JsonDocument(doc).toString() != written) std::abort();
    return 0;
}
