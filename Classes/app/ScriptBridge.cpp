#include "app/ScriptBridge.h"

#include <tolua++.h>

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <lua.hpp>

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/script/ScriptHost.h"
#include "engine/script/ScriptObjects.h"
#include "engine/ui/Widget.h"

namespace {

constexpr char kTraceback[] = "__G__TRACKBACK__";

// Restores the stack top the call found, whatever path it leaves by.
class StackGuard {
public:
    explicit StackGuard(lua_State* L) : L_(L), top_(lua_gettop(L)) {}
    ~StackGuard() { lua_settop(L_, top_); }
    StackGuard(const StackGuard&) = delete;
    StackGuard& operator=(const StackGuard&) = delete;

private:
    lua_State* L_;
    int top_;
};

// tolua++ pushes nothing for a type it does not know, which would shift every later argument:
// such an object goes as nil instead.
template <class T>
void pushNode(lua_State* L, const char* fn, T* node, const char* type) {
    if (node) {
        luaL_getmetatable(L, type);
        bool known = lua_istable(L, -1);
        lua_pop(L, 1);
        if (!known) {
            kv::log("%s: script type %s is not bound, passing nil", fn, type);
            lua_pushnil(L);
            return;
        }
    }
    kv::script::push(L, node, type);
}

// Pushes the arguments of `sig` and returns how many went on the stack (room for them is made
// by the caller).
int pushArguments(lua_State* L, const char* name, const char* sig, va_list args) {
    int n = 0;
    for (const char* p = sig; p && *p; ++p) {
        switch (*p) {
            case 'b':
                lua_pushboolean(L, va_arg(args, int) != 0);
                break;
            case 'c':
                pushNode(L, name, va_arg(args, kv::Node*), kScriptNodeType);
                break;
            case 'd':
            case 'i':
                lua_pushinteger(L, va_arg(args, int));
                break;
            case 's':
                lua_pushstring(L, va_arg(args, const char*));
                break;
            case 'x':
                pushNode(L, name, va_arg(args, ScriptWidget*), kScriptWidgetType);
                break;
            default:
                continue;  // not a letter of the table: reads nothing, passes nothing
        }
        ++n;
    }
    return n;
}

// Pushes "__G__TRACKBACK__" when it is a function and returns its stack index, else pushes
// nothing and returns 0. It goes first, so no argument has to move for it.
int pushHandler(lua_State* L) {
    lua_pushlstring(L, kTraceback, sizeof kTraceback - 1);
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_type(L, -1) != LUA_TFUNCTION) {
        lua_pop(L, 1);
        return 0;
    }
    return lua_gettop(L);
}

void logCallError(lua_State* L, const char* name) {
    kv::log("Error executing %s", name);
    if (lua_type(L, -1) == LUA_TSTRING) kv::log("[LUA ERROR] %s", lua_tostring(L, -1));
}

// Steps shared by the four calls: the handler, the function, its arguments and the protected
// call. True with the result (if any) on top. Globals are read raw: a strict-mode __index on the
// globals table must not raise outside a protected call.
bool callGlobal(lua_State* L, const char* name, const char* sig, va_list args, int nresults) {
    if (!name) name = "";
    const size_t letters = sig ? std::strlen(sig) : 0;
    if (!lua_checkstack(L, static_cast<int>(letters) + 4)) {
        kv::log("Error executing %s", name);
        return false;
    }
    const int handler = pushHandler(L);
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_type(L, -1) != LUA_TFUNCTION) {
        kv::log("%s is not a function. Error.", name);
        return false;
    }
    const int n = pushArguments(L, name, sig, args);
    if (lua_pcall(L, n, nresults, handler) != 0) {
        logCallError(L, name);
        return false;
    }
    return true;
}

// The result on top as a number: numbers and numeric texts (the language's own conversion).
bool resultNumber(lua_State* L, double* out) {
    *out = lua_tonumber(L, -1);
    return *out != 0 || lua_isnumber(L, -1);
}

lua_State* scriptState() {
    return kv::ScriptHost::instance().state();
}

// The number `name` returns; 0 (logged) when the call fails or the result is not a number.
double callForNumber(const char* name, const char* sig, va_list args) {
    lua_State* L = scriptState();
    StackGuard guard(L);
    if (!callGlobal(L, name, sig, args, 1)) return 0;
    double d = 0;
    if (!resultNumber(L, &d)) {
        kv::log("Error executing %s", name);
        return 0;
    }
    return d;
}

int toInt(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 2147483647.0) return 2147483647;
    if (d <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(d);  // toward zero
}

}  // namespace

void executeVoidFunc(const char* name, const char* sig, ...) {
    lua_State* L = scriptState();
    StackGuard guard(L);
    va_list args;
    va_start(args, sig);
    callGlobal(L, name, sig, args, 0);
    va_end(args);
}

std::string executeStringFunc(const char* name, const char* sig, ...) {
    lua_State* L = scriptState();
    StackGuard guard(L);
    va_list args;
    va_start(args, sig);
    bool ok = callGlobal(L, name, sig, args, 1);
    va_end(args);
    if (!ok) return "";
    const int type = lua_type(L, -1);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) {
        kv::log("Error executing %s", name);
        return "";
    }
    size_t len = 0;
    const char* text = lua_tolstring(L, -1, &len);
    return std::string(text, len);
}

float executeNumberFunc(const char* name, const char* sig, ...) {
    va_list args;
    va_start(args, sig);
    double d = callForNumber(name, sig, args);
    va_end(args);
    return static_cast<float>(d);
}

int executeIntegerFunc(const char* name, const char* sig, ...) {
    va_list args;
    va_start(args, sig);
    double d = callForNumber(name, sig, args);
    va_end(args);
    return toInt(d);
}

std::string getFilteredName(const char* text) {
    lua_State* L = scriptState();
    StackGuard guard(L);
    if (!lua_checkstack(L, 4)) return "invalid";
    const int handler = pushHandler(L);
    lua_pushliteral(L, "_getFilteredName");
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_type(L, -1) != LUA_TFUNCTION) {
        kv::log("Invalid lua function");
        return "invalid";
    }
    lua_pushstring(L, text ? text : "");
    if (lua_pcall(L, 1, 1, handler) != 0) {
        kv::log("error running this");
        return "invalid";
    }
    if (!lua_isstring(L, -1)) return "";
    size_t len = 0;
    const char* out = lua_tolstring(L, -1, &len);
    return std::string(out, len);
}

float GetUnitTime() {
    return executeNumberFunc("getCoreBattleUnitTime", "");
}
