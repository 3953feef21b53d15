#pragma once

struct lua_State;
class CLegion;

// What the binding generator passes for a `lua_Object` argument: its stack index.
typedef int lua_Object;

// SetData with the team as a table of the report's team fields (a table is required).
void CLegion_SetData(CLegion* self, lua_State* L, int soldierType, int godType, int soldierPos,
                     lua_Object team);
