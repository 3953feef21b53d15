// Cost of calling native code from scripts: tolua++-generated static and member calls against a
// hand-written lua_CFunction doing the same work without checks, and against the runtime's own
// foreign-function call of a plain C function (the quickest way a script reaches native code).
// Each iteration runs a script loop of kCalls calls; items/s is calls per second. The loops run
// compiled, as scripts do on the device; the *Interpreted runs turn the compiler off (the member
// lookup is a script function, which the compiler traces through and the interpreter runs step
// by step). A raw call is compared in the mode where it is quickest: compiled code cannot call a
// lua_CFunction, so a loop's trace ends before the call, the interpreter makes it and a second
// trace takes over after it (stitching); that exit and re-entry at every call makes a compiled
// loop of plain C calls slower than the interpreted one. Every bound call pays it as well.
#include <benchmark/benchmark.h>
#include <tolua++.h>

#include <lua.hpp>

#include "engine/base/Ref.h"
#include "engine/files/FileSystem.h"
#include "engine/script/ScriptHost.h"
#include "engine/script/ScriptObjects.h"
#include "engine/sprite/Sprite.h"

namespace {

constexpr int kCalls = 1000;

struct BenchRef : kv::Ref {};

// The raw forms: no type checks, no class lookup.
int rawRefCount(lua_State* L) {
    auto* ref = *static_cast<kv::Ref**>(lua_touserdata(L, 1));
    lua_pushinteger(L, ref->refCount());
    return 1;
}

}  // namespace

// Reached by the foreign-function loops by name (the executable exports its symbols).
extern "C" __attribute__((visibility("default"))) int kv_bench_ref_count(const kv::Ref* ref) {
    return ref->refCount();
}

namespace {

int rawIsAbsolute(lua_State* L) {
    lua_pushboolean(L, kv::FileSystem::isAbsolute(lua_tostring(L, 1)));
    return 1;
}

lua_State* setUp() {
    static BenchRef* obj = [] {
        auto* o = new BenchRef();  // lives for the whole run
        kv::ScriptHost& host = kv::ScriptHost::instance();
        lua_State* L = host.state();
        kv::script::push(L, static_cast<kv::Ref*>(o), "kv::Ref");
        lua_setglobal(L, "obj");
        // A derived object calling a base-class method (the common case in scene code), and an
        // object with a peer table (fields of its own).
        kv::Sprite* sprite = kv::Sprite::create();
        sprite->retain();
        kv::script::push(L, sprite, "kv::Sprite");
        lua_setglobal(L, "sprite");
        auto* withPeer = new BenchRef();
        kv::script::push(L, static_cast<kv::Ref*>(withPeer), "kv::Ref");
        lua_setglobal(L, "withPeer");
        lua_register(L, "rawRefCount", rawRefCount);
        lua_pushcfunction(L, luaopen_ffi);
        lua_call(L, 0, 1);
        lua_setglobal(L, "ffi");
        lua_pushlightuserdata(L, o);
        lua_setglobal(L, "objAddress");
        lua_register(L, "rawIsAbsolute", rawIsAbsolute);
        // The raw function as a member of the same class, called like the bound one.
        luaL_getmetatable(L, "kv::Ref");
        lua_pushcfunction(L, rawRefCount);
        lua_setfield(L, -2, "rawRefCount");
        lua_pop(L, 1);
        host.executeString(R"(
            function loop_raw_function(n)
                local f, o = rawRefCount, obj
                for i = 1, n do f(o) end
            end
            function loop_raw_method(n)
                local o = obj
                for i = 1, n do o:rawRefCount() end
            end
            function loop_bound_method(n)
                local o = obj
                for i = 1, n do o:refCount() end
            end
            function loop_bound_inherited(n)
                local o = sprite
                for i = 1, n do o:getTag() end
            end
            withPeer.note = 'own field'
            function loop_bound_method_peer(n)
                local o = withPeer
                for i = 1, n do o:refCount() end
            end
            function loop_bound_method_cached(n)
                local o = obj
                local f = o.refCount
                for i = 1, n do f(o) end
            end
            ffi.cdef('int kv_bench_ref_count(const void* ref);')
            function loop_ffi(n)
                local f, p = ffi.C.kv_bench_ref_count, ffi.cast('const void*', objAddress)
                for i = 1, n do f(p) end
            end
            function loop_raw_static(n)
                local f = rawIsAbsolute
                for i = 1, n do f('/data') end
            end
            function loop_bound_static(n)
                local FS = kv.FileSystem
                for i = 1, n do FS:isAbsolute('/data') end
            end
        )");
        return o;
    }();
    (void)obj;
    return kv::ScriptHost::instance().state();
}

void runLoop(benchmark::State& state, const char* loop, bool compiled = true) {
    lua_State* L = setUp();
    kv::ScriptHost& host = kv::ScriptHost::instance();
    if (!compiled) host.executeString("jit.flush(); jit.off()");
    for (auto _ : state) {
        lua_getglobal(L, loop);
        lua_pushinteger(L, kCalls);
        if (lua_pcall(L, 1, 0, 0) != 0) {
            state.SkipWithError(lua_tostring(L, -1));
            lua_pop(L, 1);
            break;
        }
    }
    if (!compiled) host.executeString("jit.on()");
    state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_RawFunction(benchmark::State& s) {
    runLoop(s, "loop_raw_function");
}
void BM_RawMethod(benchmark::State& s) {
    runLoop(s, "loop_raw_method");
}
void BM_BoundMethod(benchmark::State& s) {
    runLoop(s, "loop_bound_method");
}
void BM_BoundInheritedMethod(benchmark::State& s) {
    runLoop(s, "loop_bound_inherited");
}
void BM_BoundMethodOnPeerObject(benchmark::State& s) {
    runLoop(s, "loop_bound_method_peer");
}
void BM_BoundMethodCached(benchmark::State& s) {
    runLoop(s, "loop_bound_method_cached");
}
void BM_RawFunctionInterpreted(benchmark::State& s) {
    runLoop(s, "loop_raw_function", false);
}
void BM_BoundMethodInterpreted(benchmark::State& s) {
    runLoop(s, "loop_bound_method", false);
}
void BM_FfiCall(benchmark::State& s) {
    runLoop(s, "loop_ffi");
}
void BM_FfiCallInterpreted(benchmark::State& s) {
    runLoop(s, "loop_ffi", false);
}
void BM_RawStatic(benchmark::State& s) {
    runLoop(s, "loop_raw_static");
}
void BM_BoundStatic(benchmark::State& s) {
    runLoop(s, "loop_bound_static");
}

// Native code handing a known object to scripts (the userdata exists already).
void BM_PushKnownObject(benchmark::State& state) {
    lua_State* L = setUp();
    lua_getglobal(L, "obj");
    auto* ref = *static_cast<kv::Ref**>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    for (auto _ : state) {
        kv::script::push(L, ref, "kv::Ref");
        lua_pop(L, 1);
    }
}

// The runtime's own push, without the host's checks.
void BM_PushKnownObjectRuntime(benchmark::State& state) {
    lua_State* L = setUp();
    lua_getglobal(L, "obj");
    void* address = *static_cast<void**>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    for (auto _ : state) {
        tolua_pushusertype(L, address, "kv::Ref");
        lua_pop(L, 1);
    }
}

BENCHMARK(BM_RawFunction);
BENCHMARK(BM_RawMethod);
BENCHMARK(BM_BoundMethod);
BENCHMARK(BM_BoundInheritedMethod);
BENCHMARK(BM_BoundMethodOnPeerObject);
BENCHMARK(BM_BoundMethodCached);
BENCHMARK(BM_RawFunctionInterpreted);
BENCHMARK(BM_BoundMethodInterpreted);
BENCHMARK(BM_FfiCall);
BENCHMARK(BM_FfiCallInterpreted);
BENCHMARK(BM_RawStatic);
BENCHMARK(BM_BoundStatic);
BENCHMARK(BM_PushKnownObject);
BENCHMARK(BM_PushKnownObjectRuntime);

}  // namespace
