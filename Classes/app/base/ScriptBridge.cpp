#include "Classes/app/base/ScriptBridge.h"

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
inline int pushArguments(lua_State* L, const char* name, const char* sig, va_list args) {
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

// Pushes the global `name` (read raw: a strict-mode __index on the globals table must not raise
// outside a protected call) and returns its type.
int pushGlobal(lua_State* L, kv::script::NameCache& names, const char* name) {
    names.push(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
    return lua_type(L, -1);
}

// Pushes "__G__TRACKBACK__" when it is a function and returns 1, else pushes nothing and
// returns 0. It goes first, so no argument has to move for it.
int pushHandler(lua_State* L, kv::script::NameCache& names) {
    names.pushLiteral(L, kTraceback);
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_type(L, -1) == LUA_TFUNCTION) return 1;
    lua_pop(L, 1);
    return 0;
}

void logCallError(lua_State* L, const char* name) {
    kv::log("Error executing %s", name);
    if (lua_type(L, -1) == LUA_TSTRING) kv::ScriptHost::instance().reportError(lua_tostring(L, -1));
}

// One typed call of a global function: the handler, the function, its arguments and the
// protected call. Whatever it pushed goes when it goes, so every path leaves the stack as it
// found it (counted rather than read back: a call must stay cheap).
class GlobalCall {
public:
    GlobalCall() : host_(kv::ScriptHost::instance()), L_(host_.state()) {}
    ~GlobalCall() {
        if (pushed_) lua_pop(L_, pushed_);
    }
    GlobalCall(const GlobalCall&) = delete;
    GlobalCall& operator=(const GlobalCall&) = delete;

    lua_State* state() const { return L_; }

    // True with the results (if any) on top.
    bool run(const char* name, const char* sig, va_list args, int nresults) {
        if (!name) name = "";
        int letters = 0;
        if (sig) {
            while (sig[letters]) ++letters;
        }
        if (!lua_checkstack(L_, letters + 3)) {
            kv::log("Error executing %s", name);
            return false;
        }
        kv::script::NameCache& names = host_.names();
        const int handler = pushHandler(L_, names);
        pushed_ = handler + 1;
        if (pushGlobal(L_, names, name) != LUA_TFUNCTION) {
            kv::log("%s is not a function. Error.", name);
            return false;
        }
        const int n = pushArguments(L_, name, sig, args);
        kv::ScriptHost::CallTime time(host_);
        const int status = lua_pcall(L_, n, nresults, handler ? -(n + 2) : 0);
        if (status != 0) {
            logCallError(L_, name);  // the error value took the function's place
            return false;
        }
        pushed_ = handler + nresults;
        return true;
    }

private:
    kv::ScriptHost& host_;
    lua_State* L_;
    int pushed_ = 0;
};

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
    GlobalCall call;
    if (!call.run(name, sig, args, 1)) return 0;
    double d = 0;
    if (!resultNumber(call.state(), &d)) {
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
    GlobalCall call;
    va_list args;
    va_start(args, sig);
    call.run(name, sig, args, 0);
    va_end(args);
}

std::string executeStringFunc(const char* name, const char* sig, ...) {
    GlobalCall call;
    lua_State* L = call.state();
    va_list args;
    va_start(args, sig);
    bool ok = call.run(name, sig, args, 1);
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
    kv::script::NameCache& names = kv::ScriptHost::instance().names();
    const int handler = pushHandler(L, names) ? lua_gettop(L) : 0;
    if (pushGlobal(L, names, "_getFilteredName") != LUA_TFUNCTION) {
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
