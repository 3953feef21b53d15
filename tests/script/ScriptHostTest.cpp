/*
 * Checks the script host through short Lua snippets: which Lua it runs, how errors and print reach
 * the log, that cjson can be required, and what a reset leaves behind. Results come back through
 * globals, errors through the captured log. After failed snippets the Lua stack must be empty
 * again, so that errors leave nothing behind on it.
 */
#include <gtest/gtest.h>

#include "tests/script/ScriptFixture.h"

namespace {

using kvtest::ScriptTest;

// Plain Lua has no jit table; v would be nil there and global() would return an empty string.
TEST_F(ScriptTest, RunsOnLuaJit) {
    ASSERT_TRUE(host().executeString("v = jit and jit.version"));
    EXPECT_NE(global("v").find("LuaJIT"), std::string::npos);
}

TEST_F(ScriptTest, SnippetErrorsAreLoggedWithTracebackAndSurvived) {
    struct Case {
        const char* code;
        const char* logged;
        // False skips the traceback checks. The last case fails to parse, so none of its code
        // runs.
        bool traceback;
    };
    const Case cases[] = {
        {"local function inner() error('boom') end inner()", "boom", true},
        {"local t = nil; t.field = 1", "attempt to index", true},
        {"error({})", "error object is a table value", true},
        {"this is not lua", "'=' expected", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Otherwise a line logged by an earlier case could satisfy this one.
        log_.clear();
        EXPECT_FALSE(host().executeString(c.code));
        EXPECT_TRUE(log_.contains(c.logged));
        if (c.traceback) {
            EXPECT_TRUE(log_.contains("stack traceback:"));
            EXPECT_TRUE(log_.contains("[LUA ERROR]"));
        }
        EXPECT_EQ(lua_gettop(L()), 0);
        ASSERT_TRUE(host().executeString("after = 40 + 2"));
        EXPECT_EQ(global("after"), "42");
    }
}

TEST_F(ScriptTest, ScriptTracebackHandlerSeesErrorsFirst) {
    ASSERT_TRUE(
        host().executeString("function __G__TRACKBACK__(msg) seen = msg; error('again') end"));
    EXPECT_FALSE(host().executeString("error('first')"));
    EXPECT_NE(global("seen").find("first"), std::string::npos);
    EXPECT_TRUE(log_.contains("stack traceback:"));
    EXPECT_FALSE(log_.contains("again"));  // a failing handler is ignored
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ScriptTest, PrintGoesToTheScriptLogTag) {
    std::vector<std::pair<kv::LogTag, std::string>> lines;
    int sink = kv::addLogSink(
        [&](kv::LogTag tag, const std::string& line) { lines.emplace_back(tag, line); });
    bool ok = host().executeString("print(1, 'two', nil, true, 2.5)");
    // Removed before the assertions, because a failed ASSERT_ returns at once and would leave a
    // sink that refers to the local vector.
    kv::removeLogSink(sink);
    ASSERT_TRUE(ok);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, kv::LogTag::Script);
    EXPECT_EQ(lines[0].second, "1\ttwo\tnil\ttrue\t2.5");
}

// cjson.safe returns nil for malformed text where cjson raises an error, so '{oops' does not fail
// the snippet.
TEST_F(ScriptTest, CjsonIsRequirableAndRoundTrips) {
    ASSERT_TRUE(host().executeString(R"(
        local cjson = require "cjson"
        local t = cjson.decode('{"a":[1,2,{"b":"c"}],"n":-3.5}')
        assert(t.a[3].b == "c" and t.n == -3.5 and #t.a == 3)
        encoded = cjson.encode({x = 5})
        local safe = require "cjson.safe"
        bad = tostring(safe.decode("{oops") == nil)
    )"));
    EXPECT_EQ(global("encoded"), R"({"x":5})");
    EXPECT_EQ(global("bad"), "true");
}

TEST_F(ScriptTest, ResetGivesAFreshState) {
    ASSERT_TRUE(host().executeString("leftover = 1"));
    host().reset();
    // L() asks the host for its state on each call, so this reads the new one.
    EXPECT_EQ(global("leftover"), "");
    EXPECT_TRUE(host().executeString("assert(print and require)"));
}

}  // namespace
