/*
 * Represents one hero: server data in data_, the matching table row in row_, and attributes
 * calculated from both plus the worn equipment. Initial or InitialEx fills the hero, and ChangeRid
 * moves it to another id. Two ids are kept: registryId_ is what the scripts are told, while
 * data_.id selects the row and the line-up entry. The calc methods look up worn pieces in the
 * registry by the ids in the slots, so a result depends on what is registered at that moment.
 * Without a row the attributes are 0.
 */
#include "Classes/player/VXRoleObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "Classes/app/base/ScriptBridge.h"
#include "Classes/data/CfgTools.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/data/StringUtil.h"
#include "Classes/player/PlayerCore.h"
#include "Classes/player/Userdata.h"
#include "Classes/player/VXEquipPiece.h"
#include "Classes/player/VXHelpers.h"
#include "Classes/player/VXNotify.h"
#include "Classes/player/VXObjectManager.h"
#include "engine/log/Log.h"

namespace {

constexpr const char* kIconRoot = "uires/ui_3rd/icon/";

const SrolelevelCfg* RoleLevelRow(int level) {
    return CGameDataMgr::GetInst()->GetRolelevelData(level);
}

// The pieces worn in the six slots that name an existing equipment object, in slot order.
template <class Fn>
float SumEquipped(const CVXRoleObject& hero, Fn value) {
    float sum = 0.0f;
    CVXObjectManager* registry = CVXObjectManager::GetInst();
    for (const char* slot : CVXRoleObject::kEquipSlots) {
        // A slot whose id matches no registered piece adds nothing. Float sums depend on the order
        // of addition, so the slot order is part of the result.
        int id = hero.getEquipIdByType(slot);
        if (CVXEquipPiece* piece = registry->GetEquipPiece(id)) sum += value(*piece);
    }
    return sum;
}

}  // namespace

CVXRoleObject::~CVXRoleObject() {
    // Uses the registry id, the one the creation was announced with. On deletion through the
    // registry the hero has already left its map when this runs.
    CVXNotify::Call(CVXNotify::POOL_ROLE, "deleteRoleItemAPI", registryId_);
    CVXNotify::CheckHero();
}

// --- filling

void CVXRoleObject::Fill(const kv::JsonValue& hero) {
    // Filled as a fresh local and then moved over data_, so fields absent from the JSON become 0
    // instead of keeping values from an earlier fill.
    SRoleData d;
    d.id = hero.getInt("id", 0);
    d.xp = hero.getInt("xp", 0);
    d.level = hero.getInt("level", 0);
    d.soldierLevel = hero.getInt("soldier_level", 0);
    // The key is spelled "grouth" in the JSON; correcting it here would read 0.
    d.growth = hero.getInt("grouth", 0);
    d.skill = hero.getInt("skill", 0);
    d.godLevel = hero.getInt("awake", 0);
    for (const kv::JsonMember& member : hero.getObject("skill_levels").members()) {
        // Skill numbers arrive as member names, and names that convert to the same number
        // overwrite each other, the last one winning.
        d.skillLevels[vxhelpers::NameToInt(member.name)] = member.value.asInt(0);
    }
    d.fightForce = hero.getInt("fight_force", 0);
    d.soul = hero.getInt("soul", 0);
    d.soulXp = hero.getInt("soul_xp", 0);
    kv::JsonValue attr = hero.getObject("_attr");
    d.attack = attr.getInt("attack", 0);
    d.mdefence = attr.getInt("mdefence", 0);
    d.defence = attr.getInt("defence", 0);
    d.health = attr.getInt("health", 0);
    d.block = attr.getInt("block", 0);
    d.critDamage = attr.getInt("critdamage", 0);
    d.hit = attr.getInt("hit", 0);
    d.miss = attr.getInt("miss", 0);
    d.fortitude = attr.getInt("fortitude", 0);
    d.unblock = attr.getInt("unblock", 0);
    kv::JsonValue equip = hero.getObject("equip");
    d.weapon = equip.getInt("weapon", 0);
    d.shoes = equip.getInt("shoes", 0);
    d.hat = equip.getInt("hat", 0);
    d.belt = equip.getInt("belt", 0);
    d.armor = equip.getInt("armor", 0);
    d.hufu = equip.getInt("hufu", 0);
    d.strong = hero.getInt("strong", 0);
    data_ = std::move(d);
    // The row follows the id inside the JSON, not registryId_. It may be null, and resetting the
    // flag lets RowForStats log once more for the new data.
    row_ = CGameDataMgr::GetInst()->GetRoleData(data_.id);
    missingRowLogged_ = false;
}

void CVXRoleObject::Initial(const kv::JsonValue& roleSection, int id) {
    registryId_ = id;
    for (const kv::JsonMember& member : roleSection.members()) {
        // Member names are compared as numbers, and the first object that matches is used. With no
        // match the hero keeps the data it had, yet its creation is still announced below, unlike
        // in InitialEx.
        if (vxhelpers::NameToInt(member.name) == id && member.value.isObject()) {
            Fill(member.value);
            break;
        }
    }
    CVXNotify::Call(CVXNotify::POOL_ROLE, "createRoleItemAPI", registryId_);
}

void CVXRoleObject::InitialEx(const kv::JsonValue& heroJson, int id) {
    registryId_ = id;
    if (!heroJson.isObject()) return;
    Fill(heroJson);
    // A hero whose id has no table row keeps the filled data but is not announced to the scripts.
    if (!row_) return;
    CVXNotify::Call(CVXNotify::POOL_ROLE, "createRoleItemAPI", registryId_);
}

void CVXRoleObject::ChangeRid(int id) {
    // ChangeRoleObjectRid calls this while the hero is still registered under its old id. If the
    // new id has no row, registryId_ is the only thing that changes.
    registryId_ = id;
    const SroleCfg* row = CGameDataMgr::GetInst()->GetRoleData(id);
    if (!row) return;
    // Must come before data_.id is overwritten, because the line-up entry is found by the old id.
    CUserdata::GetInst()->ReplaceInTeam(data_.id, id);
    data_.id = id;
    row_ = row;
    missingRowLogged_ = false;
    CVXObjectManager* registry = CVXObjectManager::GetInst();
    for (const char* slot : kEquipSlots) {
        int equipId = getEquipIdByType(slot);
        if (equipId <= 0) continue;
        // Owner changes run scripts; the piece is looked up for each slot.
        if (CVXEquipPiece* piece = registry->GetEquipPiece(equipId)) piece->SetOwnerID(id);
    }
}

// --- accessors

void CVXRoleObject::SetStrengthLv(int level) {
    // Stored before the call, so a script that reacts sees the new level. The cached attributes
    // stay as they were until a calc method runs.
    data_.strong = level;
    CVXNotify::CallUpdate(CVXNotify::POOL_BAG, "updateRoleItemAPI", "strength", registryId_);
}

int CVXRoleObject::GetRoleQuality() {
    return row_ ? row_->quality : 0;
}

int CVXRoleObject::GetSoldierType() {
    return row_ ? row_->soldierType : 0;
}

// The one place that ties slot names to fields; reading and writing both go through it, so a new
// slot is added here and in kEquipSlots. Names are case-sensitive, and an unknown one gives null.
int* CVXRoleObject::EquipSlot(const std::string& slot) {
    if (slot == "weapon") return &data_.weapon;
    if (slot == "armor") return &data_.armor;
    if (slot == "hat") return &data_.hat;
    if (slot == "belt") return &data_.belt;
    if (slot == "shoes") return &data_.shoes;
    if (slot == "hufu") return &data_.hufu;
    return nullptr;
}

int CVXRoleObject::getEquipIdByType(const std::string& slot) const {
    // EquipSlot is not const because it hands out a writable pointer; here the value is only read,
    // so the const_cast changes nothing.
    const int* id = const_cast<CVXRoleObject*>(this)->EquipSlot(slot);
    return id ? *id : 0;
}

void CVXRoleObject::setEquipIdByType(const std::string& slot, int equipId) {
    // Sets the hero's side only: the piece's owner id is not touched. An unknown slot name is
    // ignored.
    if (int* id = EquipSlot(slot)) *id = equipId;
}

int CVXRoleObject::GetCurrSkillLevel(int skill) const {
    auto it = data_.skillLevels.find(skill);
    return it == data_.skillLevels.end() ? 0 : it->second;
}

int CVXRoleObject::GetSkillOpenLevel(int skill) {
    const SskillCfg* row = CGameDataMgr::GetInst()->GetSkillData(GetSoldierType(), skill);
    return row ? row->openLevel : 0;
}

// --- level and experience

void CVXRoleObject::AddExp(int n) {
    // The experience is added even if the level has no row. Say the cumulative values for levels 1
    // to 3 are 100, 250 and 450: at level 1 with 80, adding 200 gives 280, which passes 100 and
    // 250, so the hero ends at level 3. A negative n lowers the experience but never the level.
    data_.xp = vxhelpers::AddClamped(data_.xp, n);
    const auto& rows = CGameDataMgr::GetInst()->GetRolelevelTable().GetIntIndex();
    auto it = std::lower_bound(rows.begin(), rows.end(), data_.level,
                               [](const auto& entry, int level) { return entry.first < level; });
    // The search finds the first row at or above the level; the climb may start only from the row
    // of exactly this level.
    if (it == rows.end() || it->first > data_.level) return;
    for (; it != rows.end() && data_.xp >= it->second->cumulativeExp; ++it) ++data_.level;
}

int CVXRoleObject::GetCurLvExp() {
    if (data_.xp == 0) return 0;
    // A level from the server can be any int: no row lies below the smallest one.
    const SrolelevelCfg* prev =
        data_.level == std::numeric_limits<int>::min() ? nullptr : RoleLevelRow(data_.level - 1);
    // Rows hold running totals, so the previous level's total is taken off: 280 at level 3, with
    // 250 for level 2, gives 30. Without a previous row the whole experience counts.
    return prev ? vxhelpers::AddClamped(data_.xp, -prev->cumulativeExp) : data_.xp;
}

float CVXRoleObject::GetExpPercent() {
    const SrolelevelCfg* current = RoleLevelRow(data_.level);
    if (!current) return 0.0f;
    // A level from the server can be any int: no row lies below the smallest one.
    const SrolelevelCfg* prev =
        data_.level == std::numeric_limits<int>::min() ? nullptr : RoleLevelRow(data_.level - 1);
    const int64_t p = prev ? prev->cumulativeExp : 0;
    const int64_t span = current->cumulativeExp - p;
    // A table whose level needs no experience must not divide by zero.
    if (span == 0) return 0.0f;
    // A fraction, not a percentage: 280 at level 3 with totals 250 and 450 gives 30 / 200 = 0.15.
    // It is not clamped, and the 64-bit operands keep the subtractions from overflowing.
    return static_cast<float>(data_.xp - p) / static_cast<float>(span);
}

bool CVXRoleObject::IsAssigned() {
    return CUserdata::GetInst()->IsInTeam(data_.id);
}

int CVXRoleObject::GetFightForce() {
    // The value is worked out by a script function, not from the attributes here; the script's
    // number is then clamped into int range.
    return vxhelpers::ToIntClamped(executeNumberFunc("getRoleFightForceById", "d", data_.id));
}

int CVXRoleObject::GetAdvanceStat(int grade, const std::string& name) {
    const SroleCfg* row = RowForStats("soldier-level bonus");
    return row ? row->SoldierLevelBonus(grade).Get(name) : 0;
}

int CVXRoleObject::GetStrengthStat(int level, const std::string& name) {
    const SroleCfg* row = RowForStats("strengthening bonus");
    return row ? row->StrengthBonus(level).Get(name) : 0;
}

// --- attributes

const SroleCfg* CVXRoleObject::RowForStats(const char* what) {
    // Logs once until Fill or ChangeRid resets the flag, so repeated attribute calculations do not
    // flood the log.
    if (!row_ && !missingRowLogged_) {
        missingRowLogged_ = true;
        kv::log("CVXRoleObject: hero %d has no role.dat row; its %s and attributes are 0", data_.id,
                what);
    }
    return row_;
}

int CVXRoleObject::CalcMain(Stat stat) {
    const SroleCfg* row = RowForStats("attributes");
    if (!row) return 0;
    int base = 0, perLevel = 0, growthFactor = 0;
    const char* bonus = "";
    // Each case picks the table columns, the bonus name and the equipment getter, so the formula
    // below is written once. A new Stat value must set this pointer, since it is called for each
    // worn piece.
    float (CVXEquipPiece::*equipValue)() = nullptr;
    switch (stat) {
        case Stat::Attack:
            base = row->baseAttack, perLevel = row->attackPerLevel;
            growthFactor = row->attackGrowth, bonus = "attack";
            equipValue = &CVXEquipPiece::GetAttack;
            break;
        case Stat::Defence:
            base = row->baseDefence, perLevel = row->defencePerLevel;
            growthFactor = row->defenceGrowth, bonus = "defence";
            equipValue = &CVXEquipPiece::GetDefence;
            break;
        case Stat::MDefence:
            base = row->baseMagicDefence, perLevel = row->magicDefencePerLevel;
            growthFactor = row->defenceGrowth, bonus = "mdefence";
            equipValue = &CVXEquipPiece::GetMDefence;
            break;
        case Stat::Health:
            base = row->baseHealth, perLevel = row->healthPerLevel;
            growthFactor = row->healthGrowth, bonus = "health";
            equipValue = &CVXEquipPiece::GetHealth;
            break;
    }
    // The order and the float steps are part of the result: the server computes the same.
    const int64_t levelGain =
        static_cast<int64_t>(perLevel) * (static_cast<int64_t>(data_.level) - 1);
    // Level 1 adds no gain. Example: base 100, 10 per level and level 11 give 200; equipment 50.5,
    // soldier-level bonus 20 and strengthening bonus 5 make 275.5. Growth 3 with factor 4 adds 12,
    // so the total 287.5 is floored to 287.
    float s = static_cast<float>(base) + static_cast<float>(levelGain);
    s += SumEquipped(*this, [equipValue](CVXEquipPiece& p) { return (p.*equipValue)(); });
    s += static_cast<float>(GetAdvanceStat(data_.soldierLevel, bonus));
    s += static_cast<float>(GetStrengthStat(data_.strong, bonus));
    const int64_t growth = static_cast<int64_t>(data_.growth) * growthFactor;
    // Levels below 20 count as 20, so a growth product of 12 adds 12 up to level 20 and 24 at
    // level 40.
    const float g = static_cast<float>(growth) * static_cast<float>(std::max(data_.level, 20)) / 20;
    const float total = s + g;
    // floor rounds towards minus infinity, unlike a plain cast: -0.5 becomes -1, not 0.
    return vxhelpers::ToIntClamped(std::floor(static_cast<double>(total)));
}

int CVXRoleObject::CalcMinor(Minor stat) {
    const SroleCfg* row = RowForStats("attributes");
    if (!row) return 0;
    // Power has no table column: it is a fixed 200 plus the equipment, so 35.7 from equipment
    // gives 235. It still needs a row, as the check above returns 0 first.
    if (stat == Minor::Power) {
        float sum = SumEquipped(*this, [](CVXEquipPiece& p) { return p.GetPower(); });
        return vxhelpers::ToIntClamped(std::floor(200.0 + sum));
    }
    int base = 0;
    float (CVXEquipPiece::*equipValue)() = nullptr;
    switch (stat) {
        case Minor::CritDamage:
            base = row->critDamage, equipValue = &CVXEquipPiece::GetCritDamage;
            break;
        case Minor::Fortitude:
            base = row->fortitude, equipValue = &CVXEquipPiece::GetFortitude;
            break;
        case Minor::Block:
            base = row->block, equipValue = &CVXEquipPiece::GetBlock;
            break;
        case Minor::Miss:
            base = row->miss, equipValue = &CVXEquipPiece::GetMiss;
            break;
        case Minor::Unblock:
            base = row->unblock, equipValue = &CVXEquipPiece::GetUnblock;
            break;
        case Minor::Hit:
            base = row->hit, equipValue = &CVXEquipPiece::GetHit;
            break;
        // Handled by the early return above, so equipValue is never null when it is used below.
        case Minor::Power:
            break;
    }
    const float sum =
        SumEquipped(*this, [equipValue](CVXEquipPiece& p) { return (p.*equipValue)(); });
    const float total = static_cast<float>(base) + sum;
    return vxhelpers::ToIntClamped(std::floor(static_cast<double>(total)));
}

int CVXRoleObject::calcAttack() {
    // Like the other calc methods, computes afresh and keeps the result in a member. Level,
    // equipment or strengthening changes do not refresh that member, so call this again after
    // them.
    return attack_ = CalcMain(Stat::Attack);
}
int CVXRoleObject::calcDefence() {
    return defence_ = CalcMain(Stat::Defence);
}
int CVXRoleObject::calcMDefence() {
    return mdefence_ = CalcMain(Stat::MDefence);
}
int CVXRoleObject::calcHealth() {
    return health_ = CalcMain(Stat::Health);
}
int CVXRoleObject::calcCritDamage() {
    return critDamage_ = CalcMinor(Minor::CritDamage);
}
int CVXRoleObject::calcFortitude() {
    return fortitude_ = CalcMinor(Minor::Fortitude);
}
int CVXRoleObject::calcBlock() {
    return block_ = CalcMinor(Minor::Block);
}
int CVXRoleObject::calcMiss() {
    return miss_ = CalcMinor(Minor::Miss);
}
int CVXRoleObject::calcUnblock() {
    return unblock_ = CalcMinor(Minor::Unblock);
}
int CVXRoleObject::calcHit() {
    return hit_ = CalcMinor(Minor::Hit);
}
int CVXRoleObject::calcPower() {
    return power_ = CalcMinor(Minor::Power);
}

// --- presentation

std::string CVXRoleObject::GetRoleName() {
    return row_ ? row_->name : std::string();
}

std::string CVXRoleObject::GetRoleIcon(int type) {
    if (!row_) return "";
    // The table names the big picture; the icon's path is derived from it by swapping "_big" for
    // "_icon".
    std::string path = kIconRoot + row_->picture;
    if (type == E_RESOURCE_TYPE_BIG) return path;
    if (type == E_RESOURCE_TYPE_ICON) return CStringUtil::replace(path, "_big", "_icon");
    return "";
}

std::string CVXRoleObject::GetRoleIcoBgImg() {
    switch (GetRoleQuality()) {
        case E_ROLE_QUALITY_BLUE:
            return "uires/ui_3rd/common/bg/frame_blue.png";
        case E_ROLE_QUALITY_PURPLE:
        // Orange shares the purple frame.
        case E_ROLE_QUALITY_ORANGE:
            return "uires/ui_3rd/common/bg/frame_purple.png";
        case E_ROLE_QUALITY_RED:
            return "uires/ui_3rd/common/bg/frame_red.png";
        default:
            return "uires/ui_3rd/common/bg/frame_green.png";
    }
}

int CVXRoleObject::GetRoleNameColor() {
    return VX_TOOLS::GetColorRGB(GetRoleQuality());
}

std::string CVXRoleObject::GetRoleSoldierIco() {
    return PlayerCore::getSoldierTypeIcon(GetSoldierType());
}

std::string CVXRoleObject::GetRoleSoldierTypeIcon() {
    return GetRoleSoldierIco();
}

namespace VX_TOOLS {

int GetColorRGB(int quality) {
    // Red goes in the low byte, then green, then blue: (16, 209, 19) packs to 16 + 209 * 256 + 19
    // * 65536 = 1298704. Hero cards use this function too.
    auto pack = [](int r, int g, int b) { return r | (g << 8) | (b << 16); };
    switch (quality) {
        case E_ROLE_QUALITY_GREEN:
            return pack(16, 209, 19);
        case E_ROLE_QUALITY_BLUE:
            return pack(27, 166, 218);
        case E_ROLE_QUALITY_PURPLE:
            return pack(227, 25, 221);
        case E_ROLE_QUALITY_ORANGE:
            return pack(225, 165, 0);
        case E_ROLE_QUALITY_RED:
            return pack(230, 45, 40);
        default:
            // Any other quality gives 0, which is black.
            return 0;
    }
}

}  // namespace VX_TOOLS
