#pragma once

#include <tolua++.h>

#include <cstdint>
#include <lua.hpp>

// Quicker forms of the runtime's argument checks, for the generated bindings (the binding build
// step puts them in place of the runtime's calls; hand-written glue may use them too when its
// functions are registered with bindFunction). Each gives exactly the runtime's answer and error
// record: it remembers answers the runtime gave and asks the runtime for everything else.
//
// Whether a value passes a usertype check depends only on its metatable and the runtime's type
// maps, and whether a table passes a class check only on the table; the runtime never changes
// those maps for a registered class. So "this metatable passed the check for this type" stays
// true for the life of the state. The answers live in one block per state, the first upvalue of
// every function registered through bindFunction; the block also keeps the remembered tables
// alive, so an address in it always means the same table.

namespace kv::script {

class CheckCache {
public:
    // Type names are the bindings' string literals, compared by address: the same name at
    // another address is only a miss.
    bool hasUserType(const char* type, const void* metatable) const {
        const Entry& e = userTypes_[slot(type, metatable)];
        return e.type == type && e.object == metatable;
    }
    bool hasClassTable(const char* type, const void* table) const {
        const Entry& e = classTables_[slot(type, table)];
        return e.type == type && e.object == table;
    }
    void addUserType(const char* type, const void* metatable) {
        userTypes_[slot(type, metatable)] = {type, metatable};
    }
    void addClassTable(const char* type, const void* table) {
        classTables_[slot(type, table)] = {type, table};
    }

private:
    static constexpr int kSlotBits = 8;
    struct Entry {
        const char* type;
        const void* object;
    };
    static unsigned slot(const char* type, const void* object) {
        uint64_t h = (reinterpret_cast<uintptr_t>(object) ^
                      (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(type)) << 7)) *
                     0x9E3779B97F4A7C15ull;
        return static_cast<unsigned>(h >> (64 - kSlotBits));
    }
    Entry userTypes_[1 << kSlotBits];
    Entry classTables_[1 << kSlotBits];
};

// In place of tolua_function: the table being filled is on top; registers `fn` under `name`
// with the state's CheckCache as its first upvalue.
void bindFunction(lua_State* L, const char* name, lua_CFunction fn);

// The cache of the running function, or null (a function registered another way).
inline CheckCache* runningCheckCache(lua_State* L) {
    return static_cast<CheckCache*>(lua_touserdata(L, lua_upvalueindex(1)));
}

int isUserTypeSlow(lua_State* L, CheckCache* cache, int lo, const char* type, int def,
                   tolua_Error* err);
int isStaticCallSlow(lua_State* L, CheckCache* cache, const char* type, tolua_Error* err);

// tolua_tousertype: the object pointer of a userdata, the runtime's answer for anything else.
inline void* toUserType(lua_State* L, int narg, void* def) {
    if (void* u = lua_touserdata(L, narg)) return *static_cast<void**>(u);
    return tolua_tousertype(L, narg, def);
}

// tolua_isusertype.
inline int isUserType(lua_State* L, int lo, const char* type, int def, tolua_Error* err) {
    CheckCache* cache = runningCheckCache(L);
    if (cache && lua_touserdata(L, lo) && lua_getmetatable(L, lo)) {
        const void* mt = lua_topointer(L, -1);
        lua_pop(L, 1);
        if (cache->hasUserType(type, mt)) return 1;
    }
    return isUserTypeSlow(L, cache, lo, type, def, err);
}

// tolua_isusertype on argument 1, also giving its userdata block in `self` when the answer was
// remembered (the object is then read from it by selfOr without asking again).
inline int isSelf(lua_State* L, void** self, const char* type, int def, tolua_Error* err) {
    CheckCache* cache = runningCheckCache(L);
    void* u = lua_touserdata(L, 1);
    if (cache && u && lua_getmetatable(L, 1)) {
        const void* mt = lua_topointer(L, -1);
        lua_pop(L, 1);
        if (cache->hasUserType(type, mt)) {
            *self = u;
            return 1;
        }
    }
    return isUserTypeSlow(L, cache, 1, type, def, err);
}

// The object of argument 1 after isSelf: tolua_tousertype.
inline void* selfOr(lua_State* L, void* self) {
    return self ? *static_cast<void**>(self) : toUserType(L, 1, nullptr);
}

// The first check of a static operation: lets the class table be left out of a dot call (see
// acceptStaticCallWithoutClass), then tolua_isusertable on argument 1.
inline int isStaticCall(lua_State* L, const char* type, tolua_Error* err) {
    CheckCache* cache = runningCheckCache(L);
    if (cache && lua_type(L, 1) == LUA_TTABLE && cache->hasClassTable(type, lua_topointer(L, 1)))
        return 1;
    return isStaticCallSlow(L, cache, type, err);
}

// tolua_isnoobj.
inline int isNoObj(lua_State* L, int lo, tolua_Error* err) {
    if (lua_gettop(L) < (lo < 0 ? -lo : lo)) return 1;
    return tolua_isnoobj(L, lo, err);
}

// tolua_isnumber, tolua_isstring (tolua_iscppstring) and tolua_isboolean: a value of exactly that
// type passes there whatever the default flag says, so it passes here without the runtime's call.
inline int isNumber(lua_State* L, int lo, int def, tolua_Error* err) {
    if (lua_type(L, lo) == LUA_TNUMBER) return 1;
    return tolua_isnumber(L, lo, def, err);
}
inline int isString(lua_State* L, int lo, int def, tolua_Error* err) {
    if (lua_type(L, lo) == LUA_TSTRING) return 1;
    return tolua_isstring(L, lo, def, err);
}
inline int isBoolean(lua_State* L, int lo, int def, tolua_Error* err) {
    if (lua_type(L, lo) == LUA_TBOOLEAN) return 1;
    return tolua_isboolean(L, lo, def, err);
}

}  // namespace kv::script
