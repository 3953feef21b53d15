// Masking a chat line with the sensitive-word trie against a textbook multi-pattern matcher:
// an Aho-Corasick automaton over the same dictionary, one pass over the line.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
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

// The baseline. A full transition table (states x byte classes) built from the goto and fail
// links, and per state the longest word ending there: masking that one masks every shorter word
// ending at the same byte. ASCII capitals are folded while matching, as the filter does.
class AhoCorasick {
public:
    explicit AhoCorasick(const std::vector<std::string>& words) {
        classOf_.fill(0);
        for (const std::string& w : words)
            for (unsigned char b : w)
                if (!classOf_[b]) classOf_[b] = static_cast<uint8_t>(++classes_);
        ++classes_;  // class 0: bytes of no word
        for (int b = 'A'; b <= 'Z'; ++b) classOf_[b] = classOf_[b - 'A' + 'a'];
        addState(0);
        for (const std::string& w : words) {
            int s = 0;
            for (unsigned char b : w) {
                const size_t at = static_cast<size_t>(s) * classes_ + classOf_[b];
                if (next_[at] == 0) {
                    const int t = addState(depth_[s] + 1);  // may move next_
                    next_[at] = t;
                }
                s = next_[at];
            }
            if (!w.empty()) longest_[s] = depth_[s];
        }
        // Breadth first: a state's fail link is shallower, so complete before it is needed.
        std::vector<int> fail(depth_.size(), 0), queue;
        for (int c = 0; c < classes_; ++c)
            if (int t = next_[c]) queue.push_back(t);
        for (size_t q = 0; q < queue.size(); ++q) {
            const int s = queue[q];
            longest_[s] = std::max(longest_[s], longest_[fail[s]]);
            for (int c = 0; c < classes_; ++c) {
                int& t = next_[s * classes_ + c];
                const int viaFail = next_[fail[s] * classes_ + c];
                if (t == 0) {
                    t = viaFail;
                } else {
                    fail[t] = viaFail;
                    queue.push_back(t);
                }
            }
        }
    }

    void mask(std::string& text, char c) const {
        int s = 0;
        for (size_t j = 0; j < text.size(); ++j) {
            s = next_[s * classes_ + classOf_[static_cast<unsigned char>(text[j])]];
            if (const int len = longest_[s]) std::memset(&text[j + 1 - len], c, len);
        }
    }

private:
    int addState(int depth) {
        depth_.push_back(depth);
        longest_.push_back(0);
        next_.resize(next_.size() + classes_, 0);
        return static_cast<int>(depth_.size()) - 1;
    }

    std::array<uint8_t, 256> classOf_{};
    int classes_ = 0;
    std::vector<int> next_;  // states x classes; 0 is the root (and "no edge" while building)
    std::vector<int> depth_;
    std::vector<int> longest_;
};

void BM_AhoCorasickMask(benchmark::State& state) {
    const auto words = makeWords();
    const std::string line = makeLine(words);
    const AhoCorasick matcher(words);
    // Both sides must mask the same bytes, or the pair compares different work.
    std::string expected = line, got = line;
    WordFilter filter;
    filter.AddWords(words);
    filter.CheckAndModifystring(expected, '*');
    matcher.mask(got, '*');
    if (got != expected || got == line) {
        state.SkipWithError("the baseline masks other bytes than the filter");
        return;
    }
    for (auto _ : state) {
        std::string text = line;
        matcher.mask(text, '*');
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_AhoCorasickMask);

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
