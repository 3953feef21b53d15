#pragma once

#include <map>
#include <string>

#include "Classes/player/VXObject.h"
#include "engine/json/JsonValue.h"

struct SroleCfg;

// Picture kinds of heroes and items.
enum E_RESOURCE_TYPE {
    E_RESOURCE_TYPE_ERROR = -1,
    E_RESOURCE_TYPE_BIG = 0,
    E_RESOURCE_TYPE_NORMAL,
    E_RESOURCE_TYPE_ICON,
    E_RESOURCE_TYPE_COUNT,
};

// One hero's record as the server sends it (all ints, missing keys 0).
struct SRoleData {
    int id = 0;  // role.dat id
    int xp = 0;  // cumulative experience
    int level = 0;
    int soldierLevel = 0;
    int growth = 0;  // "grouth"
    int skill = 0;   // active skill
    int godLevel = 0;
    std::map<int, int> skillLevels;  // skill number to level
    int fightForce = 0;              // as sent by the server
    int soul = 0;
    int soulXp = 0;
    // "_attr", stored as received; the getters of CVXRoleObject return computed values.
    int attack = 0, mdefence = 0, defence = 0, health = 0, block = 0;
    int critDamage = 0, hit = 0, miss = 0, fortitude = 0, unblock = 0;
    // "equip": equipment ids per slot.
    int weapon = 0, shoes = 0, hat = 0, belt = 0, armor = 0, hufu = 0;
    int strong = 0;  // strengthening level
};

// A hero the player owns (registry kind 1): the server record, its role.dat row and the
// equipment it wears give its fighting attributes. The scripts call the calc* operations
// before they read the getters; the fight force formula is theirs ("getRoleFightForceById").
//
// A hero without a role.dat row computes 0 for everything (logged once) and has no name or
// pictures.
class CVXRoleObject : public CVXObject {
public:
    explicit CVXRoleObject(int registryId = 0) : registryId_(registryId) {}
    ~CVXRoleObject() override;

    int GetType() override { return OBJECT_TYPE_ROLE; }
    const char* scriptTypeName() const override { return "CVXRoleObject"; }
    int GetID() override { return data_.id; }
    // The id the registry keeps the hero under (its role.dat id once filled).
    int GetRegistryID() const { return registryId_; }

    // Fills the record from the member of the whole "role" section whose name reads as `id`,
    // then announces the hero to the role list (also when no member matched).
    void Initial(const kv::JsonValue& roleSection, int id);
    // The same from one hero's own object; a hero without a role.dat row is not announced.
    void InitialEx(const kv::JsonValue& heroJson, int id);
    // Turns the hero into the role.dat hero `id` (the registry re-keys it).
    void ChangeRid(int id);

    int GetRoleLevel() const { return data_.level; }
    void SetLevel(int level) { data_.level = level; }
    int GetCurrExp() const { return data_.xp; }
    void SetExp(int xp) { data_.xp = xp; }
    int GetGrowth() const { return data_.growth; }
    void SetGrowth(int growth) { data_.growth = growth; }
    int GetSoulLevel() const { return data_.soul; }
    void SetSoulLevel(int soul) { data_.soul = soul; }
    int GetSoulXp() const { return data_.soulXp; }
    void SetSoulXp(int xp) { data_.soulXp = xp; }
    int GetGodLevel() const { return data_.godLevel; }
    void SetGodLevel(int level) { data_.godLevel = level; }
    int GetRoleSoldierLevel() const { return data_.soldierLevel; }
    void SetSoldierLevel(int level) { data_.soldierLevel = level; }
    int GetCurrActiveSkill() const { return data_.skill; }
    void SetActiveSkill(int skill) { data_.skill = skill; }
    int GetStrengthLv() const { return data_.strong; }
    // Also tells the bag pool ("updateRoleItemAPI" with "strength").
    void SetStrengthLv(int level);
    // The fight force the server sent with the record.
    int GetCurFightForce() const { return data_.fightForce; }
    int GetRoleQuality();  // role.dat field 2
    int GetSoldierType();  // role.dat field 3

    // The equipment id in a slot ("weapon", "armor", "hat", "belt", "shoes", "hufu"); 0 for
    // any other name. Setting another name changes nothing.
    int getEquipIdByType(const std::string& slot) const;
    void setEquipIdByType(const std::string& slot, int equipId);
    int GetCurrSkillLevel(int skill) const;
    int GetSkillOpenLevel(int skill);

    // Adds experience and raises the level past every completed rolelevel.dat row.
    void AddExp(int n);
    int GetCurLvExp();
    float GetExpPercent();
    bool IsAssigned();
    int GetFightForce();

    int GetAdvanceStat(int grade, const std::string& name);
    int GetStrengthStat(int level, const std::string& name);

    int GetAttack() const { return attack_; }
    int GetDefence() const { return defence_; }
    int GetMDefence() const { return mdefence_; }
    int GetHealth() const { return health_; }
    int GetCritDamage() const { return critDamage_; }
    int GetFortitude() const { return fortitude_; }
    int GetBlock() const { return block_; }
    int GetMiss() const { return miss_; }
    int GetUnBlock() const { return unblock_; }
    int GetHit() const { return hit_; }
    int GetPower() const { return power_; }

    int calcAttack();
    int calcDefence();
    int calcMDefence();
    int calcHealth();
    int calcCritDamage();
    int calcFortitude();
    int calcBlock();
    int calcMiss();
    int calcUnblock();
    int calcHit();
    int calcPower();

    std::string GetRoleName();
    std::string GetRoleIcon(int type);
    std::string GetRoleIcoBgImg();
    // Red in the low byte, green in the next, blue in the third.
    int GetRoleNameColor();
    std::string GetRoleSoldierIco();
    std::string GetRoleSoldierTypeIcon();

    const SRoleData& GetRoleData() const { return data_; }
    const SroleCfg* GetTableDefine() const { return row_; }

    // The six slots in the order equipment is summed.
    static constexpr const char* kEquipSlots[6] = {"weapon", "armor", "hat",
                                                   "belt",   "shoes", "hufu"};

private:
    enum class Stat { Attack, Defence, MDefence, Health };
    enum class Minor { CritDamage, Fortitude, Block, Miss, Unblock, Hit, Power };

    void Fill(const kv::JsonValue& hero);
    // The row, or null after logging (once per hero) that it is missing.
    const SroleCfg* RowForStats(const char* what);
    int CalcMain(Stat stat);
    int CalcMinor(Minor stat);
    int* EquipSlot(const std::string& slot);

    int registryId_ = 0;
    SRoleData data_;
    const SroleCfg* row_ = nullptr;
    bool missingRowLogged_ = false;
    int attack_ = 0, defence_ = 0, mdefence_ = 0, health_ = 0, critDamage_ = 0;
    int fortitude_ = 0, block_ = 0, miss_ = 0, unblock_ = 0, hit_ = 0, power_ = 0;
};

namespace VX_TOOLS {
// The name colour of a quality (E_ROLE_QUALITY), packed like GetRoleNameColor; 0 for others.
int GetColorRGB(int quality);
}  // namespace VX_TOOLS
