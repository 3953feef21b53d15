#include "engine/script/ScriptFastIndex.h"

#include <tolua++.h>

#include <lua.hpp>

#include "engine/log/Log.h"

namespace kv::script {

namespace {

const char kStateKey = 0;  // its address keys this file's per-state table in the registry

// The member lookup, one closure per class metatable. For an object and a name key it looks in
// the object's peer (whose fields shadow the class), then through the class chain, in the
// runtime's order (at each level the class's own members, then its variables); it hands
// everything else to the runtime: objects whose peer is not known, numeric keys, class tables,
// variables, arrays and misses. The chain (the metatables from the class up, and which of them
// have variables) is read when the lookup is made: the runtime sets it up only while
// registering classes, and the lookups are made again after every registration. Members are
// read live, so methods that scripts add, replace or remove are seen at once.
//
// `peers` maps an object to its peer table (or true: it may have one, ask the runtime); it is
// weak both ways, so it keeps neither alive. The closure is straight-line code for its chain's
// shape (no loop, so the compiler traces through it); one chunk per shape is compiled and kept.
constexpr char kLookupSource[] = R"(
local concat, loadstring, rawget, type = table.concat, loadstring, rawget, type
local runtime, peers = ...
local shapes = {}
local function compile(shape)
    local src = {"local rawget, type, runtime, peers, chain, variables = ...\n"}
    for i = 1, #shape do
        src[#src + 1] = ("local c%d = chain[%d]\n"):format(i, i)
        if shape:sub(i, i) == "v" then
            src[#src + 1] = ("local v%d = variables[%d]\n"):format(i, i)
        end
    end
    src[#src + 1] = [[
return function(o, k)
    if type(o) == 'userdata' and type(k) == 'string' then
        local m = rawget(peers, o)
        if m ~= nil then
            if m == true then return runtime(o, k) end
            m = m[k]
            if m ~= nil then return m end
        end
]]
    for i = 1, #shape do
        src[#src + 1] = ("m = rawget(c%d, k) if m ~= nil then return m end\n"):format(i)
        if shape:sub(i, i) == "v" then
            src[#src + 1] = ("if rawget(v%d, k) ~= nil then return runtime(o, k) end\n"):format(i)
        end
    end
    src[#src + 1] = "end\nreturn runtime(o, k)\nend\n"
    return assert(loadstring(concat(src), "=member lookup"))
end
-- chain: the class tables from the class up; variables[i]: level i's variable table or false.
return function(chain, variables)
    local shape = {}
    for i = 1, #chain do shape[i] = variables[i] and "v" or "c" end
    shape = concat(shape)
    local make = shapes[shape]
    if not make then
        make = compile(shape)
        shapes[shape] = make
    end
    return make(rawget, type, runtime, peers, chain, variables)
end
)";

// tolua.setpeer and debug.setfenv keep the peer map up to date.
constexpr char kPeerSetterSource[] = R"(
local type, peers = type, ...
local getpeer = type(tolua) == "table" and tolua.getpeer
local function track(set)
    if type(set) ~= "function" then return set end
    return function(o, ...)
        if type(o) ~= "userdata" then return set(o, ...) end
        peers[o] = true
        local r = set(o, ...)
        if getpeer then peers[o] = getpeer(o) end
        return r
    end
end
if type(tolua) == "table" then tolua.setpeer = track(tolua.setpeer) end
if type(debug) == "table" then debug.setfenv = track(debug.setfenv) end
)";

// The runtime's member store, then the object's peer (which the store may have made) goes into
// the peer map. Upvalues: 1 the runtime's handler, 2 the peer map.
int trackedNewIndex(lua_State* L) {
    lua_settop(L, 3);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 3);
    lua_call(L, 3, 0);
    if (lua_type(L, 1) == LUA_TUSERDATA) {
        lua_getfenv(L, 1);
        if (!lua_rawequal(L, -1, TOLUA_NOPEER)) {
            lua_pushvalue(L, 1);
            lua_insert(L, -2);
            lua_rawset(L, lua_upvalueindex(2));
        } else {
            lua_pop(L, 1);
        }
    }
    return 0;
}

bool runChunk(lua_State* L, const char* source, size_t size, const char* name, int nargs,
              int nresults) {
    if (luaL_loadbuffer(L, source, size, name) != 0) {
        log("script lookup: %s", lua_tostring(L, -1));
        lua_pop(L, 1 + nargs);
        return false;
    }
    lua_insert(L, -(nargs + 1));
    if (lua_pcall(L, nargs, nresults, 0) != 0) {
        log("script lookup: %s", lua_tostring(L, -1));
        lua_pop(L, 1);
        return false;
    }
    return true;
}

// Pushes this file's per-state table {index, newindex, classes, peers, make, tracked}, made on
// first use from the runtime's handlers (those of its common class metatable); nil when the binding
// runtime is not open.
void pushState(lua_State* L, bool create) {
    lua_pushlightuserdata(L, const_cast<char*>(&kStateKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_isnil(L, -1) || !create) return;
    lua_pop(L, 1);

    luaL_getmetatable(L, "tolua_commonclass");
    if (!lua_istable(L, -1)) return;  // nil stays on the stack
    lua_getfield(L, -1, "__index");
    lua_getfield(L, -2, "__newindex");
    if (!lua_tocfunction(L, -2) || !lua_tocfunction(L, -1)) {
        lua_pop(L, 3);
        lua_pushnil(L);
        return;
    }
    lua_remove(L, -3);  // index newindex

    lua_createtable(L, 0, 6);
    const int state = lua_gettop(L);
    lua_pushvalue(L, state - 2);
    lua_setfield(L, state, "index");
    lua_pushvalue(L, state - 1);
    lua_setfield(L, state, "newindex");

    lua_newtable(L);  // the class metatables handled
    lua_setfield(L, state, "classes");

    lua_newtable(L);  // the peer map
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "kv");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_setfield(L, state, "peers");

    lua_pushvalue(L, state - 1);
    lua_getfield(L, state, "peers");
    lua_pushcclosure(L, trackedNewIndex, 2);
    lua_setfield(L, state, "tracked");

    lua_pushvalue(L, state - 2);
    lua_getfield(L, state, "peers");
    if (!runChunk(L, kLookupSource, sizeof kLookupSource - 1, "=member lookup", 2, 1)) {
        lua_settop(L, state - 3);
        lua_pushnil(L);
        return;
    }
    lua_setfield(L, state, "make");

    lua_getfield(L, state, "peers");
    if (!runChunk(L, kPeerSetterSource, sizeof kPeerSetterSource - 1, "=peer setters", 1, 0)) {
        lua_settop(L, state - 3);
        lua_pushnil(L);
        return;
    }

    lua_replace(L, state - 2);
    lua_settop(L, state - 2);
    lua_pushlightuserdata(L, const_cast<char*>(&kStateKey));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Sets the lookup of the class metatable at `mt` from its chain as it stands.
void installLookup(lua_State* L, int state, int mt) {
    constexpr int kMaxLevels = 64;  // the runtime's chains are a few levels deep
    lua_getfield(L, state, "make");
    lua_newtable(L);  // chain
    lua_newtable(L);  // variables
    const int variables = lua_gettop(L);
    const int chain = variables - 1;
    lua_pushvalue(L, mt);
    for (int level = 1; level <= kMaxLevels; ++level) {
        lua_pushvalue(L, -1);
        lua_rawseti(L, chain, level);
        lua_pushliteral(L, ".get");
        lua_rawget(L, -2);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_pushboolean(L, 0);
        }
        lua_rawseti(L, variables, level);
        if (!lua_getmetatable(L, -1)) break;
        lua_remove(L, -2);
    }
    lua_pop(L, 1);
    if (lua_pcall(L, 2, 1, 0) != 0) {
        log("script lookup: %s", lua_tostring(L, -1));
        lua_pop(L, 1);
        return;
    }
    lua_pushliteral(L, "__index");
    lua_insert(L, -2);
    lua_rawset(L, mt);
}

}  // namespace

void forgetPeer(lua_State* L, int index) {
    lua_checkstack(L, 4);
    lua_pushvalue(L, index);
    pushState(L, false);
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "peers");
        lua_pushvalue(L, -3);
        lua_pushnil(L);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
}

void installFastIndex(lua_State* L) {
    lua_checkstack(L, 16);
    pushState(L, true);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    const int state = lua_gettop(L);
    lua_getfield(L, state, "index");
    lua_CFunction runtimeIndex = lua_tocfunction(L, -1);
    lua_getfield(L, state, "newindex");
    lua_CFunction runtimeNewIndex = lua_tocfunction(L, -1);
    lua_getfield(L, state, "classes");
    const int classes = lua_gettop(L);

    // New class metatables still have the runtime's handlers. Collect first: the registry must
    // not change while it is traversed.
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
        if (lua_istable(L, -1)) {
            lua_pushliteral(L, "__index");
            lua_rawget(L, -2);
            const bool isClass = lua_tocfunction(L, -1) == runtimeIndex;
            lua_pop(L, 1);
            if (isClass) {
                lua_pushvalue(L, -1);
                lua_pushboolean(L, 1);
                lua_rawset(L, classes);
            }
        }
        lua_pop(L, 1);
    }
    // Every class again: a registration may have changed the chain of an older one.
    lua_pushnil(L);
    while (lua_next(L, classes) != 0) {
        lua_pop(L, 1);
        const int mt = lua_gettop(L);
        lua_pushliteral(L, "__newindex");
        lua_rawget(L, mt);
        const bool runtimeStore = lua_tocfunction(L, -1) == runtimeNewIndex;
        lua_pop(L, 1);
        if (runtimeStore) {
            lua_pushliteral(L, "__newindex");
            lua_getfield(L, state, "tracked");
            lua_rawset(L, mt);
        }
        installLookup(L, state, mt);
        lua_settop(L, mt);
    }
    lua_settop(L, state - 1);
}

}  // namespace kv::script
