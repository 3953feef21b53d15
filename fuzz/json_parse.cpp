// Parses arbitrary text, reads every value through every getter and writes it back as text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/json/JsonDocument.h"
#include "engine/log/Log.h"

namespace {

// Keeps the reads from being optimised away.
struct Sink {
    uint64_t acc = 0;
    void operator()(uint64_t v) { acc = acc * 31 + v; }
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
    for (kv::JsonMember m : v.members()) {
        sink(uint64_t(v.getInt(m.name)) + uint64_t(v.getIntLenient(m.name)) +
             uint64_t(v.getInt64(m.name)) + v.getUint64(m.name));
        sink(double(v.getFloat(m.name)));
        sink(uint64_t(v.getBool(m.name)) + v.getStringView(m.name).size() +
             v.getObject(m.name).isValid() + v.getArray(m.name).isValid() + v.has(m.name));
        readAll(m.value, sink);
    }
    for (size_t i = 0; i < (v.isArray() ? v.size() : 0); ++i) {
        sink(uint64_t(v.intAt(i)) + uint64_t(v.intLenientAt(i)) + uint64_t(v.int64At(i)));
        sink(v.doubleAt(i));
        sink(uint64_t(v.boolAt(i)) + v.stringAt(i).size() + v.objectAt(i).isValid() +
             v.arrayAt(i).isValid());
        readAll(v.at(i), sink);
    }
    sink(uint64_t(v.memberNames().size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (kv::setLogEcho(false), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    kv::JsonDocument doc = kv::JsonDocument::parse(text);
    if (!doc.isValid()) return 0;
    Sink sink;
    readAll(doc, sink);
    volatile uint64_t keep = sink.acc;
    (void)keep;

    // What was written must parse again into the same shape, and a copy must write the same.
    std::string written = doc.toString();
    kv::JsonDocument again = kv::JsonDocument::parse(written);
    if (!again.isValid() || again.size() != doc.size()) std::abort();
    if (kv::JsonDocument(doc).toString() != written) std::abort();
    return 0;
}
