// Loading a screen's images reads headers only; decoding waits for the renderer. This measures
// what that saves (header read against a full decode of the same file) and the cost of laying
// out a label.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/label/Font.h"
#include "engine/label/TextLayout.h"
#include "engine/label/Utf8.h"
#include "engine/texture/ImageHeader.h"
#include "engine/texture/Png.h"
#include "engine/texture/Texture2D.h"

namespace {

const std::string& samplePng() {
    static std::string path = [] {
        std::string p = (std::filesystem::temp_directory_path() / "kv_bench_512.png").string();
        std::vector<uint8_t> px(512 * 512 * 4);
        for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t((i * 7) ^ (i >> 9));
        kv::writePng(p, px.data(), 512, 512);
        return p;
    }();
    return path;
}

void BM_HeaderOnly(benchmark::State& state) {
    const std::string& p = samplePng();
    for (auto _ : state) benchmark::DoNotOptimize(kv::readImageHeader(p));
}
BENCHMARK(BM_HeaderOnly);

// Baseline: what loading would cost if it decoded.
void BM_FullDecode(benchmark::State& state) {
    const std::string& p = samplePng();
    for (auto _ : state) {
        kv::Texture2D* t = kv::Texture2D::createWithFile(p);
        benchmark::DoNotOptimize(t->pixels());
        kv::AutoreleasePool::instance().drain();
    }
}
BENCHMARK(BM_FullDecode);

void BM_LayoutWrappedLabel(benchmark::State& state) {
    auto font = kv::FontCache::instance().font(kv::FontCache::kFallbackFont);
    std::u32string text = kv::decodeUtf8(
        "Liu Bei, Guan Yu and Zhang Fei swore brotherhood in the peach garden and set out to "
        "restore the realm; the gold mine is occupied until the truce ends.");
    kv::TextLayoutParams p;
    p.fontSize = 20;
    p.width = 240;
    for (auto _ : state) benchmark::DoNotOptimize(kv::layoutText(text, font.get(), p));
}
BENCHMARK(BM_LayoutWrappedLabel);

}  // namespace
