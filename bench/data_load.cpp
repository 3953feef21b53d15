// Loading every table from a generated data set of about 20 MB (the sample rows repeated with
// fresh keys), against a bare line-and-tab split of the same bytes with memchr. The *Sized pair
// does the same for 5, 10 and 20 MB: the load should grow linearly with the bytes.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "Classes/data/GameDataMgr.h"
#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"

// The replacement allocator below is malloc and free underneath; GCC's pairing check cannot
// see that through the replaced operators.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// Heap bytes in use, counted only while BM_LoadMemory measures (so the timed loads run on the
// plain allocator path).
namespace {
bool g_counting = false;
long long g_heapNow = 0;
long long g_heapPeak = 0;
}  // namespace

namespace {

void* countedAlloc(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    if (g_counting) {
        g_heapNow += static_cast<long long>(malloc_usable_size(p));
        if (g_heapNow > g_heapPeak) g_heapPeak = g_heapNow;
    }
    return p;
}

void countedFree(void* p) noexcept {
    if (!p) return;
    if (g_counting) g_heapNow -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}

}  // namespace

void* operator new(size_t n) {
    return countedAlloc(n);
}
void* operator new[](size_t n) {
    return countedAlloc(n);
}
void operator delete(void* p) noexcept {
    countedFree(p);
}
void operator delete[](void* p) noexcept {
    countedFree(p);
}
void operator delete(void* p, size_t) noexcept {
    countedFree(p);
}
void operator delete[](void* p, size_t) noexcept {
    countedFree(p);
}

namespace {

constexpr size_t kTargetBytes = 20u << 20;

struct STableFile {
    std::string name;     // as registered, e.g. "local/localtext.dat"
    std::string content;  // the generated file
};

bool isTextKeyed(const std::string& name) {
    return name == "local/localtext.dat" || name == "local/resource.dat" ||
           name == "activities.dat" || name == "multilanguage.dat";
}

// One sample table grown to about `target` bytes: its data rows repeated with col 0 made unique.
std::string grow(const std::string& name, const std::string& sample, size_t target) {
    size_t headerEnd = sample.find('\n', sample.find('\n') + 1) + 1;
    std::vector<std::string> rows;
    for (size_t pos = headerEnd; pos < sample.size();) {
        size_t nl = sample.find('\n', pos);
        if (nl == std::string::npos) nl = sample.size();
        if (nl > pos) rows.push_back(sample.substr(pos, nl - pos));
        pos = nl + 1;
    }
    std::string out = sample.substr(0, headerEnd);
    out.reserve(target + 4096);
    for (size_t i = 0; out.size() < target && !rows.empty(); ++i) {
        const std::string& row = rows[i % rows.size()];
        size_t tab = row.find('\t');
        std::string rest = tab == std::string::npos ? "" : row.substr(tab);
        std::string key = isTextKeyed(name) ? row.substr(0, tab) + "_" + std::to_string(i)
                                            : std::to_string(100000 + i);
        out += key + rest + "\n";
    }
    return out;
}

const std::vector<STableFile>& dataSetOf(size_t targetBytes) {
    static std::map<size_t, std::vector<STableFile>> sets;
    auto found = sets.find(targetBytes);
    if (found != sets.end()) return found->second;
    return sets[targetBytes] = [targetBytes] {
        std::vector<std::string> names = {"multilanguage.dat"};
        CGameDataMgr registry;
        registry.RegistrationData();
        registry.ForEachTable([&](const std::string& file, const IBaseData&) {
            if (registry.FindTable(file)) names.push_back(file);
        });
        std::vector<STableFile> out;
        for (const auto& name : names) {
            auto bytes = kv::FileSystem::readFile(KV_SOURCE_DIR "/content/data/" + name);
            std::string sample = bytes ? std::string(bytes->begin(), bytes->end()) : "";
            out.push_back({name, grow(name, sample, targetBytes / names.size())});
        }
        return out;
    }();
}

const std::vector<STableFile>& dataSet() {
    return dataSetOf(kTargetBytes);
}

size_t bytesOf(const std::vector<STableFile>& files) {
    size_t n = 0;
    for (const auto& f : files) n += f.content.size();
    return n;
}

size_t dataSetBytes() {
    return bytesOf(dataSet());
}

// The baseline: find every line and every cell, and nothing more.
size_t bareSplit(const std::string& text) {
    size_t cells = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', end - p));
        const char* lineEnd = nl ? nl : end;
        for (const char* c = p;;) {
            ++cells;
            const char* tab = static_cast<const char*>(std::memchr(c, '\t', lineEnd - c));
            if (!tab) break;
            c = tab + 1;
        }
        p = lineEnd + 1;
    }
    return cells;
}

size_t splitAll(const std::vector<STableFile>& files = dataSet()) {
    size_t cells = 0;
    for (const auto& f : files) cells += bareSplit(f.content);
    return cells;
}

// Every table of the data set: the registered ones in a manager, the multilanguage table
// (which the manager reads from a fixed path) beside it.
struct SLoaded {
    SLoaded() { mgr.RegistrationData(); }
    CGameDataMgr mgr;
    SmultiLanguageCfgContainer multiLanguage;
};

void loadAll(SLoaded& into, const std::vector<STableFile>& files = dataSet()) {
    into.multiLanguage.InitData(files[0].content);
    for (size_t i = 1; i < files.size(); ++i)
        into.mgr.FindTable(files[i].name)->InitData(files[i].content);
}

template <class Fn>
double secondsOf(Fn fn) {
    auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_BareSplit(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(splitAll());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * dataSetBytes()));
    state.counters["MB"] = static_cast<double>(dataSetBytes()) / (1 << 20);
}

void BM_ParseAllTables(benchmark::State& state) {
    kv::setLogEcho(false);
    for (auto _ : state) {
        state.PauseTiming();
        auto* set = new SLoaded;
        state.ResumeTiming();
        loadAll(*set);
        state.PauseTiming();
        delete set;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * dataSetBytes()));

    // The baseline in the same run, each the best of seven, for the ratio of throughputs.
    double split = 1e9, parse = 1e9;
    for (int i = 0; i < 7; ++i) {
        split = std::min(split, secondsOf([] { benchmark::DoNotOptimize(splitAll()); }));
        SLoaded set;
        parse = std::min(parse, secondsOf([&] { loadAll(set); }));
    }
    state.counters["vs_split"] = split / parse;
}

// Load and split against the size of the data set (Arg: MB).
void BM_ParseAllTablesSized(benchmark::State& state) {
    kv::setLogEcho(false);
    const auto& files = dataSetOf(static_cast<size_t>(state.range(0)) << 20);
    for (auto _ : state) {
        state.PauseTiming();
        auto* set = new SLoaded;
        state.ResumeTiming();
        loadAll(*set, files);
        state.PauseTiming();
        delete set;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytesOf(files)));
}

void BM_BareSplitSized(benchmark::State& state) {
    const auto& files = dataSetOf(static_cast<size_t>(state.range(0)) << 20);
    for (auto _ : state) benchmark::DoNotOptimize(splitAll(files));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytesOf(files)));
}

// Heap of one load: the peak while loading and what the manager keeps.
void BM_LoadMemory(benchmark::State& state) {
    kv::setLogEcho(false);
    long long peak = 0, kept = 0;
    for (auto _ : state) {
        g_heapNow = g_heapPeak = 0;
        g_counting = true;
        {
            SLoaded set;
            loadAll(set);
            kept = g_heapNow;
        }
        peak = g_heapPeak;
        g_counting = false;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * dataSetBytes()));
    state.counters["heap_peak_MB"] = static_cast<double>(peak) / (1 << 20);
    state.counters["heap_kept_MB"] = static_cast<double>(kept) / (1 << 20);
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    state.counters["maxrss_MB"] = static_cast<double>(ru.ru_maxrss) / 1024;
}

// The game's path: the manager reads every file through the file search and loads it.
void BM_ManagerLoadFromDisk(benchmark::State& state) {
    kv::setLogEcho(false);
    const std::string root =
        (std::filesystem::temp_directory_path() / "kv-bench-data").string() + "/";
    for (const auto& f : dataSet()) {
        std::string path = root + "data/" + f.name;
        kv::FileSystem::createDirectories(std::filesystem::path(path).parent_path().string());
        kv::FileSystem::writeFileAtomic(path, f.content.data(), f.content.size());
    }
    kv::FileSystem::instance().setSearchPaths({root});
    for (auto _ : state) {
        CGameDataMgr::purge();
        benchmark::DoNotOptimize(CGameDataMgr::GetInst()->GetRoleData(100001));
    }
    CGameDataMgr::purge();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * dataSetBytes()));
    std::filesystem::remove_all(root);
}

}  // namespace

BENCHMARK(BM_BareSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAllTables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManagerLoadFromDisk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAllTablesSized)
    ->ArgName("mb")
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSplitSized)
    ->ArgName("mb")
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMemory)->Unit(benchmark::kMillisecond)->Iterations(2);
