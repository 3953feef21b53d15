// Parse speed of kv::JsonDocument against a plain RapidJSON DOM parse of the same text.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <string>

#include "engine/json/JsonDocument.h"

namespace {

// About 1 MB shaped like a login answer: objects keyed by ids, arrays of numbers and texts.
std::string makeLoginAnswer() {
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xffff;
    };
    std::string s = R"({"code":0,"server_time":1718000000,"data":{"user":{"uid":10086,)"
                    R"("name":"player","level":63,"vip":4,"cash":12000,"gold":987654},"role":{)";
    for (int i = 0; i < 3000; ++i) {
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
    for (int i = 0; i < 3000; ++i) {
        if (i) s += ',';
        s += "\"" + std::to_string(20000 + i) + "\":" + std::to_string(next());
    }
    s += R"(}},"rounds":[)";
    for (int i = 0; i < 8000; ++i) {
        if (i) s += ',';
        s += "{\"atk\":" + std::to_string(next() % 9) + ",\"def\":[" + std::to_string(next() % 9) +
             "," + std::to_string(next() % 9) + "],\"hurt\":" + std::to_string(next()) +
             ",\"text\":\"round " + std::to_string(i) + "\"}";
    }
    s += "]}}";
    return s;
}

const std::string& answer() {
    static const std::string text = makeLoginAnswer();
    return text;
}

void BM_RapidJsonDom(benchmark::State& state) {
    const std::string& text = answer();
    for (auto _ : state) {
        rapidjson::Document doc;
        doc.Parse(text.c_str());
        if (doc.HasParseError()) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc.MemberCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.SetLabel(std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_RapidJsonDom)->Unit(benchmark::kMicrosecond);

void BM_KvJsonDocument(benchmark::State& state) {
    const std::string& text = answer();
    for (auto _ : state) {
        kv::JsonDocument doc = kv::JsonDocument::parse(text);
        if (!doc.isObject()) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.SetLabel(std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_KvJsonDocument)->Unit(benchmark::kMicrosecond);

}  // namespace
