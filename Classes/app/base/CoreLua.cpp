/*
 * Registers two small Lua modules and one registry metatable in the script host's state.
 * injectLuaCore fetches the state and runs both installers, each of which leaves the Lua stack as
 * it found it.
 */
#include "Classes/app/base/CoreLua.h"

#include <lua.hpp>
#include <string>

#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"
#include "engine/script/ScriptHost.h"

namespace {

int doNothing(lua_State*) {
    return 0;
}

int readDataChunk(lua_State* L) {
    // lua_type is stricter than lua_isstring, which would accept a number as a path too.
    if (lua_type(L, 1) != LUA_TSTRING) {
        kv::log("mcore.readDataChunk: the path is not a string");
        lua_pushliteral(L, "");
        return 1;
    }
    size_t len = 0;
    const char* path = lua_tolstring(L, 1, &len);
    // The mode (argument 2) is not used: reading never writes or creates a file.
    auto bytes = kv::FileSystem::instance().readBytes(std::string(path, len));
    // A missing file and an empty one look the same to the script: both give "".
    if (!bytes || bytes->empty()) {
        lua_pushliteral(L, "");
        return 1;
    }
    // The explicit length keeps zero bytes inside binary data.
    lua_pushlstring(L, reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return 1;
}

const luaL_Reg kMData[] = {
    {"GetHeroMapConfig", doNothing},         {"GetEliteHeroMapConfig", doNothing},
    {"GetEliteSoldierMapConfig", doNothing}, {"GetBattleMapIds", doNothing},
    {"GetBattleMapSub", doNothing},          {nullptr, nullptr},
};

const luaL_Reg kMCore[] = {
    {"readDataChunk", readDataChunk},
    {nullptr, nullptr},
};

}  // namespace

void installBattleExports(lua_State* L) {
    luaL_newmetatable(L, "Wrapper.BattleDataMap");
    lua_pushcfunction(L, doNothing);
    // The function is on top of the stack, which puts the metatable at -2; setfield pops the
    // function, and the pop below removes the metatable.
    lua_setfield(L, -2, "__gc");
    lua_pop(L, 1);
    luaL_register(L, "mdata", kMData);
    // luaL_register leaves the module table on the stack.
    lua_pop(L, 1);
}

void installMDataExports(lua_State* L) {
    luaL_register(L, "mcore", kMCore);
    lua_pop(L, 1);
}

void CoreLua::injectLuaCore() {
    lua_State* L = kv::ScriptHost::instance().state();
    installBattleExports(L);
    installMDataExports(L);
}
