#pragma once

struct lua_State;
class PosAnimationSpr;

// What the binding generator passes for a `lua_Function` argument: its stack index.
typedef int lua_Function;

// The function becomes a handler of the script host, owned by the sprite; nil clears it.
void PosAnimationSpr_setLuaCallBackHandler(PosAnimationSpr* self, lua_State* L, lua_Function fn);
