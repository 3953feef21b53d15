#include "engine/script/ScriptFastIndex.h"

#include <lua.hpp>

namespace kv::script {

namespace {

// Upvalues: 1 the runtime's handler, 2 the string ".get" (the runtime's variable table).
int fastIndex(lua_State* L) {
    if (lua_type(L, 1) == LUA_TUSERDATA && lua_type(L, 2) == LUA_TSTRING) {
        lua_getfenv(L, 1);
        if (!lua_rawequal(L, -1, LUA_REGISTRYINDEX)) {  // a peer: it shadows the class
            lua_pushvalue(L, 2);
            lua_gettable(L, -2);
            if (!lua_isnil(L, -1)) return 1;
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        if (lua_getmetatable(L, 1)) {
            for (;;) {
                lua_pushvalue(L, 2);
                lua_rawget(L, -2);
                if (!lua_isnil(L, -1)) return 1;
                lua_pop(L, 1);
                lua_pushvalue(L, lua_upvalueindex(2));
                lua_rawget(L, -2);
                const bool hasVariables = !lua_isnil(L, -1);
                lua_pop(L, 1);
                if (hasVariables || !lua_getmetatable(L, -1)) break;
                lua_remove(L, -2);
            }
        }
        lua_settop(L, 2);
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

}  // namespace

void installFastIndex(lua_State* L) {
    // The runtime's class handler is the __index of every class metatable; learn it from the
    // base of all engine objects.
    luaL_getmetatable(L, "kv::Ref");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_getfield(L, -1, "__index");
    lua_CFunction runtimeIndex = lua_tocfunction(L, -1);
    if (runtimeIndex == fastIndex) {  // installed before: the runtime's is our first upvalue
        lua_getupvalue(L, -1, 1);
        runtimeIndex = lua_tocfunction(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
    if (!runtimeIndex) return;

    // Collect first: the registry must not change while it is traversed.
    lua_newtable(L);
    const int found = lua_gettop(L);
    int count = 0;
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
        if (lua_istable(L, -1)) {
            lua_pushliteral(L, "__index");
            lua_rawget(L, -2);
            if (lua_tocfunction(L, -1) == runtimeIndex) {
                lua_pop(L, 1);
                lua_pushvalue(L, -1);
                lua_rawseti(L, found, ++count);
            } else {
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
    }
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, found, i);
        lua_pushliteral(L, "__index");
        lua_pushcfunction(L, runtimeIndex);
        lua_pushliteral(L, ".get");
        lua_pushcclosure(L, fastIndex, 2);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

}  // namespace kv::script
