// The player objects filled from arbitrary login data: every section of the self object and
// the heroes of "role", both ways a hero can be filled, then the readers that walk what was
// stored.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Classes/player/VXHelpers.h"
#include "Classes/player/VXNotify.h"
#include "Classes/player/VXRoleObject.h"
#include "Classes/player/VXSelfObject.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        kv::setLogEcho(false);
        return true;
    }();
    (void)quiet;
    kv::JsonDocument doc =
        kv::JsonDocument::parseQuiet(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!doc.isObject()) return 0;
    // Lives until the function returns, so it covers the player and the heroes alike.
    CVXNotify::MuteScope mute;

    auto* self = new CVXSelfObject();
    // Sections are passed on without a check for presence or kind, so each Init call must cope
    // with a missing one or, say, a number in place of an object.
    self->InitInfo(doc.get("info"));
    self->InitStatus(doc.get("status"));
    self->InitMark(doc.get("mark"));
    self->InitTavern(doc.get("tavern"));
    self->InitBagStatus(doc.get("equip_bag"));
    self->InitGoldmine(doc.get("mine"));
    self->InitActivity(doc.get("activity"));
    self->InitSign(doc.get("sign"));
    self->InitLogin(doc.get("login"));
    self->InitRoleTrain(doc.get("role_train"));
    // The amounts are themselves read from the input, so sums and differences meet whatever values
    // the sections managed to store, extremes included.
    self->Add(E_SELF_ATTR_GOLD, self->GetAttrData(E_SELF_ATTR_CASH));
    self->Dec(E_SELF_ATTR_FOOD, self->GetAttrData(E_SELF_ATTR_HONOR));
    self->AddPlayerExp(self->GetPlayerLevel());
    (void)self->GetPlayerLevelUpExp();
    (void)self->getRoleTrainJson();
    self->release();

    kv::JsonValue roles = doc.getObject("role");
    // Each hero is filled twice. Initial gets the whole "role" object and the id, InitialEx the
    // member's own value, and the second call works on a hero that is already filled.
    for (const kv::JsonMember& member : roles.members()) {
        const int id = vxhelpers::NameToInt(member.name);
        auto* hero = new CVXRoleObject(id);
        hero->Initial(roles, id);
        hero->InitialEx(member.value, id);
        // The experience added is the hero's own growth, so the readers that follow run on a state
        // changed after loading.
        hero->AddExp(hero->GetGrowth());
        (void)hero->GetCurLvExp();
        (void)hero->GetExpPercent();
        (void)hero->calcAttack();
        (void)hero->calcPower();
        // Balances the new above; the hero is not used after this.
        hero->release();
    }
    return 0;
}
