// Loads a word file and masks a text with it. Input: the word file's content, a NUL byte, then
// the text (no NUL: the whole input is both).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Classes/chat/WordFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string_view words = input.substr(0, split);
    const std::string_view text = split == std::string_view::npos ? input : input.substr(split + 1);

    WordFilter filter;
    filter.AddFileContent(words);
    const int first = filter.Check(text);
    std::string masked(text);
    filter.CheckAndModifystring(masked, '\x01');
    // Masking never changes the length, and a text without a match is left untouched.
    if (masked.size() != text.size()) std::abort();
    if (first < 0 && masked != text) std::abort();
    if (first >= 0 && (static_cast<size_t>(first) + 1 >= text.size() || masked[first] != '\x01'))
        std::abort();
    return 0;
}
