/*
 * Copies the object manager's containers into new Lua tables: the object map keeps its ids as
 * keys, the role lists become arrays counted from 1. The result is left on top of the stack and
 * its index is returned.
 */
#include "Classes/player/bindings/PlayerGlue.h"

#include <lua.hpp>

#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXRoleObject.h"
#include "engine/script/ScriptObjects.h"

namespace {

int PushRoles(lua_State* L, const CVXObjectManager::RoleList& roles) {
    lua_createtable(L, static_cast<int>(roles.size()), 0);
    int n = 0;
    for (CVXRoleObject* hero : roles) {
        kv::script::push(L, hero, "CVXRoleObject");
        // The table sits at -2, below the hero just pushed; rawseti pops that hero, so the stack
        // does not grow with the list.
        lua_rawseti(L, -2, ++n);
    }
    return lua_gettop(L);
}

}  // namespace

int GetVXObjectMap(CVXObjectManager* self, lua_State* L, int kind) {
    const CVXObjectManager::ObjectMap* map = self->GetVXObjectMap(kind);
    if (!map) {
        lua_pushnil(L);
        return lua_gettop(L);
    }
    // The size goes to the hash part, since ids need not run from 1.
    lua_createtable(L, 0, static_cast<int>(map->size()));
    for (const auto& [id, object] : *map) {
        kv::script::push(L, object, "CVXObject");
        lua_rawseti(L, -2, id);
    }
    return lua_gettop(L);
}

int GetNewRoleObjectMap(CVXObjectManager* self, lua_State* L) {
    return PushRoles(L, self->GetNewRoleObjectMap());
}

int GetNewRoleObjectMapwithSort(CVXObjectManager* self, lua_State* L) {
    return PushRoles(L, self->GetNewRoleObjectMapwithSort());
}

int GetSingleRoleObjectMapwithSort(CVXObjectManager* self, lua_State* L) {
    return PushRoles(L, *self->GetSingleRoleObjectMapwithSort());
}
