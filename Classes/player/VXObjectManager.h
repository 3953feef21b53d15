#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Classes/player/VXObject.h"

class CVXEquipPiece;
class CVXRoleObject;
class CVXSelfObject;

// The one registry of player-owned objects by kind and id. It owns them: deleting through it
// destroys the object (and the object tells the scripts, see CVXNotify).
//
// Kinds 0, 1, 2, 4, 5 (and the reserved 6, 7) are maps by id; equipment (kind 3) is a list in
// creation order whose ids need not be unique. Other kinds are invalid: lookups give null,
// deletions do nothing, id lists are empty. Main thread only.
class CVXObjectManager {
public:
    using ObjectMap = std::map<int, CVXObject*>;
    using RoleList = std::vector<CVXRoleObject*>;
    // Makes a new object of one kind for `id` (holding the creator's reference).
    using Factory = std::function<CVXObject*(int id)>;

    static CVXObjectManager* GetInst();

    CVXObjectManager();
    ~CVXObjectManager();
    CVXObjectManager(const CVXObjectManager&) = delete;
    CVXObjectManager& operator=(const CVXObjectManager&) = delete;

    // The class behind a kind. The self object and heroes are built in; the item classes
    // register theirs (kind 3 must make CVXEquipPiece objects). An empty factory removes it.
    void SetFactory(int kind, Factory factory);

    // The new object, or null: kind 0 when a self object exists, kinds 1, 2, 4, 5 when the id
    // is taken, kinds 6, 7 and invalid kinds always, any kind without a factory.
    CVXObject* CreateVXObject(int id, int kind);
    // Kind 3: the first piece in list order with that id.
    CVXObject* GetVXObject(int id, int kind);
    CVXObject* GetOrCreateObject(int id, int kind);
    // Kind 3: the first piece with that id.
    void DeleteVXObject(int id, int kind);
    void DeleteVXObject(CVXObject* object, int kind);
    // In id order; for kind 3 rebuilt from the list (a later duplicate id wins). Null for an
    // invalid kind. Valid until the next change of the registry.
    const ObjectMap* GetVXObjectMap(int kind);
    // {"12":12,"15":15}: one member per object; "" for an invalid kind.
    std::string GetVXObjectsIDJson(int kind);
    // Discards every object without telling the scripts (the login does it first).
    void ClearAllObject();
    // Re-keys a hero whose server id changed. False (and nothing changes) when `oldId` is 0,
    // has no hero, or `newId` is taken already.
    bool ChangeRoleObjectRid(int oldId, int newId);

    // Heroes in the current line-up first. The cached list is the last one built (deleted
    // heroes leave it); the others rebuild it.
    const RoleList& GetNewRoleObjectMap() const { return sortedRoles_; }
    const RoleList& GetNewRoleObjectMapwithSort();
    std::unique_ptr<RoleList> GetSingleRoleObjectMapwithSort();
    // The n-th hero (from 1) of a freshly sorted list; null out of range.
    CVXRoleObject* GetNewRoleObject(int n);

    void SortEquipObject();
    // The best free piece for the hero's slot (see the .cpp); 0 when there is none.
    int GetBestEquipIDFromBag(int heroId, const std::string& slot);

    // Typed lookups for native callers.
    CVXSelfObject* GetSelfObject();
    CVXRoleObject* GetRoleObject(int id);
    CVXEquipPiece* GetEquipPiece(int id);
    const std::vector<CVXEquipPiece*>& GetEquipList() const { return equips_; }

private:
    void Discard(CVXObject* object, int kind);
    void ForgetSortedRole(CVXObject* object);

    ObjectMap maps_[OBJECT_TYPE_COUNT];
    std::vector<CVXEquipPiece*> equips_;
    ObjectMap equipIdMap_;
    RoleList sortedRoles_;
    Factory factories_[OBJECT_TYPE_COUNT];
};

bool SortRoleFn(CVXRoleObject* a, CVXRoleObject* b);
bool SortEquipObjectByPower(CVXEquipPiece* a, CVXEquipPiece* b);
bool SortEquipObjectByBaseStat(CVXEquipPiece* a, CVXEquipPiece* b);
