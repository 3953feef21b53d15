#include "engine/script/ScriptObjects.h"

#include <tolua++.h>

#include <unordered_set>

#include "engine/log/Log.h"
#include "engine/script/ScriptFastIndex.h"
#include "engine/script/ScriptHost.h"

namespace kv::script {

namespace {

bool isRegistered(lua_State* L, const char* type) {
    if (!type) return false;
    luaL_getmetatable(L, type);
    bool known = lua_istable(L, -1);
    lua_pop(L, 1);
    return known;
}

// The runtime would index a missing metatable and crash; refuse instead.
bool checkType(lua_State* L, const char* type) {
    if (isRegistered(L, type)) return true;
    log("script push: type %s has no binding, pushed nil", type ? type : "(null)");
    lua_pushnil(L);
    return false;
}

}  // namespace

void acceptStaticCallWithoutClass(lua_State* L, const char* type) {
    if (lua_gettop(L) >= 1 && lua_istable(L, 1)) {
        // The runtime maps every class table to its type name in the registry.
        lua_pushvalue(L, 1);
        lua_rawget(L, LUA_REGISTRYINDEX);
        bool isClassTable = lua_type(L, -1) == LUA_TSTRING;
        lua_pop(L, 1);
        if (isClassTable) return;
    }
    luaL_getmetatable(L, type);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_insert(L, 1);
}

void pushPlain(lua_State* L, void* address, const char* type) {
    if (address && !checkType(L, type)) return;
    tolua_pushusertype(L, address, type);
}

void pushRef(lua_State* L, Ref* ref, void* address, const char* type, const char* fallbackType) {
    if (fallbackType && !isRegistered(L, type)) type = fallbackType;
    if (!checkType(L, type)) return;
    ref->markScriptVisible();
    if (static_cast<void*>(ref) != address) ScriptHost::instance().noteAlias(ref, address);
    tolua_pushusertype(L, address, type);
}

void pushObject(lua_State* L, const ScriptObject& obj) {
    if (obj.ref && obj.address) {
        pushRef(L, obj.ref, obj.address, obj.type);
    } else {
        pushPlain(L, obj.address, obj.type);
    }
}

}  // namespace kv::script

namespace kv {

void ScriptHost::noteAlias(Ref* ref, void* address) {
    auto& list = aliases_[ref];
    for (void* a : list) {
        if (a == address) return;
    }
    list.push_back(address);
}

// The runtime maps addresses to userdata in weak tables: one per class hierarchy (kept in the
// class metatables) and a shared one in the registry. Collect them all once per opened module.
void ScriptHost::collectObjectTables() {
    if (!L_) return;
    for (int ref : uboxRefs_) luaL_unref(L_, LUA_REGISTRYINDEX, ref);
    uboxRefs_.clear();
    lua_checkstack(L_, 8);
    // Gather into a scratch table first: the registry must not grow while it is traversed.
    lua_newtable(L_);
    const int found = lua_gettop(L_);
    std::unordered_set<const void*> seen;
    int count = 0;
    auto take = [&]() {  // the candidate is on top; consumed
        if (lua_istable(L_, -1) && seen.insert(lua_topointer(L_, -1)).second) {
            lua_rawseti(L_, found, ++count);
        } else {
            lua_pop(L_, 1);
        }
    };
    lua_pushliteral(L_, "tolua_ubox");
    lua_rawget(L_, LUA_REGISTRYINDEX);
    take();
    lua_pushnil(L_);
    while (lua_next(L_, LUA_REGISTRYINDEX) != 0) {
        if (lua_istable(L_, -1)) {
            lua_pushliteral(L_, "tolua_ubox");
            lua_rawget(L_, -2);
            take();
        }
        lua_pop(L_, 1);
    }
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L_, found, i);
        uboxRefs_.push_back(luaL_ref(L_, LUA_REGISTRYINDEX));
    }
    lua_pop(L_, 1);
}

void ScriptHost::dropAddress(void* address) {
    for (int ref : uboxRefs_) {
        lua_rawgeti(L_, LUA_REGISTRYINDEX, ref);
        lua_pushlightuserdata(L_, address);
        lua_rawget(L_, -2);
        if (lua_isuserdata(L_, -1) && !lua_islightuserdata(L_, -1)) {
            // The userdata stays with whoever holds it, but points at nothing and has no peer.
            *static_cast<void**>(lua_touserdata(L_, -1)) = nullptr;
            lua_pushvalue(L_, TOLUA_NOPEER);
            lua_setfenv(L_, -2);
            script::forgetPeer(L_, -1);
            lua_pushlightuserdata(L_, address);
            lua_pushnil(L_);
            lua_rawset(L_, -4);
        }
        lua_pop(L_, 2);
    }
    lua_pushliteral(L_, "tolua_gc");
    lua_rawget(L_, LUA_REGISTRYINDEX);
    if (lua_istable(L_, -1)) {
        lua_pushlightuserdata(L_, address);
        lua_pushnil(L_);
        lua_rawset(L_, -3);
    }
    lua_pop(L_, 1);
}

void ScriptHost::dropObject(Ref* ref) {
    if (!L_) return;
    lua_checkstack(L_, 8);
    dropAddress(ref);
    auto it = aliases_.find(ref);
    if (it != aliases_.end()) {
        for (void* a : it->second) dropAddress(a);
        aliases_.erase(it);
    }
}

}  // namespace kv
