#pragma once

#include <lua.hpp>
#include <string>
#include <unordered_map>

#include "engine/script/ScriptObjects.h"

namespace kv {

// Integer handles for script functions that native code keeps (callbacks, timers, events).
// Handles are never reused, so a released handle stays dead: calling it logs and does nothing.
class ScriptHandlerMgr {
public:
    // Stores the function at `stackIndex`; 0 (and a log line) when it is not a function.
    int registerHandler(lua_State* L, int stackIndex);
    void release(int handle);
    bool isRegistered(int handle) const { return refs_.count(handle) != 0; }
    size_t size() const { return refs_.size(); }

    // Calls the handler with typed arguments (int, double, bool, text, ScriptObject) and returns
    // a typed result (void, int, double, bool, std::string). Errors are logged with their
    // traceback and give the neutral result (0, false, "").
    template <class R = void, class... Args>
    R call(int handle, const Args&... args);

private:
    friend class ScriptHost;
    void attach(lua_State* L);
    void clear();
    bool pushFunction(int handle);
    bool invoke(int nargs, int nresults);

    static void pushArg(lua_State* L, int v) { lua_pushinteger(L, v); }
    static void pushArg(lua_State* L, long v) { lua_pushinteger(L, static_cast<lua_Integer>(v)); }
    static void pushArg(lua_State* L, unsigned v) { lua_pushnumber(L, v); }
    static void pushArg(lua_State* L, double v) { lua_pushnumber(L, v); }
    static void pushArg(lua_State* L, float v) { lua_pushnumber(L, v); }
    static void pushArg(lua_State* L, bool v) { lua_pushboolean(L, v); }
    static void pushArg(lua_State* L, const char* v) { lua_pushstring(L, v ? v : ""); }
    static void pushArg(lua_State* L, const std::string& v) {
        lua_pushlstring(L, v.data(), v.size());
    }
    static void pushArg(lua_State* L, const script::ScriptObject& v) { script::pushObject(L, v); }

    template <class R>
    static R result(lua_State* L, bool ok);

    lua_State* L_ = nullptr;
    std::unordered_map<int, int> refs_;  // handle -> registry reference
    int next_ = 1;
};

template <>
inline void ScriptHandlerMgr::result<void>(lua_State*, bool) {}
template <>
inline int ScriptHandlerMgr::result<int>(lua_State* L, bool ok) {
    return ok && lua_isnumber(L, -1) ? static_cast<int>(lua_tointeger(L, -1)) : 0;
}
template <>
inline double ScriptHandlerMgr::result<double>(lua_State* L, bool ok) {
    return ok && lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0.0;
}
template <>
inline bool ScriptHandlerMgr::result<bool>(lua_State* L, bool ok) {
    return ok && lua_toboolean(L, -1);
}
template <>
inline std::string ScriptHandlerMgr::result<std::string>(lua_State* L, bool ok) {
    if (!ok || !lua_isstring(L, -1)) return std::string();
    size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    return std::string(s, n);
}

template <class R, class... Args>
R ScriptHandlerMgr::call(int handle, const Args&... args) {
    if (!L_) return result<R>(nullptr, false);
    const int top = lua_gettop(L_);
    if (!pushFunction(handle)) return result<R>(L_, false);
    lua_checkstack(L_, static_cast<int>(sizeof...(Args)) + 4);
    (pushArg(L_, args), ...);
    constexpr int nresults = std::is_void_v<R> ? 0 : 1;
    bool ok = invoke(static_cast<int>(sizeof...(Args)), nresults);
    if constexpr (std::is_void_v<R>) {
        lua_settop(L_, top);
    } else {
        R r = result<R>(L_, ok);
        lua_settop(L_, top);
        return r;
    }
}

}  // namespace kv
