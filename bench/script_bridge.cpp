// Cost of a typed call into a script: executeIntegerFunc against the hand-written
// getglobal + push + pcall of the same function, without checks or handler, in the same run.
// The typed call also looks up "__G__TRACKBACK__" on every call (scripts may redefine it), so a
// second baseline does that lookup by hand too.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include "Classes/app/base/ScriptBridge.h"
#include "engine/script/ScriptHost.h"

namespace {

lua_State* setUp() {
    static lua_State* L = [] {
        kv::ScriptHost& host = kv::ScriptHost::instance();
        host.executeString(R"(
            function add(a, b) return a + b end
            function __G__TRACKBACK__(msg) return debug.traceback(msg, 2) end
        )");
        return host.state();
    }();
    return L;
}

void BM_HandWritten(benchmark::State& state) {
    lua_State* L = setUp();
    int sum = 0;
    for (auto _ : state) {
        lua_getglobal(L, "add");
        lua_pushinteger(L, 3);
        lua_pushinteger(L, 4);
        if (lua_pcall(L, 2, 1, 0) != 0) {
            state.SkipWithError("pcall failed");
            break;
        }
        sum += static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 1);
    }
    benchmark::DoNotOptimize(sum);
}

void BM_HandWrittenWithHandler(benchmark::State& state) {
    lua_State* L = setUp();
    int sum = 0;
    for (auto _ : state) {
        const int top = lua_gettop(L);
        lua_getglobal(L, "__G__TRACKBACK__");
        lua_getglobal(L, "add");
        lua_pushinteger(L, 3);
        lua_pushinteger(L, 4);
        if (lua_pcall(L, 2, 1, top + 1) != 0) {
            state.SkipWithError("pcall failed");
            break;
        }
        sum += static_cast<int>(lua_tointeger(L, -1));
        lua_settop(L, top);
    }
    benchmark::DoNotOptimize(sum);
}

void BM_ExecuteIntegerFunc(benchmark::State& state) {
    setUp();
    int sum = 0;
    for (auto _ : state) sum += executeIntegerFunc("add", "dd", 3, 4);
    benchmark::DoNotOptimize(sum);
}

void BM_ExecuteStringFunc(benchmark::State& state) {
    setUp();
    size_t total = 0;
    for (auto _ : state) total += executeStringFunc("add", "dd", 3, 4).size();
    benchmark::DoNotOptimize(total);
}

BENCHMARK(BM_HandWritten);
BENCHMARK(BM_HandWrittenWithHandler);
BENCHMARK(BM_ExecuteIntegerFunc);
BENCHMARK(BM_ExecuteStringFunc);

}  // namespace
