/*
 * Keeps script functions alive for native code by storing them in the Lua registry under integer
 * handles. A call looks its handle up, pushes the function and its arguments, and runs through the
 * host's protected call.
 */
#include "engine/script/ScriptHandlerMgr.h"

#include "engine/log/Log.h"
#include "engine/script/ScriptHost.h"

namespace kv {

void ScriptHandlerMgr::attach(lua_State* L) {
    L_ = L;
}

void ScriptHandlerMgr::clear() {
    // The registry goes with the state; only our bookkeeping is left to drop.
    refs_.clear();
    L_ = nullptr;
}

int ScriptHandlerMgr::registerHandler(lua_State* L, int stackIndex) {
    if (!L || !lua_isfunction(L, stackIndex)) {
        log("script handler: argument %d is not a function", stackIndex);
        return 0;
    }
    // luaL_ref pops what it stores, so it gets a copy and the caller's stack stays unchanged.
    lua_pushvalue(L, stackIndex);
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    // clear() leaves this counter alone, so a handle from before a state reset cannot name a newer
    // function.
    int handle = next_++;
    refs_.emplace(handle, ref);
    return handle;
}

void ScriptHandlerMgr::release(int handle) {
    auto it = refs_.find(handle);
    if (it == refs_.end()) return;
    if (L_) luaL_unref(L_, LUA_REGISTRYINDEX, it->second);
    refs_.erase(it);
}

bool ScriptHandlerMgr::pushFunction(int handle) {
    auto it = refs_.find(handle);
    if (it == refs_.end()) {
        log("script handler %d is not registered (released?), call skipped", handle);
        return false;
    }
    lua_rawgeti(L_, LUA_REGISTRYINDEX, it->second);
    return true;
}

bool ScriptHandlerMgr::invoke(int nargs, int nresults) {
    return ScriptHost::instance().pcall(nargs, nresults);
}

}  // namespace kv
