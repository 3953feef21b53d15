/*
 * Keeps one equipment piece's server fields, its table row and the fight force derived from them.
 * InitWithEquip fills the piece from JSON; the setters then change single fields, and those that
 * tell the script-side pools do so after the new value is stored. The force is cached and redone
 * whenever the table id or the attribute id is set, so reading it needs no table lookup. The
 * fighting values are not held here but asked of the scripts on each call.
 */
#include "Classes/player/VXEquipObject.h"

#include <algorithm>
#include <cmath>

#include "Classes/app/base/ScriptBridge.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/player/ItemNotify.h"
#include "Classes/player/VXHelpers.h"
#include "Classes/player/VXNotify.h"

namespace {

constexpr const char kIconFolder[] = "uires/ui_3rd/icon/";

const SequipsCfg* EquipRow(int tableId) {
    return CGameDataMgr::GetInst()->GetEquipsData(tableId);
}

// Slot weights of the fight force; 0 for slots that have none.
float SlotWeight(const std::string& slot) {
    if (slot == "hat" || slot == "belt" || slot == "shoes") return 5.0f;
    if (slot == "weapon") return 4.0f;
    if (slot == "armor") return 3.0f;
    // A weight of 0 makes ComputeFightForce return 0 whatever the stats are; "hufu" has its own
    // formula there and never gets this far.
    return 0.0f;
}

}  // namespace

CVXEquipObject::~CVXEquipObject() {
    if (!InBag()) return;
    CVXNotify::Call(CVXNotify::POOL_BAG, "deleteEquipItemAPI", equipId_);
    CVXNotify::Call(CVXNotify::POOL_SELECT, "deleteSelectEquipItemAPI", equipId_);
}

void CVXEquipObject::InitWithEquip(const kv::JsonValue& json, int id) {
    if (id != equipId_) return;
    tableId_ = json.getIntLenient("id");
    attrId_ = json.getIntLenient("attr_id");
    strength_ = json.getInt("strength");
    owner_ = static_cast<int16_t>(json.getInt("role"));
    kv::JsonValue god = json.getObject("god");
    godId_ = god.getInt("attr_id");
    godStar_ = static_cast<int16_t>(god.getInt("star"));
    godCurExp_ = god.getInt("now_exp");
    godUpExp_ = god.getInt("up_exp");

    const SequipsCfg* row = EquipRow(tableId_);
    if (!row) return;
    // The sockets must be sized before the loop, since setGemIdByPos drops positions outside gems_
    // and would lose every gem while it is empty. A negative socket count becomes 0.
    gems_.assign(static_cast<size_t>(std::max(0, row->gemSockets)), 0);
    for (const kv::JsonMember& member : json.getObject("gems").members()) {
        // Member names are socket numbers from 1: "2" fills gems_[1], while a name without digits
        // reads as 0 and is ignored.
        setGemIdByPos(vxhelpers::NameToInt(member.name), member.value.asInt());
    }
    // Set before the force is redone, because RecomputeFightForce reads row_ and gives 0 while it
    // is null.
    row_ = row;
    RecomputeFightForce();
    // The pools are told last: the calls run synchronously, so scripts that read the piece during
    // them find it complete.
    if (InBag()) CVXNotify::Call(CVXNotify::POOL_BAG, "createEquipItemAPI", equipId_);
    CVXNotify::Call(CVXNotify::POOL_SELECT, "createSelectEquipItemAPI", equipId_);
}

void CVXEquipObject::SetTableID(int id) {
    tableId_ = id;
    row_ = EquipRow(id);
    RecomputeFightForce();
}

void CVXEquipObject::SetAttrID(int id) {
    // Compared before the overwrite. The force is redone even for an equal id, but the picker
    // hears only of a real change.
    const bool changed = id != attrId_;
    attrId_ = id;
    RecomputeFightForce();
    if (changed) {
        CVXNotify::CallUpdate(CVXNotify::POOL_SELECT, "updateSelectEquipItemAPI", "wAttrID",
                              equipId_);
    }
}

void CVXEquipObject::SetStrengthLevel(int level) {
    strength_ = level;
    if (InBag()) {
        CVXNotify::CallUpdate(CVXNotify::POOL_BAG, "updateEquipItemAPI", "wStrength", equipId_);
    }
}

// Equip (0 to a hero), unequip (a hero to 0) or move between heroes: the bag loses or gains
// the piece, and the heroes that lose or gain it redraw that slot.
void CVXEquipObject::SetOwnerID(int hero) {
    // Kept because the previous wearer's slot still has to be redrawn once owner_ holds the new
    // hero.
    const int oldOwner = owner_;
    owner_ = static_cast<int16_t>(hero);
    // Held in a local so that slot.c_str() stays valid through the calls below.
    const std::string slot = GetEquipSlot();
    if (owner_ != 0) {
        CVXNotify::Call(CVXNotify::POOL_BAG, "deleteEquipItemAPI", equipId_);
        // A move from hero 3 to hero 5 redraws the slot of 3 here and that of 5 below; a piece
        // coming from the bag (0) redraws only the new hero.
        if (oldOwner > 0) {
            CVXNotify::CallUpdate(CVXNotify::POOL_ROLE, "updateRoleItemAPI", slot.c_str(),
                                  oldOwner);
        }
        CVXNotify::CallUpdate(CVXNotify::POOL_ROLE, "updateRoleItemAPI", slot.c_str(), owner_);
    } else {
        CVXNotify::Call(CVXNotify::POOL_BAG, "createEquipItemAPI", equipId_);
        if (oldOwner > 0) {
            CVXNotify::CallUpdate(CVXNotify::POOL_ROLE, "updateRoleItemAPI", slot.c_str(),
                                  oldOwner);
        }
    }
    // The picker lists worn and unworn pieces alike, so a new owner is an update there, not a
    // create or delete.
    if (oldOwner != owner_) {
        CVXNotify::CallUpdate(CVXNotify::POOL_SELECT, "updateSelectEquipItemAPI", "wRole",
                              equipId_);
    }
    itemnotify::RunSnippet(itemnotify::kCheckBagAndHero);
}

void CVXEquipObject::SetGodID(int id) {
    if (id == godId_) return;
    godId_ = id;
    if (InBag())
        CVXNotify::CallUpdate(CVXNotify::POOL_BAG, "updateEquipItemAPI", "wGodID", equipId_);
    CVXNotify::CallUpdate(CVXNotify::POOL_SELECT, "updateSelectEquipItemAPI", "wGodID", equipId_);
}

void CVXEquipObject::SetGodStar(int stars) {
    const int16_t stored = static_cast<int16_t>(stars);
    // Compared after narrowing to int16_t, so the test uses the value that would really be stored.
    if (stored == godStar_) return;
    godStar_ = stored;
    CVXNotify::CallUpdate(CVXNotify::POOL_SELECT, "updateSelectEquipItemAPI", "wStar", equipId_);
}

std::string CVXEquipObject::GetEquipSlot() const {
    return row_ ? row_->slot : std::string();
}

int CVXEquipObject::getGemIdByPos(int n) const {
    // The test for n below 1 comes first, so the cast to size_t never sees a negative number.
    if (n < 1 || static_cast<size_t>(n) > gems_.size()) return 0;
    return gems_[static_cast<size_t>(n) - 1];
}

void CVXEquipObject::setGemIdByPos(int n, int gem) {
    if (n < 1 || static_cast<size_t>(n) > gems_.size()) return;
    gems_[static_cast<size_t>(n) - 1] = gem;
}

std::string CVXEquipObject::GetGemsIDJson() const {
    std::string out = "{";
    for (size_t i = 0; i < gems_.size(); ++i) {
        if (i) out += ',';
        // Two sockets holding 0 and 205 give {"1":0,"2":205}; a piece without sockets gives {}.
        out += '"' + std::to_string(i + 1) + "\":" + std::to_string(gems_[i]);
    }
    return out + "}";
}

std::string CVXEquipObject::GetResource(int type) const {
    (void)type;
    return row_ ? kIconFolder + row_->picture : std::string();
}

float CVXEquipObject::ScriptAttr(const char* name) {
    // "ds" describes the arguments in order: the id as a number, then the name as a string.
    return executeNumberFunc("getEquipAttrById", "ds", equipId_, name);
}

float CVXEquipObject::GetAttack() {
    return ScriptAttr("attack");
}
float CVXEquipObject::GetDefence() {
    return ScriptAttr("defence");
}
float CVXEquipObject::GetHealth() {
    return ScriptAttr("health");
}
float CVXEquipObject::GetCritDamage() {
    return ScriptAttr("critdamage");
}
float CVXEquipObject::GetHit() {
    return ScriptAttr("hit");
}
float CVXEquipObject::GetMiss() {
    return ScriptAttr("miss");
}
float CVXEquipObject::GetBlock() {
    return ScriptAttr("block");
}
float CVXEquipObject::GetUnblock() {
    return ScriptAttr("unblock");
}
float CVXEquipObject::GetFortitude() {
    return ScriptAttr("fortitude");
}
float CVXEquipObject::GetPower() {
    return ScriptAttr("power");
}

void CVXEquipObject::RecomputeFightForce() {
    fightForce_ = row_ ? ComputeFightForce(*row_, attrId_) : 0;
}

// S: the row's base values summed; E: the extra-stat values weighed by the row's factor, each
// rounded up. The slot decides how much each counts.
int CVXEquipObject::ComputeFightForce(const SequipsCfg& row, int attrId) {
    float s = 0.0f;
    for (const auto& entry : row.baseStats) s += static_cast<float>(entry.second);

    // Stays 0 when the attribute id has no extra-stat row, and the force then rests on the base
    // values alone.
    float e = 0.0f;
    if (const SequipextrastatCfg* extra = CGameDataMgr::GetInst()->GetEquipExtraStatData(attrId)) {
        const float f = row.extraStatFactor;
        // Each product is rounded up before summing: 1.5 and 2.5 count as 2 + 3 = 5, where
        // rounding their sum would give 4.
        const double sum =
            std::ceil(static_cast<double>(f * static_cast<float>(extra->extraValue2))) +
            std::ceil(static_cast<double>(f * static_cast<float>(extra->extraValue3))) +
            std::ceil(static_cast<double>(f * static_cast<float>(extra->extraValue4)));
        e = static_cast<float>(sum);
    }

    // This slot is worked out in double with its own weight: s = 15 and e = 2 give 22.5 + 6 =
    // 28.5, floored to 28.
    if (row.slot == "hufu") {
        return vxhelpers::ToIntClamped(
            std::floor(static_cast<double>(s) * 1.5 + static_cast<double>(e) * 3.0));
    }
    const float weight = SlotWeight(row.slot);
    if (weight == 0.0f) return 0;
    // Example: a weapon with base values 10 and 20, factor 0.5 and extra values 3, 4 and 5 has s =
    // 30 and e = 2 + 2 + 3 = 7, so its force is 30 * 4 + 7 * 3 = 141.
    return vxhelpers::ToIntClamped(std::floor(s * weight + e * 3.0f));
}
