/*
 * Fills a legion from a script's table: the fields are copied into an SBattleTeam, which is handed
 * to the legion's SetData.
 */
#include "Classes/battle/bindings/LegionGlue.h"

#include <tolua++.h>

#include <lua.hpp>

#include "Classes/battle/Legion.h"
#include "engine/script/bindings/GlueSupport.h"

namespace {

// A missing or non-numeric field gives the fallback. The pop leaves the Lua stack as it was.
int field(lua_State* L, int table, const char* name, int fallback) {
    lua_getfield(L, table, name);
    const int value = lua_isnumber(L, -1) ? int(lua_tointeger(L, -1)) : fallback;
    lua_pop(L, 1);
    return value;
}

}  // namespace

void CLegion_SetData(CLegion* self, lua_State* L, int soldierType, int godType, int soldierPos,
                     lua_Object team) {
    if (!lua_istable(L, team)) {
        tolua_Error err;
        err.index = team;
        err.array = 0;
        err.type = "table";
        kv::script::argumentError(L, "SetData", &err);
        // The legion stays untouched when the argument is not a table.
        return;
    }
    SBattleTeam t;
    t.id = field(L, team, "id", 0);
    // Only the low 8 bits are kept, so 300 would become 44.
    t.level = uint8_t(field(L, team, "level", 0));
    t.soldier_level = uint8_t(field(L, team, "soldier_level", 0));
    t.power = field(L, team, "power", 0);
    t.total_blood = field(L, team, "total_blood", 0);
    t.health = field(L, team, "health", 0);
    t.skill = uint8_t(field(L, team, "skill", 0));
    t.awake = field(L, team, "awake", 0);
    // Unlike the other fields, this one defaults to 1.
    t.visible = field(L, team, "visible", 1);
    self->SetData(soldierType, godType, soldierPos, t);
}
