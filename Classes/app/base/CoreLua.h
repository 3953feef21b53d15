#pragma once

struct lua_State;

// The game's own script modules, installed into the script host's state at launch:
//  - "mcore": readDataChunk(path [, mode]) -> the whole file the file search finds for `path`
//    as a byte string ("" when nothing is read). The file is always read read-only in binary;
//    the mode is accepted for the scripts' sake and not used.
//  - "mdata": placeholders for battle map data (they take and return nothing), and the
//    registry metatable "Wrapper.BattleDataMap".
class CoreLua {
public:
    static void injectLuaCore();
};

// The metatable "Wrapper.BattleDataMap" and the module "mdata".
void installBattleExports(lua_State* L);
// The module "mcore".
void installMDataExports(lua_State* L);
