/*
 * Gives the registry one creator per item kind, so it can build an object from an id alone. Each
 * creator returns a new object through the common base pointer.
 */
#include "Classes/player/ItemFactories.h"

#include "Classes/player/VXEquipObject.h"
#include "Classes/player/VXGemObject.h"
#include "Classes/player/VXMaterialObject.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXRoleCardObject.h"

void RegisterItemFactories(CVXObjectManager& registry) {
    // Equipment takes its id in the constructor and is given no count.
    registry.SetFactory(OBJECT_TYPE_EQUIP,
                        [](int id) -> CVXObject* { return new CVXEquipObject(id); });
    registry.SetFactory(OBJECT_TYPE_GEM, [](int id) -> CVXObject* {
        auto* gem = new CVXGemObject();
        // Initialised before it is returned, so the registry never receives a gem without its id.
        gem->InitWithIdCount(id, 0);
        return gem;
    });
    registry.SetFactory(OBJECT_TYPE_MATERIAL, [](int id) -> CVXObject* {
        auto* material = new CVXMaterialObject();
        material->InitWithIdCount(id, 0);
        return material;
    });
    registry.SetFactory(OBJECT_TYPE_ROLE_CARD, [](int id) -> CVXObject* {
        auto* card = new CVXRoleCardObject();
        card->Initial(id, 0);
        return card;
    });
}
