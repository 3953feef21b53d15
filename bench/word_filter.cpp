// Masking a chat line with the sensitive-word trie against the plain way: looking for every
// dictionary word in the folded line one after the other.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Classes/chat/WordFilter.h"

namespace {

// 3000 words of 3 to 8 letters, as a word file of that size would hold.
std::vector<std::string> makeWords() {
    uint32_t seed = 4711;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xffff;
    };
    std::vector<std::string> words;
    for (int i = 0; i < 3000; ++i) {
        std::string w;
        const int len = 3 + next() % 6;
        for (int k = 0; k < len; ++k) w += static_cast<char>('a' + next() % 26);
        words.push_back(w);
    }
    return words;
}

// A 120-byte chat line with two of the words in it.
std::string makeLine(const std::vector<std::string>& words) {
    std::string line = "Meet me at the western gate after the battle, bring " + words[17] +
                       " and the SCOUTS, we ride at dawn " + words[2999] + " towards the river";
    line.resize(120, '.');
    return line;
}

void BM_TrieMask(benchmark::State& state) {
    const auto words = makeWords();
    WordFilter filter;
    filter.AddWords(words);
    const std::string line = makeLine(words);
    for (auto _ : state) {
        std::string text = line;
        filter.CheckAndModifystring(text, '*');
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_TrieMask);

// The baseline: fold once, then find every word.
void BM_PlainSearchMask(benchmark::State& state) {
    const auto words = makeWords();
    const std::string line = makeLine(words);
    for (auto _ : state) {
        std::string text = line;
        std::string folded = text;
        for (char& c : folded) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        for (const std::string& w : words) {
            for (size_t at = folded.find(w); at != std::string::npos; at = folded.find(w, at + 1))
                std::memset(&text[at], '*', w.size());
        }
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_PlainSearchMask);

void BM_LoadWordFile(benchmark::State& state) {
    std::string file;
    for (const std::string& w : makeWords()) file += w + "\n";
    for (auto _ : state) {
        WordFilter filter;
        benchmark::DoNotOptimize(filter.AddFileContent(file));
    }
}
BENCHMARK(BM_LoadWordFile);

}  // namespace
