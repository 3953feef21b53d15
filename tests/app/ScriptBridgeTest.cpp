/*
 * Drives the variadic script calls, with their signature strings, against small Lua functions that
 * the tests define, then checks what arrived in Lua and what came back. Arguments are checked
 * through `probe`, which leaves its findings in the globals `got` and `count`, and results through
 * the typed return values. Both sides share the Lua state of the base fixture, so a function has
 * to be defined with run() before a call that should reach it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Classes/app/base/ScriptBridge.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"
#include "tests/app/AppFixture.h"

namespace {

class ScriptBridgeTest : public apptest::ScriptStateTest {
protected:
    void SetUp() override {
        // The base class goes first, because run() needs the Lua state it sets up. In probe,
        // select('#', ...) counts nil arguments too, so a trailing nil still gets its entry.
        ScriptStateTest::SetUp();
        // `probe` records what it received: "type:value" per argument.
        run(R"(
            function probe(...)
                local out = {}
                for i = 1, select('#', ...) do
                    local v = select(i, ...)
                    if type(v) == 'userdata' then
                        out[i] = tolua.type(v) .. ':' .. v:getTag()
                    else
                        out[i] = type(v) .. ':' .. tostring(v)
                    end
                end
                got = table.concat(out, ',')
                count = select('#', ...)
            end
        )");
    }
    void TearDown() override {
        // create() leaves its objects to the autorelease pool, so they are drained here, before
        // the base class takes down the state they were passed to.
        kv::AutoreleasePool::instance().drain();
        ScriptStateTest::TearDown();
    }
};

TEST_F(ScriptBridgeTest, EachLetterPushesItsValue) {
    kv::Node* node = kv::Node::create();
    node->setTag(42);
    kv::ui::Widget* widget = kv::ui::Widget::create();
    widget->setTag(43);
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* got;
    };
    // Each call sits in a lambda because the argument types differ from case to case. An unknown
    // letter takes no argument: "dqd" with 1, 2 still hands the 2 to the second d.
    const Case cases[] = {
        {"b non-zero", [] { executeVoidFunc("probe", "b", 2); }, "boolean:true"},
        {"b zero", [] { executeVoidFunc("probe", "b", 0); }, "boolean:false"},
        {"b from bool", [] { executeVoidFunc("probe", "bb", true, false); },
         "boolean:true,boolean:false"},
        {"d and i", [] { executeVoidFunc("probe", "di", -7, INT_MAX); },
         "number:-7,number:2147483647"},
        {"s", [] { executeVoidFunc("probe", "s", "h\xc3\xa9llo"); }, "string:h\xc3\xa9llo"},
        {"s null", [] { executeVoidFunc("probe", "s", static_cast<const char*>(nullptr)); },
         "nil:nil"},
        {"c", [node] { executeVoidFunc("probe", "c", node); }, "kv::Node:42"},
        {"x", [widget] { executeVoidFunc("probe", "x", widget); }, "kv::ui::Widget:43"},
        {"x null", [] { executeVoidFunc("probe", "x", static_cast<ScriptWidget*>(nullptr)); },
         "nil:nil"},
        {"c null", [] { executeVoidFunc("probe", "c", static_cast<kv::Node*>(nullptr)); },
         "nil:nil"},
        {"unknown letter between two d", [] { executeVoidFunc("probe", "dqd", 1, 2); },
         "number:1,number:2"},
        {"mixed, pointers after ints",
         [node, widget] { executeVoidFunc("probe", "dsbxci", 5, "t", 1, widget, node, 6); },
         "number:5,string:t,boolean:true,kv::ui::Widget:43,kv::Node:42,number:6"},
        {"empty signature", [] { executeVoidFunc("probe", ""); }, ""},
        {"null signature", [] { executeVoidFunc("probe", nullptr); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset before each call, so that a call that never reaches probe cannot pass on the
        // previous result; with no arguments probe sets an empty text instead.
        run("got = 'not called'");
        c.call();
        EXPECT_EQ(global("got"), c.got);
    }
    run("got = nil");
    executeVoidFunc("probe", "zzz");
    EXPECT_EQ(global("count"), "0");
    EXPECT_TRUE(node->isScriptVisible());
    EXPECT_FALSE(log_.contains("Error executing"));
}

// Without the node type bound, an object goes as nil and the later arguments keep their places.
TEST_F(ScriptBridgeTest, UnboundObjectTypeGoesAsNil) {
    // tolua finds a type's metatable in the registry by the type's name, so removing the entry
    // makes the type unbound.
    run("debug.getregistry()['kv::Node'] = nil");
    kv::Node* node = kv::Node::create();
    executeVoidFunc("probe", "dcd", 1, node, 2);
    EXPECT_EQ(global("got"), "number:1,nil:nil,number:2");
    EXPECT_TRUE(log_.contains("script type kv::Node is not bound"));
}

TEST_F(ScriptBridgeTest, ResultsAndFallbacks) {
    // ret looks its argument up as a global name, so one function can return a value of any Lua
    // type.
    run(R"(
        function ret(v) return _G[v] end
        twelve, twelveText, tenth, half = 12, '12', 0.1, '2.5'
        word, tbl, yes = 'abc', {}, true
        big, neg = 1e12, -3.9
        spaced = ' 7 '
    )");
    // Numeric text converts, even with spaces around it. A fraction is cut towards zero, so -3.9
    // gives -3 and not -4, and 1e12 is held at INT_MAX.
    EXPECT_EQ(executeIntegerFunc("ret", "s", "twelveText"), 12);
    EXPECT_EQ(executeIntegerFunc("ret", "s", "twelve"), 12);
    EXPECT_EQ(executeIntegerFunc("ret", "s", "spaced"), 7);
    EXPECT_EQ(executeIntegerFunc("ret", "s", "neg"), -3);
    EXPECT_EQ(executeIntegerFunc("ret", "s", "big"), INT_MAX);
    EXPECT_EQ(executeStringFunc("ret", "s", "twelve"), "12");
    EXPECT_EQ(executeStringFunc("ret", "s", "word"), "abc");
    EXPECT_EQ(executeNumberFunc("ret", "s", "tenth"), 0.1f);
    EXPECT_EQ(executeNumberFunc("ret", "s", "half"), 2.5f);
    EXPECT_FALSE(log_.contains("Error executing"));

    for (const char* g : {"word", "tbl", "yes", "nothing"}) {
        SCOPED_TRACE(g);
        log_.clear();
        EXPECT_EQ(executeIntegerFunc("ret", "s", g), 0);
        EXPECT_EQ(executeNumberFunc("ret", "s", g), 0.f);
        if (std::string(g) != "word") {
            EXPECT_EQ(executeStringFunc("ret", "s", g), "");
        }
        // The integer and the number call each fail once; the string call adds to that for values
        // other than word, hence a lower bound.
        EXPECT_GE(log_.count("Error executing ret"), 2u);
    }
}

TEST_F(ScriptBridgeTest, MissingFunctionGivesTheNeutralResult) {
    run("notAFunction = 5");
    for (const char* name : {"noSuchFunction", "notAFunction"}) {
        SCOPED_TRACE(name);
        log_.clear();
        executeVoidFunc(name, "d", 1);
        EXPECT_EQ(executeStringFunc(name, "d", 1), "");
        EXPECT_EQ(executeNumberFunc(name, "d", 1), 0.f);
        EXPECT_EQ(executeIntegerFunc(name, "d", 1), 0);
        EXPECT_EQ(log_.count(std::string(name) + " is not a function. Error."), 4u);
    }
}

// Names are remembered by address: a buffer reused for another name, or refilled after the
// function it named was replaced, still calls what the text names now.
TEST_F(ScriptBridgeTest, NamesAreReadFromTheTextEachCall) {
    const std::string longName(60, 'n');
    run("function first() return 1 end function second() return 2 end function " + longName +
        "() return 3 end");
    char name[80];
    int got[5];
    std::snprintf(name, sizeof name, "first");
    got[0] = executeIntegerFunc(name, "");
    std::snprintf(name, sizeof name, "second");
    got[1] = executeIntegerFunc(name, "");
    std::snprintf(name, sizeof name, "%s", longName.c_str());
    got[2] = executeIntegerFunc(name, "");
    got[3] = executeIntegerFunc(name, "");
    // This puts a new function under the same name; a kept reference to the old one would return 3
    // again.
    run("function " + longName + "() return 4 end");
    got[4] = executeIntegerFunc(name, "");
    EXPECT_EQ(std::vector<int>(got, got + 5), (std::vector<int>{1, 2, 3, 3, 4}));
    // A shorter name at the same address: comparing only its four characters would wrongly find
    // first.
    std::snprintf(name, sizeof name, "firs");
    EXPECT_EQ(executeIntegerFunc(name, ""), 0);
    EXPECT_TRUE(log_.contains("firs is not a function. Error."));
}

TEST_F(ScriptBridgeTest, ErrorsGoThroughTheTracebackHandlerOnce) {
    run(R"(
        function fails() error('boom') end
        function works() return 3 end
    )");
    // No handler: still logged and neutral.
    EXPECT_EQ(executeIntegerFunc("fails", ""), 0);
    EXPECT_TRUE(log_.contains("Error executing fails"));
    EXPECT_TRUE(log_.contains("boom"));

    run(R"(
        seen, handled = 0, nil
        function __G__TRACKBACK__(msg) seen = seen + 1; handled = msg; return 'handled: ' .. msg end
    )");
    log_.clear();
    // The handler returns a text, but that goes to the log and not to the caller, who gets the
    // empty result.
    EXPECT_EQ(executeStringFunc("fails", ""), "");
    EXPECT_EQ(global("seen"), "1");
    EXPECT_NE(global("handled").find("boom"), std::string::npos);
    EXPECT_TRUE(log_.contains("Error executing fails"));
    // The error itself is one entry: the handler's text, once.
    EXPECT_EQ(log_.count("boom"), 1u);
    EXPECT_EQ(log_.count("[LUA ERROR] handled: [string"), 1u);
    EXPECT_EQ(executeIntegerFunc("works", ""), 3);
    EXPECT_EQ(global("seen"), "1");  // not called on success
}

// Runs while an outer script call is in progress, so the bridge is entered a second time on the
// same Lua state. The 1 returned tells Lua that one pushed value is the result.
int nestedCall(lua_State* L) {
    // A native function called from a script, calling back into a script.
    lua_pushinteger(L, executeIntegerFunc("inner", "d", static_cast<int>(lua_tointeger(L, 1))));
    return 1;
}

TEST_F(ScriptBridgeTest, StackTopIsRestored) {
    run(R"(
        function inner(n) return n * 2 end
        function outer(n) local a = native(n); local b = native(a); return a + b end
        function fails() error('x') end
        function __G__TRACKBACK__(m) return m end
    )");
    lua_register(L(), "native", nestedCall);
    lua_settop(L(), 0);
    // Two values lie on the stack before the calls and must still be there, unmoved, after
    // success, a script error and a missing function.
    lua_pushliteral(L(), "held");
    lua_pushinteger(L(), 99);
    // outer(5) gets 10 from native(5) and 20 from native(10), which makes 30.
    EXPECT_EQ(executeIntegerFunc("outer", "d", 5), 30);
    executeVoidFunc("fails", "");
    executeVoidFunc("missing", "");
    EXPECT_EQ(executeStringFunc("inner", "d", 4), "8");
    ASSERT_EQ(lua_gettop(L()), 2);
    EXPECT_STREQ(lua_tostring(L(), 1), "held");
    EXPECT_EQ(lua_tointeger(L(), 2), 99);
    lua_settop(L(), 0);
    // inner returns a value that a void call has to drop, or the top would be 1.
    executeVoidFunc("inner", "d", 1);
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ScriptBridgeTest, FilteredNameAndUnitTime) {
    EXPECT_EQ(getFilteredName("abc"), "invalid");
    EXPECT_TRUE(log_.contains("Invalid lua function"));
    // The brackets around gsub keep its first result and drop the replacement count. A table
    // result gives an empty name, while a raised error gives the fallback.
    run("function _getFilteredName(t) if t == 'bad' then error('no') end; "
        "if t == 'tbl' then return {} end; return (t:gsub('x', '*')) end");
    EXPECT_EQ(getFilteredName("xox"), "*o*");
    EXPECT_EQ(getFilteredName("tbl"), "");
    EXPECT_EQ(getFilteredName("bad"), "invalid");
    EXPECT_TRUE(log_.contains("error running this"));

    // Zero is the result until the script function exists; 0.25 has an exact float form, so it can
    // be compared directly.
    EXPECT_EQ(GetUnitTime(), 0.f);
    run("function getCoreBattleUnitTime() return 0.25 end");
    EXPECT_EQ(GetUnitTime(), 0.25f);
}

}  // namespace
