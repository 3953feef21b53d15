#pragma once

#include <map>
#include <string>
#include <string_view>

// Timing of one kind of attack, in battle time units (see BattleDatabase).
class SkillElement {
public:
    bool IsForOpposite() const { return forOpposite_; }
    float GetForward() const { return forward_; }
    float GetAttackDelay() const { return attackDelay_; }
    float GetAttackEffectDelay() const { return attackEffectDelay_; }
    float GetAttackSoundDelay() const { return attackSoundDelay_; }
    float GetHitDelay() const { return hitDelay_; }
    float GetAttackPostDelay() const { return attackPostDelay_; }
    const std::string& GetSkillPathName() const { return skillPath_; }

private:
    friend class BattleDatabase;
    bool forOpposite_ = false;
    float forward_ = 0;
    float attackDelay_ = 0;
    float attackEffectDelay_ = 0;
    float attackSoundDelay_ = 0;
    float hitDelay_ = 0;
    float attackPostDelay_ = 0;
    std::string skillPath_;
};

// One row of the action table: the normal attack and the three skill pairs.
struct BattleItem {
    static constexpr int kElements = 4;
    int index = 0;  // role id of a god row, else soldier type
    int rank = 0;
    SkillElement elements[kElements];
};

// The action table "data/fightactive.dat": how each kind of legion moves and attacks. Looked-up
// times are multiplied by the battle's unit time; the defaults of a missing row are not.
class BattleDatabase {
public:
    static constexpr size_t kFieldCount = 35;
    static constexpr const char* kFileName = "data/fightactive.dat";

    static BattleDatabase* sharedDb();
    static void purge();
    // Clears the table and reads the file again.
    void Reload();
    // Loads table text (the first line with a key wins); the rows kept.
    int InitData(std::string_view text);

    // God row: index + 100000; ordinary row: index x 256 + rank.
    static int GetMapKey(int godFlag, int index, int rank);
    // Element 0 for skill 0, (skill + 1) / 2 for skills 1..6, and 0 for any other number.
    static int GetElementIndex(int skill);

    const BattleItem* GetItem(int godType, int roleId, int rank, int soldierType) const;
    const SkillElement* GetElement(int godType, int roleId, int rank, int soldierType,
                                   int skill) const;

    bool IsForOpposite(int godType, int roleId, int rank, int soldierType, int skill) const;
    float GetForward(int godType, int roleId, int rank, int soldierType, int skill) const;
    float GetAttackDelay(int godType, int roleId, int rank, int soldierType, int skill) const;
    float GetAttackEffectDelay(int godType, int roleId, int rank, int soldierType, int skill) const;
    float GetAttackSoundDelay(int godType, int roleId, int rank, int soldierType, int skill) const;
    float GetHitDelay(int godType, int roleId, int rank, int soldierType, int skill) const;
    float GetAttackPostDelay(int godType, int roleId, int rank, int soldierType, int skill) const;
    // "attack" when the row is missing.
    const char* GetSkillPathName(int godType, int roleId, int rank, int soldierType,
                                 int skill) const;

    const std::map<int, BattleItem>& GetItems() const { return items_; }

    BattleDatabase() = default;

private:
    std::map<int, BattleItem> items_;
};

// Animation names of an action: 1 "attack"; 4, 5, 6 the skill paths of skills 1, 3, 5; any
// other action "stand".
const char* GetActionNameFromTable(int godType, int roleId, int rank, int soldierType,
                                   int actionId);
// The animation path of an action in one shared buffer of 1024 bytes that the next call
// overwrites (cut to fit).
const char* GetActFullName(int godType, int roleId, int rank, int soldierType, int actionId);
