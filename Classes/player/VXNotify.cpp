/*
 * Tells the Lua side about changes to player objects. Call and CallUpdate load the pool's module
 * and then run one global function with the object's id; NotifyCount sits on top and picks between
 * them from the old and new counts. A mute is tested before anything else, so muted calls do not
 * even load a module.
 */
#include "Classes/player/VXNotify.h"

#include <lua.hpp>

#include "Classes/app/base/ScriptBridge.h"
#include "engine/script/ScriptHost.h"

// The values follow the field order of SCountedFunctions: pool, create, update, remove. Swapping
// two names would still compile but call the wrong function.
const CVXNotify::SCountedFunctions kGemItemFunctions = {CVXNotify::POOL_BAG, "createGemItemAPI",
                                                        "updateGemItemAPI", "deleteGemItemAPI"};
const CVXNotify::SCountedFunctions kMaterialItemFunctions = {
    CVXNotify::POOL_BAG, "createMaterialItemAPI", "updateMaterialItemAPI", "deleteMaterialItemAPI"};
const CVXNotify::SCountedFunctions kCardItemFunctions = {CVXNotify::POOL_BAG, "createCardItemAPI",
                                                         "updateCardItemAPI", "deleteCardItemAPI"};

const char* CVXNotify::RequireSnippet(Pool pool) {
    switch (pool) {
        case POOL_ROLE:
            return "require ('ceremony/panel/role/role_list_item_pool')";
        case POOL_BAG:
            return "require ('ceremony/panel/bag/bag_item_pool')";
        case POOL_SELECT:
            return "require ('ceremony/panel/role/equip/select_item_pool')";
    }
    return "";
}

namespace {

// Must name the same modules as RequireSnippet, which LoadPool falls back to.
const char* ModuleName(CVXNotify::Pool pool) {
    switch (pool) {
        case CVXNotify::POOL_ROLE:
            return "ceremony/panel/role/role_list_item_pool";
        case CVXNotify::POOL_BAG:
            return "ceremony/panel/bag/bag_item_pool";
        case CVXNotify::POOL_SELECT:
            return "ceremony/panel/role/equip/select_item_pool";
    }
    return "";
}

// What the pool's require snippet does, through the global `require` itself: a login tells
// the pools of thousands of objects, and compiling the same snippet each time cost more than
// the rest of the ingest.
void LoadPool(CVXNotify::Pool pool) {
    kv::ScriptHost& host = kv::ScriptHost::instance();
    lua_State* L = host.state();
    // Both exits restore this height, so repeated calls leave nothing behind on the Lua stack.
    const int top = lua_gettop(L);
    lua_getglobal(L, "require");
    if (!lua_isfunction(L, -1)) {
        lua_settop(L, top);
        host.executeString(CVXNotify::RequireSnippet(pool));  // reports the missing require
        return;
    }
    lua_pushstring(L, ModuleName(pool));
    // No result is requested, as only the loading matters. Lua's require runs a module once and
    // then finds it in its cache, so repeating this is cheap.
    host.pcall(1, 0);
    lua_settop(L, top);
}

}  // namespace

void CVXNotify::Call(Pool pool, const char* function, int id) {
    if (IsMuted()) return;
    LoadPool(pool);
    executeVoidFunc(function, "d", id);
}

void CVXNotify::CallUpdate(Pool pool, const char* function, const char* what, int id) {
    if (IsMuted()) return;
    LoadPool(pool);
    executeVoidFunc(function, "sd", what, id);
}

void CVXNotify::CheckHero() {
    if (IsMuted()) return;
    kv::ScriptHost::instance().executeString("require ('ceremony/checkStatus') \t\tcheckHero()");
}

// Expects clamped counts: going from 3 to -1 would match no branch and leave the entry in the
// list.
void CVXNotify::NotifyCount(const SCountedFunctions& fns, int id, int oldCount, int newCount) {
    if (oldCount <= 0 && newCount > 0) {
        Call(fns.pool, fns.create, id);
    } else if (oldCount > 0 && newCount > 0) {
        // Equal counts land here too, so setting 5 over 5 still sends an update.
        CallUpdate(fns.pool, fns.update, "count", id);
    } else if (oldCount > 0 && newCount == 0) {
        Call(fns.pool, fns.remove, id);
    }
}
