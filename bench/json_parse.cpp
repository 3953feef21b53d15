// Parse speed of kv::JsonDocument against simdjson's DOM (the peer) on the same text, from a
// quarter of a megabyte to four. RapidJSON's own DOM is measured beside them for reference.
// Pairs: BM_KvJsonDocument/<KiB> against BM_SimdjsonDom/<KiB>.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <simdjson.h>

#include <cstdint>
#include <map>
#include <string>

#include "engine/json/JsonDocument.h"

namespace {

// Shaped like a login answer: objects keyed by ids, arrays of numbers and texts. At scale 1 it
// is about 1 MB; the parts grow with the scale.
std::string makeLoginAnswer(double scale) {
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xffff;
    };
    const int heroes = static_cast<int>(3000 * scale);
    const int materials = static_cast<int>(3000 * scale);
    const int rounds = static_cast<int>(8000 * scale);
    std::string s = R"({"code":0,"server_time":1718000000,"data":{"user":{"uid":10086,)"
                    R"("name":"player","level":63,"vip":4,"cash":12000,"gold":987654},"role":{)";
    for (int i = 0; i < heroes; ++i) {
        if (i) s += ',';
        int id = 1000 + i;
        s += "\"" + std::to_string(id) + "\":{\"id\":" + std::to_string(id) +
             ",\"level\":" + std::to_string(next() % 100) +
             ",\"exp\":" + std::to_string(next() * 37) +
             ",\"fight_force\":" + std::to_string(next() * 11) + ",\"name\":\"hero_" +
             std::to_string(next()) + "\",\"rate\":" + std::to_string(next() % 1000) + "." +
             std::to_string(next() % 100) + ",\"skills\":[" + std::to_string(next()) + "," +
             std::to_string(next()) + "," + std::to_string(next()) + "],\"equip\":[\"e" +
             std::to_string(next()) + "\",\"e" + std::to_string(next()) +
             "\"],\"awake\":" + (next() % 2 ? "true" : "false") + "}";
    }
    s += R"(},"inventory":{"material":{)";
    for (int i = 0; i < materials; ++i) {
        if (i) s += ',';
        s += "\"" + std::to_string(20000 + i) + "\":" + std::to_string(next());
    }
    s += R"(}},"rounds":[)";
    for (int i = 0; i < rounds; ++i) {
        if (i) s += ',';
        s += "{\"atk\":" + std::to_string(next() % 9) + ",\"def\":[" + std::to_string(next() % 9) +
             "," + std::to_string(next() % 9) + "],\"hurt\":" + std::to_string(next()) +
             ",\"text\":\"round " + std::to_string(i) + "\"}";
    }
    s += "]}}";
    return s;
}

// The text for a size in KiB (1024 is the 1 MB figure).
const std::string& answer(int64_t kib) {
    static std::map<int64_t, std::string> texts;
    auto it = texts.find(kib);
    // Scale 1 makes 959 KiB.
    if (it == texts.end()) it = texts.emplace(kib, makeLoginAnswer(kib / 959.0)).first;
    return it->second;
}

void label(benchmark::State& state, const std::string& text) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.SetLabel(std::to_string(text.size()) + " bytes");
    state.counters["MB"] = static_cast<double>(text.size()) / (1 << 20);
}

void BM_KvJsonDocument(benchmark::State& state) {
    const std::string& text = answer(state.range(0));
    for (auto _ : state) {
        kv::JsonDocument doc = kv::JsonDocument::parse(text);
        if (!doc.isObject()) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc.size());
    }
    label(state, text);
}

// The peer at its best: one parser kept across parses (its buffers stay allocated) and the text
// already in a padded buffer, so nothing is copied first.
void BM_SimdjsonDom(benchmark::State& state) {
    const std::string& text = answer(state.range(0));
    simdjson::padded_string padded(text);
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(padded).get(root) != simdjson::SUCCESS || !root.is_object())
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
    }
    label(state, text);
}

void BM_RapidJsonDom(benchmark::State& state) {
    const std::string& text = answer(state.range(0));
    for (auto _ : state) {
        rapidjson::Document doc;
        doc.Parse(text.data(), text.size());
        if (doc.HasParseError()) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc.MemberCount());
    }
    label(state, text);
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int64_t kib : {256, 512, 1024, 2048, 4096}) b->Arg(kib);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_KvJsonDocument)->Apply(sizes);
BENCHMARK(BM_SimdjsonDom)->Apply(sizes);
BENCHMARK(BM_RapidJsonDom)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace
