/*
 * Rebuilds the player model from a login answer: old state is cleared, empty items are laid out
 * from the tables, and the answer is then read on top of them.
 */
#include "Classes/player/LoginIngest.h"

#include <cstdint>

#include "Classes/data/GameDataMgr.h"
#include "Classes/player/Userdata.h"
#include "Classes/player/VXObjectManager.h"

namespace {

// One object per table row (the registry's factories give them their id and count 0); a
// repeated id keeps the first.
template <class Table>
void MakeFor(const Table& table, int kind) {
    CVXObjectManager* registry = CVXObjectManager::GetInst();
    for (const auto* row : table.GetList()) registry->CreateVXObject(row->id, kind);
}

}  // namespace

void CreatePlaceholderItems() {
    const CGameDataMgr* data = CGameDataMgr::GetInst();
    MakeFor(data->GetMaterialTable(), OBJECT_TYPE_MATERIAL);
    MakeFor(data->GetGemTable(), OBJECT_TYPE_GEM);
    MakeFor(data->GetRoleTable(), OBJECT_TYPE_ROLE_CARD);
}

void IngestLoginAnswer(const kv::JsonValue& answer) {
    CVXObjectManager* registry = CVXObjectManager::GetInst();
    CUserdata* userdata = CUserdata::GetInst();
    // Clearing comes first because creation keeps an existing id, so items of the previous session
    // would otherwise stay with their old counts.
    registry->ClearAllObject();
    userdata->ReLoadClearData();
    CreatePlaceholderItems();
    // Must follow ClearAllObject, which would discard it.
    registry->CreateVXObject(0, OBJECT_TYPE_SELF);
    userdata->ParseJsonUserData(answer);
    // Read as 64 bits and clamped, so 3000000000 becomes 2147483647 instead of wrapping, and -5
    // becomes 0.
    const int64_t serverTime = answer.getInt64("serverTime");
    userdata->setServerTime(serverTime > INT32_MAX ? INT32_MAX
                            : serverTime < 0       ? 0
                                                   : static_cast<int>(serverTime));
}
