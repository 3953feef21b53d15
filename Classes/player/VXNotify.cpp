#include "Classes/player/VXNotify.h"

#include "Classes/app/ScriptBridge.h"
#include "engine/script/ScriptHost.h"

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

void CVXNotify::Call(Pool pool, const char* function, int id) {
    if (IsMuted()) return;
    kv::ScriptHost::instance().executeString(RequireSnippet(pool));
    executeVoidFunc(function, "d", id);
}

void CVXNotify::CallUpdate(Pool pool, const char* function, const char* what, int id) {
    if (IsMuted()) return;
    kv::ScriptHost::instance().executeString(RequireSnippet(pool));
    executeVoidFunc(function, "sd", what, id);
}

void CVXNotify::CheckHero() {
    if (IsMuted()) return;
    kv::ScriptHost::instance().executeString("require ('ceremony/checkStatus') \t\tcheckHero()");
}

void CVXNotify::NotifyCount(const SCountedFunctions& fns, int id, int oldCount, int newCount) {
    if (oldCount <= 0 && newCount > 0) {
        Call(fns.pool, fns.create, id);
    } else if (oldCount > 0 && newCount > 0) {
        CallUpdate(fns.pool, fns.update, "count", id);
    } else if (oldCount > 0 && newCount == 0) {
        Call(fns.pool, fns.remove, id);
    }
}
