/*
 * Finds listed words in a text with a tree of bytes, and can mask them. AddWord stores a word one
 * byte per level; scan walks a folded copy of the text down the tree from successive starts. Check
 * stops at the first word reported, while CheckAndModify overwrites every one. Folding is applied
 * to the text and not to the words, so words have to be added with their ASCII letters in lower
 * case to match.
 */
#include "Classes/chat/WordFilter.h"

#include <algorithm>
#include <cstring>

#include "engine/files/FileSystem.h"

namespace {

// Bytes of 0x80 and above, which make up the multi-byte UTF-8 characters, pass unchanged. The
// length stays the same too, so positions in the folded copy fit the original text.
uint8_t fold(uint8_t b) {
    return (b >= 'A' && b <= 'Z') ? static_cast<uint8_t>(b + ('a' - 'A')) : b;
}

std::string foldedCopy(const char* text, size_t length) {
    std::string out(text, length);
    for (char& ch : out) ch = static_cast<char>(fold(static_cast<uint8_t>(ch)));
    return out;
}

// The scan shared by Check and the masking: calls `onWord(i, j)` for every word found from
// start i ending at byte j; a false return ends the whole scan.
template <class OnWord>
void scan(const WordFilter::Filter& root, const std::string& folded, OnWord onWord) {
    const size_t n = folded.size();
    if (n < 2) return;
    for (size_t i = 0; i + 1 < n; ++i) {
        const WordFilter::Filter* level = &root;
        for (size_t j = i; j < n && level; ++j) {
            // The unsigned cast matches the way AddWord stores bytes; a plain char may be negative
            // from 0x80 up.
            const WordFilter::FilterNode* node = level->find(static_cast<uint8_t>(folded[j]));
            if (!node || node->flag == 0) break;
            // With the single word "ab", the text "abbb" is reported as bytes 0 to 1, 0 to 2 and 0
            // to 3, because b is looked up again at the same level.
            if (node->flag & WordFilter::kWordEnd) {
                if (!onWord(i, j)) return;
                // A word ends here: longer words go on below, otherwise the next bytes are
                // looked up at this same level again.
                if (node->flag & WordFilter::kContinues) level = node->child.get();
            } else {
                level = node->child.get();
            }
        }
    }
}

}  // namespace

const WordFilter::FilterNode* WordFilter::Filter::find(uint8_t byte) const {
    auto it = std::lower_bound(entries.begin(), entries.end(), byte,
                               [](const Entry& e, uint8_t b) { return e.byte < b; });
    return (it != entries.end() && it->byte == byte) ? &it->node : nullptr;
}

WordFilter::FilterNode& WordFilter::Filter::findOrAdd(uint8_t byte) {
    auto it = std::lower_bound(entries.begin(), entries.end(), byte,
                               [](const Entry& e, uint8_t b) { return e.byte < b; });
    // Inserting at the lower bound keeps the entries sorted, which both binary searches need. An
    // insertion can move the entries, so a returned reference holds only until the next one at
    // this level.
    if (it == entries.end() || it->byte != byte) it = entries.insert(it, Entry{byte, {}});
    return it->node;
}

WordFilter* WordFilter::GetInstance() {
    static WordFilter* filter = new WordFilter();
    return filter;
}

WordFilter::WordFilter() = default;

// Levels are taken off through a work list. Left to the unique_ptr members, destruction would nest
// once per byte of the longest word and could use up the stack.
WordFilter::~WordFilter() {
    std::vector<std::unique_ptr<Filter>> pending;
    auto detachChildren = [&pending](Filter& level) {
        for (Filter::Entry& e : level.entries) {
            if (e.node.child) pending.push_back(std::move(e.node.child));
        }
    };
    detachChildren(root_);
    while (!pending.empty()) {
        std::unique_ptr<Filter> level = std::move(pending.back());
        pending.pop_back();
        detachChildren(*level);
    }
}

size_t WordFilter::Addfile(const std::string& path) {
    const auto bytes = kv::FileSystem::instance().readBytes(path);
    if (!bytes || bytes->empty()) return 0;
    return AddFileContent(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

// A word is taken when its newline is found, so the last line needs one as well: "ab\ncd\n" gives
// two words. An empty line is counted but adds nothing to the tree.
size_t WordFilter::AddFileContent(std::string_view content) {
    size_t words = 0;
    size_t start = 0;
    for (size_t nl = content.find('\n'); nl != std::string_view::npos;
         nl = content.find('\n', start)) {
        AddWord(content.substr(start, nl - start));
        ++words;
        start = nl + 1;
    }
    return words;
}

void WordFilter::AddWords(const std::vector<std::string>& words) {
    for (const std::string& w : words) AddWord(w);
}

void WordFilter::AddWords(const std::set<std::string>& words) {
    for (const std::string& w : words) AddWord(w);
}

void WordFilter::AddWord(std::string_view word) {
    Filter* level = &root_;
    for (size_t k = 0; k < word.size(); ++k) {
        const size_t before = level->entries.size();
        FilterNode& node = level->findOrAdd(static_cast<uint8_t>(word[k]));
        // A grown entry list means findOrAdd made a node, so shared beginnings count once: "ab"
        // and then "ac" make three nodes.
        if (level->entries.size() != before) ++nodes_;
        if (k + 1 == word.size()) {
            // The flags add up: after "ab" and "abc", in either order, the node of b both ends a
            // word and leads on.
            node.flag |= kWordEnd;
            break;
        }
        node.flag |= kContinues;
        if (!node.child) node.child = std::make_unique<Filter>();
        level = node.child.get();
    }
}

int WordFilter::Check(std::string_view text) const {
    int found = -1;
    scan(root_, foldedCopy(text.data(), text.size()), [&](size_t i, size_t) {
        // Starts are tried from left to right, so the first report has the lowest byte offset; -1
        // stays when there is none.
        found = static_cast<int>(i);
        return false;
    });
    return found;
}

void WordFilter::CheckAndModify(char* text, size_t length, char c) const {
    if (!text) return;
    // Matching reads the folded copy, so masking one word never hides an overlapping one.
    scan(root_, foldedCopy(text, length), [&](size_t i, size_t j) {
        // j is the word's last byte, hence the + 1. Masking goes by bytes, so a three-byte
        // character becomes three mask characters and the length is kept.
        std::memset(text + i, c, j - i + 1);
        return true;
    });
}

void WordFilter::CheckAndModify(char* text, char c) const {
    if (text) CheckAndModify(text, std::strlen(text), c);
}

void WordFilter::CheckAndModifystring(std::string& text, char c) const {
    CheckAndModify(text.data(), text.size(), c);
}

// The caller's text stays as it is, since a copy is masked. Only the low byte of c counts: 298
// masks with 42, the asterisk.
std::string CheckAndModifyStr(const std::string& text, int c) {
    std::string out = text;
    WordFilter::GetInstance()->CheckAndModifystring(out, static_cast<char>(c & 0xFF));
    return out;
}
