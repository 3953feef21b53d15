/*
 * Stores the player's objects by kind, in maps by id and, for equipment, in a list, and takes over
 * the reference that a factory's object starts with. Creation checks kind and id, runs the factory
 * and verifies the class, because the typed lookups later cast without a check. Deletion takes the
 * object out of its container and the derived views before releasing it, since a destructor can
 * run scripts that look into the registry again. The sorted hero list and the equipment map are
 * rebuilt on request and do not follow creations.
 */
#include "Classes/player/VXObjectManager.h"

#include <algorithm>

#include "Classes/data/ItemTables.h"
#include "Classes/player/VXEquipPiece.h"
#include "Classes/player/VXNotify.h"
#include "Classes/player/VXRoleObject.h"
#include "Classes/player/VXSelfObject.h"
#include "engine/log/Log.h"

namespace {

bool IsMapKind(int kind) {
    return CVXObject::IsValidType(kind) && kind != OBJECT_TYPE_EQUIP;
}

// Kinds that creation accepts (6 and 7 stay empty).
bool IsCreatableKind(int kind) {
    return kind >= OBJECT_TYPE_SELF && kind <= OBJECT_TYPE_GEM;
}

// The object a factory made fits its kind's storage: the registry casts by kind later.
bool FitsKind(CVXObject* object, int kind) {
    if (object->GetType() != kind) return false;
    switch (kind) {
        // A matching GetType() is only the object's own claim; the cast confirms the class that
        // GetSelfObject, GetRoleObject and the equips_ list rely on.
        case OBJECT_TYPE_SELF:
            return dynamic_cast<CVXSelfObject*>(object) != nullptr;
        case OBJECT_TYPE_ROLE:
            return dynamic_cast<CVXRoleObject*>(object) != nullptr;
        case OBJECT_TYPE_EQUIP:
            return dynamic_cast<CVXEquipPiece*>(object) != nullptr;
        default:
            return true;
    }
}

}  // namespace

CVXObjectManager* CVXObjectManager::GetInst() {
    static std::unique_ptr<CVXObjectManager> inst = std::make_unique<CVXObjectManager>();
    return inst.get();
}

CVXObjectManager::CVXObjectManager() {
    factories_[OBJECT_TYPE_SELF] = [](int) -> CVXObject* { return new CVXSelfObject(); };
    factories_[OBJECT_TYPE_ROLE] = [](int id) -> CVXObject* { return new CVXRoleObject(id); };
}

CVXObjectManager::~CVXObjectManager() {
    ClearAllObject();
}

void CVXObjectManager::SetFactory(int kind, Factory factory) {
    if (IsCreatableKind(kind)) factories_[kind] = std::move(factory);
}

CVXObject* CVXObjectManager::CreateVXObject(int id, int kind) {
    if (!IsCreatableKind(kind)) return nullptr;
    // An existing self object blocks another one whatever the id, while for map kinds only the
    // same id does. Equipment skips the test: creating id 12 twice gives two pieces. Refusing
    // before the factory runs means no object is built whose destructor would then announce a
    // deletion.
    if (kind == OBJECT_TYPE_SELF ? !maps_[kind].empty()
                                 : kind != OBJECT_TYPE_EQUIP && maps_[kind].count(id)) {
        return nullptr;
    }
    if (!factories_[kind]) {
        kv::log("CVXObjectManager: no object class for kind %d (id %d)", kind, id);
        return nullptr;
    }
    CVXObject* object = factories_[kind](id);
    if (!object) return nullptr;
    if (!FitsKind(object, kind)) {
        kv::log("CVXObjectManager: the object made for kind %d is of kind %d", kind,
                object->GetType());
        // The rejected object was never registered, so its destructor must not report a deletion
        // to the scripts.
        CVXNotify::MuteScope mute;
        object->release();
        return nullptr;
    }
    if (kind == OBJECT_TYPE_EQUIP) {
        equips_.push_back(static_cast<CVXEquipPiece*>(object));
    } else {
        // The key is the requested id, not object->GetID(), which can still be 0 before data is
        // attached.
        maps_[kind].emplace(id, object);
    }
    return object;
}

CVXObject* CVXObjectManager::GetVXObject(int id, int kind) {
    if (kind == OBJECT_TYPE_EQUIP) return GetEquipPiece(id);
    if (!IsMapKind(kind)) return nullptr;
    auto it = maps_[kind].find(id);
    return it == maps_[kind].end() ? nullptr : it->second;
}

CVXObject* CVXObjectManager::GetOrCreateObject(int id, int kind) {
    CVXObject* object = GetVXObject(id, kind);
    return object ? object : CreateVXObject(id, kind);
}

void CVXObjectManager::DeleteVXObject(int id, int kind) {
    if (kind == OBJECT_TYPE_EQUIP) {
        auto it = std::find_if(equips_.begin(), equips_.end(),
                               [id](CVXEquipPiece* piece) { return piece->GetID() == id; });
        if (it == equips_.end()) return;
        CVXObject* piece = *it;
        equips_.erase(it);
        Discard(piece, kind);
        return;
    }
    if (!IsMapKind(kind)) return;
    auto it = maps_[kind].find(id);
    if (it == maps_[kind].end()) return;
    CVXObject* object = it->second;
    maps_[kind].erase(it);
    Discard(object, kind);
}

// Finds the entry by address without reading the object, so an unregistered pointer or a wrong
// kind changes nothing. Among pieces with equal ids it removes exactly the one given.
void CVXObjectManager::DeleteVXObject(CVXObject* object, int kind) {
    if (!object) return;
    if (kind == OBJECT_TYPE_EQUIP) {
        auto it = std::find(equips_.begin(), equips_.end(), object);
        if (it == equips_.end()) return;
        equips_.erase(it);
        Discard(object, kind);
        return;
    }
    if (!IsMapKind(kind)) return;
    auto& map = maps_[kind];
    auto it = std::find_if(map.begin(), map.end(),
                           [object](const ObjectMap::value_type& e) { return e.second == object; });
    if (it == map.end()) return;
    map.erase(it);
    Discard(object, kind);
}

// The object has left its map or list already, so what its destructor tells the scripts
// finds the registry without it; no view may keep pointing at it.
void CVXObjectManager::Discard(CVXObject* object, int kind) {
    // Cleared as a whole, since the next GetVXObjectMap call rebuilds it; a map pointer handed out
    // earlier then shows no entries.
    if (kind == OBJECT_TYPE_EQUIP) equipIdMap_.clear();
    if (kind == OBJECT_TYPE_ROLE) ForgetSortedRole(object);
    object->release();
}

void CVXObjectManager::ForgetSortedRole(CVXObject* object) {
    sortedRoles_.erase(std::remove(sortedRoles_.begin(), sortedRoles_.end(), object),
                       sortedRoles_.end());
}

const CVXObjectManager::ObjectMap* CVXObjectManager::GetVXObjectMap(int kind) {
    if (kind == OBJECT_TYPE_EQUIP) {
        equipIdMap_.clear();
        // Later pieces overwrite earlier ones: with pieces A and B both of id 7, the map gives B
        // while GetEquipPiece(7) gives A.
        for (CVXEquipPiece* piece : equips_) equipIdMap_[piece->GetID()] = piece;
        return &equipIdMap_;
    }
    return IsMapKind(kind) ? &maps_[kind] : nullptr;
}

std::string CVXObjectManager::GetVXObjectsIDJson(int kind) {
    if (!CVXObject::IsValidType(kind)) return "";
    std::string out = "{";
    auto add = [&out](int id) {
        if (out.size() > 1) out += ',';
        std::string text = std::to_string(id);
        out += '"' + text + "\":" + text;
    };
    if (kind == OBJECT_TYPE_EQUIP) {
        for (CVXEquipPiece* piece : equips_) add(piece->GetID());
    } else {
        for (const auto& entry : maps_[kind]) add(entry.first);
    }
    return out + "}";
}

void CVXObjectManager::ClearAllObject() {
    // Lives until the function returns, so it covers the releases at the end. The containers are
    // emptied before those, so a destructor that looks into the registry finds nothing.
    CVXNotify::MuteScope mute;
    std::vector<CVXObject*> doomed;
    for (auto& map : maps_) {
        for (auto& entry : map) doomed.push_back(entry.second);
        map.clear();
    }
    doomed.insert(doomed.end(), equips_.begin(), equips_.end());
    equips_.clear();
    equipIdMap_.clear();
    sortedRoles_.clear();
    for (CVXObject* object : doomed) object->release();
}

bool CVXObjectManager::ChangeRoleObjectRid(int oldId, int newId) {
    if (oldId == 0) return false;
    CVXRoleObject* hero = GetRoleObject(oldId);
    if (!hero) return false;
    // Re-keying onto a taken id would leave the hero in no map after its line-up entry and
    // its equipment had moved to the new id.
    if (maps_[OBJECT_TYPE_ROLE].count(newId)) {
        // Also reached when both ids are equal, since the hero itself holds the key.
        kv::log("CVXObjectManager: hero %d not re-keyed, id %d is taken", oldId, newId);
        return false;
    }
    hero->ChangeRid(newId);
    // The owner changes above ran scripts; look the entries up again.
    auto& heroes = maps_[OBJECT_TYPE_ROLE];
    auto it = heroes.find(oldId);
    // Those scripts may have removed or replaced the hero; the pointer is compared here, not
    // followed.
    if (it == heroes.end() || it->second != hero) return false;
    heroes.erase(it);
    // If a script took the new id meanwhile, the hero goes back under the old key, so the registry
    // does not lose an object it owns.
    if (!heroes.emplace(newId, hero).second) heroes.emplace(oldId, hero);
    CVXNotify::Call(CVXNotify::POOL_ROLE, "deleteRoleItemAPI", oldId);
    CVXNotify::Call(CVXNotify::POOL_ROLE, "createRoleItemAPI", newId);
    return true;
}

const CVXObjectManager::RoleList& CVXObjectManager::GetNewRoleObjectMapwithSort() {
    sortedRoles_.clear();
    for (const auto& entry : maps_[OBJECT_TYPE_ROLE]) {
        sortedRoles_.push_back(static_cast<CVXRoleObject*>(entry.second));
    }
    // Stable, so heroes keep id order within each group: of 3, 5 and 8 with only 8 in the line-up,
    // the list is 8, 3, 5.
    std::stable_sort(sortedRoles_.begin(), sortedRoles_.end(), SortRoleFn);
    return sortedRoles_;
}

std::unique_ptr<CVXObjectManager::RoleList> CVXObjectManager::GetSingleRoleObjectMapwithSort() {
    // A copy that the caller owns: later rebuilds do not change it, and ForgetSortedRole does not
    // take deleted heroes out of it.
    return std::make_unique<RoleList>(GetNewRoleObjectMapwithSort());
}

CVXRoleObject* CVXObjectManager::GetNewRoleObject(int n) {
    const RoleList& roles = GetNewRoleObjectMapwithSort();
    if (n < 1 || static_cast<size_t>(n) > roles.size()) return nullptr;
    return roles[n - 1];
}

void CVXObjectManager::SortEquipObject() {
    // Reorders the owned list itself, and with it which of several pieces with the same id
    // GetEquipPiece finds first.
    std::stable_sort(equips_.begin(), equips_.end(), SortEquipObjectByPower);
}

// Walks the bag from the strongest base stats down and takes the first free piece for the
// slot that the player's level allows, that is at least as good as what the hero wears and
// that the hero's soldier type may use.
int CVXObjectManager::GetBestEquipIDFromBag(int heroId, const std::string& slot) {
    std::vector<CVXEquipPiece*> sorted = equips_;
    std::stable_sort(sorted.begin(), sorted.end(), SortEquipObjectByBaseStat);
    CVXRoleObject* hero = GetRoleObject(heroId);
    CVXSelfObject* self = GetSelfObject();
    if (!hero || !self) return 0;
    const int current = hero->getEquipIdByType(slot);
    int referenceLevel = 0;
    if (current >= 1) {
        CVXEquipPiece* worn = GetEquipPiece(current);
        if (!worn) return 0;
        referenceLevel = worn->GetLevel();
    }
    const int playerLevel = self->GetPlayerLevel();
    const int soldierType = hero->GetSoldierType();
    for (CVXEquipPiece* piece : sorted) {
        if (piece->GetOwnerID() >= 1) continue;
        const SequipsCfg* row = piece->GetTableDefine();
        // With player level 30 and a worn piece of level 20, a piece that requires 35 or has
        // equipLevel 10 is passed over; equipLevel 20 is accepted, as only lower levels fail.
        if (!row || row->requiredLevel > playerLevel || row->slot != slot ||
            row->equipLevel < referenceLevel || !row->SoldierFlag(soldierType)) {
            continue;
        }
        return piece->GetID();
    }
    return 0;
}

CVXSelfObject* CVXObjectManager::GetSelfObject() {
    // The lookup uses key 0, so the self object must have been created with id 0 to be found here.
    return static_cast<CVXSelfObject*>(GetVXObject(0, OBJECT_TYPE_SELF));
}

CVXRoleObject* CVXObjectManager::GetRoleObject(int id) {
    return static_cast<CVXRoleObject*>(GetVXObject(id, OBJECT_TYPE_ROLE));
}

CVXEquipPiece* CVXObjectManager::GetEquipPiece(int id) {
    for (CVXEquipPiece* piece : equips_) {
        if (piece->GetID() == id) return piece;
    }
    return nullptr;
}

bool SortRoleFn(CVXRoleObject* a, CVXRoleObject* b) {
    // True only when a is assigned and b is not; two heroes of the same group compare as
    // equivalent, as the sort requires.
    return a->IsAssigned() > b->IsAssigned();
}

bool SortEquipObjectByPower(CVXEquipPiece* a, CVXEquipPiece* b) {
    return a->GetEquipFightForce() > b->GetEquipFightForce();
}

bool SortEquipObjectByBaseStat(CVXEquipPiece* a, CVXEquipPiece* b) {
    const SequipsCfg* ra = a->GetTableDefine();
    const SequipsCfg* rb = b->GetTableDefine();
    // A piece without a table row ranks 0. Fight force only breaks ties: rank 5 with force 100
    // goes before rank 4 with force 900.
    const int rankA = ra ? ra->baseStatRank : 0;
    const int rankB = rb ? rb->baseStatRank : 0;
    if (rankA != rankB) return rankA > rankB;
    return a->GetEquipFightForce() > b->GetEquipFightForce();
}
