/*
 * Answers the facade's questions about heroes, items and soldier types. Access to player objects
 * goes through lookup or lookupOrCreate, which require a self object and cast the registry's entry
 * to the wanted class; callers turn a null result into 0 or empty text. The ByID object getters
 * only look, while the material getters may create the object they read. Soldier data and material
 * colours come straight from the tables and need no self object.
 */
#include <string>

#include "Classes/data/GameDataMgr.h"
#include "Classes/player/ItemColors.h"
#include "Classes/player/PlayerCore.h"
#include "Classes/player/Userdata.h"
#include "Classes/player/VXEquipObject.h"
#include "Classes/player/VXGemObject.h"
#include "Classes/player/VXMaterialObject.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXRoleCardObject.h"
#include "Classes/player/VXRoleObject.h"
#include "engine/json/JsonDocument.h"

namespace {

CVXObjectManager* registry() {
    return CVXObjectManager::GetInst();
}

// Finds an object without creating it. The cast gives null for a missing entry and for one of
// another class, so callers need a single null check.
template <class T>
T* lookup(int id, int kind) {
    if (!PlayerCore::getSelfObject()) return nullptr;
    return dynamic_cast<T*>(registry()->GetVXObject(id, kind));
}

// Like lookup, but fills a gap in the registry, so even a read through it can add an entry to that
// kind's map.
template <class T>
T* lookupOrCreate(int id, int kind) {
    if (!PlayerCore::getSelfObject()) return nullptr;
    return dynamic_cast<T*>(registry()->GetOrCreateObject(id, kind));
}

// Does not check material.dat itself; a caller that must not create objects for unknown ids has to
// check first, as addMaterialDelta does.
CVXMaterialObject* material(int id) {
    return lookupOrCreate<CVXMaterialObject>(id, OBJECT_TYPE_MATERIAL);
}

// {"1":id,"2":id,...} of the hero cards with a positive count that pass `keep`; "" for none.
template <class Keep>
std::string numberedCards(Keep keep) {
    if (!PlayerCore::getSelfObject()) return std::string();
    const CVXObjectManager::ObjectMap* cards = registry()->GetVXObjectMap(OBJECT_TYPE_ROLE_CARD);
    if (!cards) return std::string();
    kv::JsonDocument doc = kv::JsonDocument::object();
    int n = 0;
    for (const auto& [id, object] : *cards) {
        auto* card = dynamic_cast<CVXRoleCardObject*>(object);
        // The number rises only for accepted cards, so the keys have no gaps: if the map yields 7,
        // 8 and 12 and 8 is refused, "1" holds 7 and "2" holds 12.
        if (!card || card->GetCount() <= 0 || !keep(id)) continue;
        doc.setInt(std::to_string(++n), id);
    }
    // Callers get empty text for no cards, not an empty JSON object.
    return n == 0 ? std::string() : doc.toString();
}

}  // namespace

// --- objects

CVXRoleObject* PlayerCore::getRoleObjectByID(int id) {
    return lookup<CVXRoleObject>(id, OBJECT_TYPE_ROLE);
}

CVXRoleCardObject* PlayerCore::getRoleCardObjectByID(int id) {
    return lookup<CVXRoleCardObject>(id, OBJECT_TYPE_ROLE_CARD);
}

CVXEquipObject* PlayerCore::getEquipObjectByID(int id) {
    return lookup<CVXEquipObject>(id, OBJECT_TYPE_EQUIP);
}

CVXGemObject* PlayerCore::getGemObjectByID(int id) {
    return lookup<CVXGemObject>(id, OBJECT_TYPE_GEM);
}

CVXMaterialObject* PlayerCore::getMaterialObjectByID(int id) {
    return lookup<CVXMaterialObject>(id, OBJECT_TYPE_MATERIAL);
}

// --- counts and hero lists

int PlayerCore::getFightersCount() {
    // The team lives in the user data, not in the self object, so the self check has to be made
    // here explicitly.
    return getSelfObject() ? static_cast<int>(CUserdata::GetInst()->GetTeam().size()) : 0;
}

int PlayerCore::getRoleCount() {
    if (!getSelfObject()) return 0;
    const CVXObjectManager::ObjectMap* roles = registry()->GetVXObjectMap(OBJECT_TYPE_ROLE);
    return roles ? static_cast<int>(roles->size()) : 0;
}

std::string PlayerCore::getAllRolesId() {
    if (!getSelfObject()) return std::string();
    return registry()->GetVXObjectsIDJson(OBJECT_TYPE_ROLE);
}

std::string PlayerCore::getAllCanHelpRolesId() {
    const CUserdata* store = CUserdata::GetInst();
    // A card in either group is left out. The predicate sees only the id, because numberedCards
    // has already dropped cards without a positive count.
    return numberedCards([store](int id) { return !store->IsInTeam(id) && !store->IsHelper(id); });
}

std::string PlayerCore::getAllAssignedRolesId() {
    const CUserdata* store = CUserdata::GetInst();
    return numberedCards([store](int id) { return store->IsInTeam(id); });
}

int PlayerCore::getRoleCardCount() {
    if (!getSelfObject()) return 0;
    const CVXObjectManager::ObjectMap* cards = registry()->GetVXObjectMap(OBJECT_TYPE_ROLE_CARD);
    if (!cards) return 0;
    int n = 0;
    for (const auto& entry : *cards) {
        auto* card = dynamic_cast<CVXRoleCardObject*>(entry.second);
        // Placeholders with count 0 sit in the same map, so its size would overstate the cards the
        // player holds.
        if (card && card->GetCount() >= 1) ++n;
    }
    return n;
}

int PlayerCore::getRoleCardCountById(int id) {
    CVXRoleCardObject* card = getRoleCardObjectByID(id);
    // Tells whether the card is held, not how many there are: a count of 5 still gives 1.
    return card && card->GetCount() > 0 ? 1 : 0;
}

// --- items

void PlayerCore::addMaterialDelta(int id, int n) {
    // Checked before material(), which would otherwise create an object for an id the table does
    // not know.
    if (!CGameDataMgr::GetInst()->GetMaterialData(id)) return;
    if (CVXMaterialObject* m = material(id)) m->Add(n);
}

void PlayerCore::addGemDelta(int id, int n) {
    if (auto* gem = lookupOrCreate<CVXGemObject>(id, OBJECT_TYPE_GEM)) gem->Add(n);
}

int PlayerCore::getMaterialCount(int id) {
    // Asking for a material never held creates its object; with the registered factory it starts
    // at count 0, so the answer is 0.
    CVXMaterialObject* m = material(id);
    return m ? m->GetCount() : 0;
}

std::string PlayerCore::getMaterialDesc(int id) {
    CVXMaterialObject* m = material(id);
    return m ? m->GetDesc() : std::string();
}

std::string PlayerCore::getMaterialNameByID(int id) {
    CVXMaterialObject* m = material(id);
    return m ? m->GetMaterialName() : std::string();
}

std::string PlayerCore::getMaterialIcoByID(int id) {
    CVXMaterialObject* m = material(id);
    return m ? m->GetResource() : std::string();
}

int PlayerCore::getMaterialNameColor(int id) {
    // The material object's colour is its row's quality colour: no object is needed for it.
    const SmaterialCfg* row = CGameDataMgr::GetInst()->GetMaterialData(id);
    // There are two fallbacks: a missing row gives white here, while a row with an unknown quality
    // name gets black from MaterialNameColor.
    return row ? itemcolors::MaterialNameColor(row->qualityColor) : itemcolors::kWhite;
}

// --- soldier types

std::string PlayerCore::getSoldierTypeIcon(int type) {
    switch (type) {
        case 1:
            return "uires/ui_3rd/common/image/dao.png";
        case 2:
            return "uires/ui_3rd/common/image/qiang.png";
        case 3:
            return "uires/ui_3rd/common/image/qibing.png";
        case 4:
            return "uires/ui_3rd/common/image/mou.png";
        case 5:
            return "uires/ui_3rd/common/image/hong.png";
        default:
            return std::string();
    }
}

int PlayerCore::getSoldierTypeByID(int id) {
    return CGameDataMgr::GetInst()->GetSoldierTypeByID(id);
}

int PlayerCore::getSoldierGodByID(int id) {
    return CGameDataMgr::GetInst()->GetSoldierGodByID(id);
}

std::string PlayerCore::getSoldierGodUrlByID(int id) {
    const char* url = CGameDataMgr::GetInst()->GetSoldierGodUrlByID(id);
    // A std::string must not be built from a null pointer, hence the test. The caller receives its
    // own copy of the text.
    return url ? url : std::string();
}
