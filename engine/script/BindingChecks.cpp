#include "engine/script/BindingChecks.h"

#include <new>

#include "engine/script/ScriptObjects.h"

namespace kv::script {

namespace {

const char kCacheKey = 0;  // its address keys the state's cache in the registry

// Pushes the state's cache, made on first use. Its environment table holds every table the
// cache remembers.
void pushCheckCache(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kCacheKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isuserdata(L, -1)) return;
    lua_pop(L, 1);
    new (lua_newuserdata(L, sizeof(CheckCache))) CheckCache();
    lua_newtable(L);
    lua_setfenv(L, -2);
    lua_pushlightuserdata(L, const_cast<char*>(&kCacheKey));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Keeps the table at `index` alive as long as the cache of the running function.
void keepAlive(lua_State* L, int index) {
    lua_pushvalue(L, index);
    lua_getfenv(L, lua_upvalueindex(1));
    lua_insert(L, -2);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

}  // namespace

void bindFunction(lua_State* L, const char* name, lua_CFunction fn) {
    lua_pushstring(L, name);
    pushCheckCache(L);
    lua_pushcclosure(L, fn, 1);
    lua_rawset(L, -3);
}

int isUserTypeSlow(lua_State* L, CheckCache* cache, int lo, const char* type, int def,
                   tolua_Error* err) {
    if (!tolua_isusertype(L, lo, type, def, err)) return 0;
    // Remember full userdata only: the answer for anything else is not the metatable's alone.
    if (cache && lua_type(L, lo) == LUA_TUSERDATA && lua_getmetatable(L, lo)) {
        cache->addUserType(type, lua_topointer(L, -1));
        keepAlive(L, lua_gettop(L));
        lua_pop(L, 1);
    }
    return 1;
}

int isStaticCallSlow(lua_State* L, CheckCache* cache, const char* type, tolua_Error* err) {
    acceptStaticCallWithoutClass(L, type);
    if (!tolua_isusertable(L, 1, type, 0, err)) return 0;
    if (cache) {
        cache->addClassTable(type, lua_topointer(L, 1));
        keepAlive(L, 1);
    }
    return 1;
}

}  // namespace kv::script
