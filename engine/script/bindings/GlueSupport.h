#pragma once

#include <tolua++.h>

#include <initializer_list>
#include <memory>

#include "engine/scheduler/Scheduler.h"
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

// A timer callback that calls the held script function with the frame's dt.
inline SchedulerFunc callWithDt(const HandlerPtr& h) {
    return [h](float dt) { ScriptHost::instance().handlers().call(h->handle(), dt); };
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

// The script function at `index` (0: not given) registered as a handler; 0 for nil when
// `nilAllowed`; otherwise a script error naming argument `argument` (when not given) in the
// generated bindings' words, raised before anything native changes.
inline int takeHandler(lua_State* L, int index, int argument, const char* fn,
                       bool nilAllowed = false) {
    if (index != 0 && lua_isfunction(L, index))
        return ScriptHost::instance().handlers().registerHandler(L, index);
    if (nilAllowed && (index == 0 || lua_isnoneornil(L, index))) return 0;
    tolua_Error err;
    err.index = index == 0 ? argument : index;
    err.array = 0;
    err.type = "function";
    return argumentError(L, fn, &err);
}

// Adds a function to a bound class (methods and static functions live in the class table).
inline void setMethod(lua_State* L, const char* type, const char* name, lua_CFunction fn) {
    luaL_getmetatable(L, type);
    lua_pushstring(L, name);
    lua_pushcfunction(L, fn);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// Numbers that scripts read by name, e.g. kv.TextHAlign.Center.
struct Constant {
    const char* name;
    int value;
};

template <class E>
Constant constant(const char* name, E value) {
    return {name, static_cast<int>(value)};
}

// Sets each constant as a field of the table on top of the stack.
inline void setConstants(lua_State* L, std::initializer_list<Constant> values) {
    for (const Constant& c : values) {
        lua_pushstring(L, c.name);
        lua_pushinteger(L, c.value);
        lua_rawset(L, -3);
    }
}

// Adds a table `name` of constants to the table on top of the stack.
inline void setTable(lua_State* L, const char* name, std::initializer_list<Constant> values) {
    lua_pushstring(L, name);
    lua_createtable(L, 0, static_cast<int>(values.size()));
    setConstants(L, values);
    lua_rawset(L, -3);
}

void openNodeGlue(lua_State* L);
void openActionGlue(lua_State* L);
void openSchedulerGlue(lua_State* L);
void openNotificationGlue(lua_State* L);
void openUiGlue(lua_State* L);

}  // namespace kv::script
