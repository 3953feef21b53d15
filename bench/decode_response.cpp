// Decoding a compressed server answer of about 1 MB of JSON: CMessageMgr::decodeResponse
// against the same steps done directly (outer parse, base64 decode, zlib inflate into a fixed
// buffer, payload parse). The direct path parses the way kv::JsonDocument does, with simdjson's
// DOM (one parser kept across parses, the text copied into its padded buffer), but builds no
// tree of its own: the difference is the decoder's own cost and the document's tree.
#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <zlib.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Classes/net/CMessageMgr.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/crypto/Base64.h"

namespace {

// Shaped like a login answer: heroes keyed by id, item counts, a battle report.
std::string makePayload() {
    uint32_t seed = 777;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xffff;
    };
    std::string s = R"({"code":0,"serverTime":1718000000,"have_gift":1,"user":{"role":{)";
    for (int i = 0; i < 3000; ++i) {
        if (i) s += ',';
        int id = 1000 + i;
        s += "\"" + std::to_string(id) + "\":{\"id\":" + std::to_string(id) +
             ",\"level\":" + std::to_string(next() % 100) +
             ",\"exp\":" + std::to_string(next() * 37) + ",\"name\":\"hero_" +
             std::to_string(next()) + "\",\"skills\":[" + std::to_string(next()) + "," +
             std::to_string(next()) + "],\"awake\":" + (next() % 2 ? "true" : "false") + "}";
    }
    s += R"(},"material":{)";
    for (int i = 0; i < 3000; ++i) {
        if (i) s += ',';
        s += "\"" + std::to_string(20000 + i) + "\":" + std::to_string(next());
    }
    s += R"(}},"battle":[)";
    for (int i = 0; i < 13000; ++i) {
        if (i) s += ',';
        s += "{\"atk\":" + std::to_string(next() % 9) + ",\"def\":[" + std::to_string(next() % 9) +
             "],\"hurt\":" + std::to_string(next()) + ",\"text\":\"round " + std::to_string(i) +
             "\"}";
    }
    s += "]}";
    return s;
}

struct Fixture {
    std::string payload = makePayload();
    std::string body;
    Fixture() {
        uLongf size = compressBound(payload.size());
        std::string packed(size, '\0');
        compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                  reinterpret_cast<const Bytef*>(payload.data()), payload.size(), 6);
        packed.resize(size);
        body = "{\"resp\":\"" + kv::base64Encode(packed) + "\"}";
    }
};

const Fixture& fixture() {
    static const Fixture f;
    return f;
}

void label(benchmark::State& state) {
    const Fixture& f = fixture();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.payload.size()));
    state.SetLabel(std::to_string(f.payload.size()) + " bytes JSON, " +
                   std::to_string(f.body.size()) + " bytes body");
}

void BM_Direct(benchmark::State& state) {
    const Fixture& f = fixture();
    std::unique_ptr<char[]> buffer(new char[CMessageMgr::kInflateBufferSize]);
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element outer;
        std::string_view resp;  // valid until the parser's next parse
        if (parser.parse(f.body.data(), f.body.size(), true).get(outer) ||
            outer["resp"].get(resp)) {
            state.SkipWithError("outer parse failed");
            break;
        }
        auto packed = kv::base64Decode(resp);
        uLongf size = CMessageMgr::kInflateBufferSize;
        if (!packed ||
            uncompress(reinterpret_cast<Bytef*>(buffer.get()), &size,
                       reinterpret_cast<const Bytef*>(packed->data()), packed->size()) != Z_OK) {
            state.SkipWithError("inflate failed");
            break;
        }
        simdjson::dom::element doc;
        if (parser.parse(buffer.get(), size, true).get(doc) || !doc.is_object())
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc);
    }
    label(state);
}
BENCHMARK(BM_Direct)->Unit(benchmark::kMicrosecond);

void BM_DecodeResponse(benchmark::State& state) {
    const Fixture& f = fixture();
    kv::RefPtr<CMessageMgr> mgr = CMessageMgr::GetNewInst(false);
    kv::AutoreleasePool::instance().drain();
    for (auto _ : state) {
        std::unique_ptr<kv::JsonDocument> doc = mgr->decodeResponse(f.body);
        if (doc->getInt("code", -1) != 0) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(doc->size());
    }
    label(state);
}
BENCHMARK(BM_DecodeResponse)->Unit(benchmark::kMicrosecond);

}  // namespace
