/*
 * Registers Lua functions as handlers and calls them from C++ with typed arguments and a typed
 * result. A script passes a function to register() and stores the returned handle in a global; the
 * test fetches that handle and calls through the handler manager. Handles are positive numbers, 0
 * means nothing was registered, and a released handle stays dead. Wrong results and script errors
 * end in a neutral value, so the caller never has to catch anything.
 */
#include <gtest/gtest.h>

#include "tests/script/ScriptFixture.h"

namespace {

using kvtest::ScriptTest;

// register(fn) -> handle, the shape every binding that takes a script callback has.
int registerFromScript(lua_State* L) {
    lua_pushinteger(L, kv::ScriptHost::instance().handlers().registerHandler(L, 1));
    return 1;
}

// Makes register() available to scripts before each test.
class HandlerTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        lua_register(L(), "register", registerFromScript);
    }
    // Reads a handle that a script stored in a global. Lua converts a value that is not a number
    // to 0, the same as a failed registration. The pop matters because some tests check that the
    // stack is empty at the end.
    int handle(const char* global) {
        lua_getglobal(L(), global);
        int h = static_cast<int>(lua_tointeger(L(), -1));
        lua_pop(L(), 1);
        return h;
    }
    kv::ScriptHandlerMgr& handlers() { return host().handlers(); }
};

TEST_F(HandlerTest, TypedArgumentsAndResults) {
    // The handler records the Lua types it was given and returns two values, of which the caller
    // takes the first.
    ASSERT_TRUE(host().executeString(R"(
        h = register(function(i, d, b, s)
            seen = string.format('%s %s %s %s', type(i), type(d), type(b), type(s))
            return i * 10 + d, s .. tostring(b)
        end)
        texts = register(function(n) return n end)
    )"));
    const int h = handle("h");
    ASSERT_GT(h, 0);
    // 4 * 10 + 2.0 is 42, delivered as an int.
    EXPECT_EQ(handlers().call<int>(h, 4, 2.0, true, "x"), 42);
    EXPECT_EQ(global("seen"), "number number boolean string");
    EXPECT_DOUBLE_EQ(handlers().call<double>(h, 1, 0.25, false, std::string("s")), 10.25);
    EXPECT_TRUE(handlers().call<bool>(h, 0, 0.0, false, ""));  // 0 is true in Lua
    // A number is converted when the caller asks for a string.
    EXPECT_EQ(handlers().call<std::string>(handle("texts"), 12), "12");
    EXPECT_EQ(handlers().call<std::string>(handle("texts"), "abc"), "abc");
    // The unused second result must not stay on the stack.
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(HandlerTest, WrongResultKindsGiveNeutralValues) {
    // A table converts to none of the types asked for below.
    ASSERT_TRUE(host().executeString("h = register(function() return {} end)"));
    const int h = handle("h");
    EXPECT_EQ(handlers().call<int>(h), 0);
    EXPECT_EQ(handlers().call<std::string>(h), "");
    EXPECT_DOUBLE_EQ(handlers().call<double>(h), 0.0);
}

TEST_F(HandlerTest, ErrorsAreLoggedAndTheStateStaysUsable) {
    ASSERT_TRUE(host().executeString("h = register(function(n) error('bad ' .. n) end)"));
    // The result is 0, as for a wrong result kind, so the log is what tells an error apart.
    EXPECT_EQ(handlers().call<int>(handle("h"), 7), 0);
    EXPECT_TRUE(log_.contains("bad 7"));
    EXPECT_TRUE(log_.contains("stack traceback:"));
    EXPECT_EQ(lua_gettop(L()), 0);
    EXPECT_TRUE(host().executeString("x = 1"));
}

TEST_F(HandlerTest, ReleasedHandleLogsAndDoesNothing) {
    ASSERT_TRUE(host().executeString("calls = 0; h = register(function() calls = calls + 1 end)"));
    const int h = handle("h");
    handlers().call(h);
    handlers().release(h);
    EXPECT_FALSE(handlers().isRegistered(h));
    // A later registration must not take over the released handle.
    ASSERT_TRUE(host().executeString("h2 = register(function() calls = calls + 100 end)"));
    EXPECT_NE(handle("h2"), h);
    // Cleared so that the count below covers only the next two calls.
    log_.clear();
    handlers().call(h);
    EXPECT_EQ(handlers().call<int>(h), 0);
    // Only the call before the release ran. Had h2 taken over the handle, the count would be above
    // 100.
    EXPECT_EQ(global("calls"), "1");
    EXPECT_EQ(log_.count("not registered"), 2u);
    handlers().release(h);  // twice is harmless
}

TEST_F(HandlerTest, NonFunctionsAreNotRegistered) {
    ASSERT_TRUE(host().executeString("h = register(42)"));
    EXPECT_EQ(handle("h"), 0);
    EXPECT_EQ(handlers().size(), 0u);
}

}  // namespace
