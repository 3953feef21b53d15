#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The sensitive-word dictionary and the matcher for texts typed by players.
//
// Words are stored as bytes in a trie, so words in any multi-byte encoding match byte for byte;
// while matching, ASCII "A".."Z" in the text are folded to lower case (the dictionary itself is
// stored unchanged, so its words should be written in lower case). The last byte of a text is
// never the start of a match. Main thread only; the dictionary is filled at login and only
// grows.
class WordFilter {
public:
    // Flag bits of a node.
    static constexpr uint8_t kContinues = 0x01;  // words go on below this node
    static constexpr uint8_t kWordEnd = 0x10;    // a word ends at this node

    struct Filter;
    // One byte of one or more words: its flags and, once a word goes on below it, the level of
    // the next bytes.
    struct FilterNode {
        uint8_t flag = 0;
        std::unique_ptr<Filter> child;
    };
    // One level of the trie: the nodes of the bytes seen at that depth, kept sorted by byte.
    struct Filter {
        struct Entry {
            uint8_t byte;
            FilterNode node;
        };
        std::vector<Entry> entries;

        const FilterNode* find(uint8_t byte) const;
        FilterNode& findOrAdd(uint8_t byte);
    };

    // The process's filter (created on first use, never destroyed).
    static WordFilter* GetInstance();

    // A filter of its own (tools, tests); the game uses GetInstance().
    WordFilter();
    // Takes the trie apart level by level: a very long word must not recurse once per byte.
    ~WordFilter();
    WordFilter(const WordFilter&) = delete;
    WordFilter& operator=(const WordFilter&) = delete;

    // Adds every "\n"-terminated byte sequence of the file that the file search finds for
    // `path` (a "\r" before the "\n" stays part of the word; text after the last "\n" is
    // ignored). An unreadable or empty file adds nothing. Returns the number of words read.
    size_t Addfile(const std::string& path);
    // The same over the file's content.
    size_t AddFileContent(std::string_view content);
    void AddWords(const std::vector<std::string>& words);
    void AddWords(const std::set<std::string>& words);
    // An empty word adds nothing.
    void AddWord(std::string_view word);

    // The start index of the first sensitive word, or -1.
    int Check(std::string_view text) const;
    // Overwrites every byte of every sensitive word in `text` with `c`; a text without
    // matches is left as it is. `length` is the number of bytes to look at.
    void CheckAndModify(char* text, size_t length, char c) const;
    void CheckAndModify(char* text, char c) const;
    void CheckAndModifystring(std::string& text, char c) const;

    // Nodes in the trie (for tests and the fuzz target's sanity checks).
    size_t nodeCount() const { return nodes_; }

private:
    Filter root_;
    size_t nodes_ = 0;
};

// For scripts ("CheckAndModifyStr"): `text` with every sensitive word masked by the byte of
// character code `c`.
std::string CheckAndModifyStr(const std::string& text, int c);
