#pragma once

#include <tolua++.h>

#include <memory>

#include "engine/script/ScriptHost.h"

// Helpers for the hand-written parts of the bindings. They check their arguments in the same
// order and report with the same messages as the generated functions.
namespace kv::script {

// A script function held for a native callback; released with the last copy of the callback
// (when the timer, action or observer that owns it goes away).
class HandlerHold {
public:
    explicit HandlerHold(int handle) : handle_(handle) {}
    ~HandlerHold() { ScriptHost::instance().handlers().release(handle_); }
    HandlerHold(const HandlerHold&) = delete;
    HandlerHold& operator=(const HandlerHold&) = delete;
    int handle() const { return handle_; }

private:
    int handle_;
};
using HandlerPtr = std::shared_ptr<HandlerHold>;

inline HandlerPtr holdHandler(lua_State* L, int index) {
    int h = ScriptHost::instance().handlers().registerHandler(L, index);
    return h ? std::make_shared<HandlerHold>(h) : nullptr;
}

// tolua_Error-style check for a function argument.
inline bool isFunction(lua_State* L, int index, tolua_Error* err) {
    if (lua_isfunction(L, index)) return true;
    err->index = index;
    err->array = 0;
    err->type = "function";
    return false;
}

// The object at index 1, or a script error "invalid 'self' in function 'fn'".
template <class T>
T* self(lua_State* L, const char* fn) {
    auto* obj = static_cast<T*>(tolua_tousertype(L, 1, nullptr));
    if (!obj) luaL_error(L, "invalid 'self' in function '%s'", fn);
    return obj;
}

inline int argumentError(lua_State* L, const char* fn, tolua_Error* err) {
    lua_pushfstring(L, "#ferror in function '%s'.", fn);
    tolua_error(L, lua_tostring(L, -1), err);
    return 0;
}

// Adds a function to a bound class (methods and static functions live in the class table).
inline void setMethod(lua_State* L, const char* type, const char* name, lua_CFunction fn) {
    luaL_getmetatable(L, type);
    lua_pushstring(L, name);
    lua_pushcfunction(L, fn);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void openNodeGlue(lua_State* L);
void openActionGlue(lua_State* L);
void openSchedulerGlue(lua_State* L);
void openNotificationGlue(lua_State* L);
void openUiGlue(lua_State* L);

}  // namespace kv::script
