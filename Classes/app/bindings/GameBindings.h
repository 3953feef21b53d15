#pragma once

struct lua_State;

// Generated from Game.pkg (build/generated/tolua/kvgame).
int tolua_kvgame_open(lua_State* L);

// Opens the game's bindings in the script host's state; false (logged) when they fail.
bool openGameBindings();
