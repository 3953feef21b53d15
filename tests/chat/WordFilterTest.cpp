#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "Classes/app/bindings/GameBindings.h"
#include "Classes/chat/WordFilter.h"
#include "engine/files/FileSystem.h"
#include "engine/script/ScriptHost.h"

namespace {

struct MaskCase {
    std::vector<std::string> words;
    std::string text;
    std::string masked;  // with '*'
    int check;
};

// Matching as players see it: masking and the first match.
TEST(WordFilterTest, MasksAndChecks) {
    const std::string ni = "\xe4\xbd\xa0";  // one three-byte character
    const std::vector<MaskCase> cases = {
        // ASCII letters of the text are folded before the lookup.
        {{"bad"}, "so BAD!", "so ***!", 3},
        // The dictionary is stored as written: a word with capitals never matches.
        {{"BAD"}, "so BAD!", "so BAD!", -1},
        // After a word ends without a continuation, the next bytes match at the same level.
        {{"ab"}, "abbb", "****", 0},
        // A longer word below a shorter one: both ends mask.
        {{"ab", "abc"}, "xabcd", "x***d", 1},
        // Overlapping words are both masked: matching reads the text as it was.
        {{"ab", "bc"}, "abc", "***", 0},
        // The last byte is never a start position.
        {{"x"}, "abx", "abx", -1},
        {{"x"}, "xab", "*ab", 0},
        // A one-byte text has no start position at all.
        {{"x"}, "x", "x", -1},
        // Multi-byte words match byte for byte, one mask byte per byte.
        {{ni}, "a" + ni + "b", "a***b", 1},
        // A partial word matches nothing.
        {{"bad"}, "ba", "ba", -1},
        {{"bad"}, "", "", -1},
    };
    for (const MaskCase& c : cases) {
        WordFilter filter;
        filter.AddWords(c.words);
        std::string text = c.text;
        filter.CheckAndModifystring(text, 42);
        EXPECT_EQ(text, c.masked) << c.text;
        EXPECT_EQ(filter.Check(c.text), c.check) << c.text;
    }
}

TEST(WordFilterTest, NodeFlags) {
    WordFilter filter;
    filter.AddWord("ab");
    filter.AddWord("a");
    filter.AddWord("");
    EXPECT_EQ(filter.nodeCount(), 2u);
    // "a" is both the end of a word and the way to "ab".
    std::string text = "aab";
    filter.CheckAndModifystring(text, '#');
    EXPECT_EQ(text, "###");
}

TEST(WordFilterTest, NulTerminatedAndSizedForms) {
    WordFilter filter;
    filter.AddWord("bad");
    char buf[] = "a bad day";
    filter.CheckAndModify(buf, '-');
    EXPECT_STREQ(buf, "a --- day");
    // Only the first `length` bytes are looked at.
    char part[] = "badbad";
    filter.CheckAndModify(part, 4, '-');
    EXPECT_STREQ(part, "---bad");
    filter.CheckAndModify(nullptr, '-');  // nothing to do, no crash
}

// Every "\n"-terminated byte sequence is a word: a "\r" stays in it, an empty line adds
// nothing and the text after the last "\n" is ignored.
TEST(WordFilterTest, WordFileLines) {
    WordFilter filter;
    kv::FileSystem& fs = kv::FileSystem::instance();
    const auto saved = fs.searchPaths();
    fs.setSearchPaths({KV_FIXTURES});
    EXPECT_EQ(filter.Addfile("words.txt"), 5u);
    EXPECT_EQ(filter.Addfile("no-such-file.txt"), 0u);
    fs.setSearchPaths(saved);

    const std::vector<std::pair<std::string, std::string>> cases = {
        {"bad day", "*** day"},
        {"foo bar", "foo bar"},     // the word is "foo\r"
        {"foo\r bar", "**** bar"},  // ... which matches only with the "\r"
        {"\xe4\xbd\xa0\xe5\xa5\xbd!", "******!"},
        {"a trailing-without-newline", "a trailing-without-newline"},
    };
    for (const auto& [text, masked] : cases) {
        std::string t = text;
        filter.CheckAndModifystring(t, '*');
        EXPECT_EQ(t, masked);
    }
}

TEST(WordFilterTest, EmptyAndLongWords) {
    WordFilter filter;
    EXPECT_EQ(filter.AddFileContent(""), 0u);
    EXPECT_EQ(filter.nodeCount(), 0u);
    EXPECT_EQ(filter.Check("anything"), -1);
    // A very long word builds a deep trie; taking it apart must not recurse per byte.
    const std::string longWord(200000, 'z');
    filter.AddWord(longWord);
    EXPECT_EQ(filter.nodeCount(), longWord.size());
    EXPECT_EQ(filter.Check("z" + longWord), 0);
}

// The scripts' form works on the process's filter.
TEST(WordFilterTest, ScriptsMaskThroughCheckAndModifyStr) {
    WordFilter::GetInstance()->AddWord("placeholder-badword");
    kv::ScriptHost& host = kv::ScriptHost::instance();
    host.reset();
    ASSERT_TRUE(openGameBindings());
    ASSERT_TRUE(host.executeString(
        "masked = CheckAndModifyStr('a PLACEHOLDER-BADWORD here', string.byte('*'))\n"
        "ok, err = pcall(CheckAndModifyStr, {}, 42)"));
    lua_State* L = host.state();
    lua_getglobal(L, "masked");
    EXPECT_STREQ(lua_tostring(L, -1), "a ******************* here");
    lua_getglobal(L, "err");
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("CheckAndModifyStr"), std::string::npos);
    lua_pop(L, 2);
    host.reset();
}

}  // namespace
