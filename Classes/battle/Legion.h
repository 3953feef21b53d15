#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Classes/battle/BattleReport.h"
#include "Classes/battle/Soldier.h"
#include "engine/actions/Action.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

class CLegion;
class CSkillEffect;
class HitElement;
namespace kv::ui {
class ImageView;
class LoadingBar;
class Widget;
}  // namespace kv::ui

// What a legion needs of the battle field that drives it.
class IBattlePlayer {
public:
    virtual ~IBattlePlayer() = default;
    // The legion's queue ran empty.
    virtual void onElementDone() = 0;
    virtual void onElementStarted() = 0;
    // Entries in the current turn's atk_status and def_pos.
    virtual int GetAttackerCount() = 0;
    virtual int GetDefenderCount() = 0;
    virtual void GetAttackerIndexSet(std::set<int>& set) = 0;
    // Screen point of square `pos` (side true: the left team); the zero point off the grid.
    virtual kv::Vec2 GetPositionByPos(bool side, int pos) = 0;
    // def_pos[i], 0 out of range.
    virtual int GetTargetPosIndex(int i) = 0;
    // Screen point of def_pos[i]; the zero point out of range.
    virtual kv::Vec2 GetTargetPosition(bool side, int i) = 0;
    virtual int CalcZOrderByPosIndex(int pos) = 0;
    virtual void GetAtkStatusSet(std::set<int>& set) = 0;
    virtual void getAliveIndexSet(bool side, std::set<int>& set) = 0;
    virtual void UpdateHealth(int health, int delta, bool isHome, int roleId, int soldierPos) = 0;
    virtual void UpdateLegionPosition(CLegion* legion, bool isHome, int pos) = 0;
    virtual void UpdatePower(int power, bool isHome, int roleId, int soldierPos) = 0;
    virtual void UpdateBuffState(int roleId, bool isHome, int soldierPos, int bitValue,
                                 bool on) = 0;
};

// How the field drives a legion.
class IPlayerElement {
public:
    virtual ~IPlayerElement() = default;
    virtual void startPump(IBattlePlayer* player) = 0;
    virtual void firePlayerDone() = 0;
    virtual void firePlayerStarted() = 0;
    virtual void fireHealthUpdated() = 0;
    virtual void firePowerUpdated() = 0;
};

namespace LegionCmdType {
enum LegionCommndType {
    E_DELAY = 0,          // run the delay
    E_MOVE = 1,           // run the move
    E_HITBACK = 2,        // run the move, then report the new square ("hitback:%d")
    E_SKILL = 3,          // "skill%d,%d": skill, aimed at the own team
    E_HURT = 4,           // hurt or heal
    E_DIE = 5,            // die
    E_ANGER = 6,          // open anger
    E_HURT_AGAIN = 7,     // as E_HURT
    E_ADD_BUFF = 8,       // "rehurt": the shield on
    E_REMOVE_BUFF = 9,    // "rehurt": the shield off
    E_REMOVE_DEBUFF = 10  // drop the debuffs the status no longer has
};
}

// One step of a legion's turn. The action (delays, moves) is retained while the command lives.
struct LegionCommand {
    LegionCommand(int type, std::string name, kv::FiniteTimeAction* action = nullptr);

    int type;
    std::string name;
    kv::RefPtr<kv::FiniteTimeAction> action;
};

// Makes the flying number of a hurt or heal (the battle read-outs install it), or null.
using LegionFlyNumberFactory =
    std::function<kv::Node*(int kind, int value, const kv::Vec2& point, float delay)>;
void SetLegionFlyNumberFactory(LegionFlyNumberFactory factory);

// One hero's unit on the field: its squad, name plate, bars and effects, run by a queue of
// commands that the field fills each turn.
class CLegion : public kv::Node, public ISoldierEventDelegate, public IPlayerElement {
public:
    // Tags.
    static constexpr int kDebuffTagBase = 7000;
    static constexpr int kFieldEffectTag = 7300;  // hidden while fight effects are off
    static constexpr int kFieldAlwaysShowTag = 7301;
    static constexpr int kNamePlateTag = 1001;
    static constexpr int kNameTextTag = 1002;
    static constexpr int kFullAnger = 400;

    static CLegion* create(bool isHome);
    ~CLegion() override;

    // ---- set-up
    void SetData(int soldierType, int godType, int soldierPos, const SBattleTeam& team);
    void SetSoliderType(int soldierType) { soldierType_ = soldierType; }
    void SetGodType(int godType) { godType_ = godType; }
    void updateRoleId(int id) { roleId_ = id; }
    // The current health and power.
    void updateInitStatus(int health, int power);
    void InitSoldiers(int rank, bool flip);
    void InitBar(bool isHome);
    void setSlotIndex(int index) { slotIndex_ = index; }
    int getSlotIndex() const { return slotIndex_; }
    kv::ui::ImageView* GetLegionBG() const { return background_; }
    kv::ui::ImageView* GetLegionPicture() const { return picture_; }
    kv::Rect getBgRect() const;
    void setEmployId(const std::string& id) { employId_ = id; }
    const std::string& getEmployId() const { return employId_; }

    int GetRoleId() const { return roleId_; }
    int GetRank() const { return rank_; }
    int GetSoldierType() const { return soldierType_; }
    int GetGodType() const { return godType_; }
    int GetSoldierPos() const { return soldierPos_; }
    bool GetIsDead() const { return isDead_; }
    int GetCurrentHealthPoint() const { return status_[UnitStatus::kHealth]; }
    int GetInitHealthPoint() const { return teamData_.total_blood; }
    int GetCurrentPowerPoint() const { return status_[UnitStatus::kPower]; }
    const SBattleTeam& TeamData() const { return teamData_; }
    bool isHome() const { return isHome_; }

    // ---- the squad
    // The point of soldier `index` in the effect holder.
    static kv::Vec2 CalcPos(int godType, int roleId, int soldierType, int index, bool flip);
    void populateSoldiers(int n, bool flip);
    static void sortSoldiersByWhy(const std::vector<CSoldier*>& soldiers, bool flip);
    const std::vector<CSoldier*>& getSoldiers() const { return soldiers_; }
    kv::Node* getEffectHolder() const { return effectHolder_; }
    void flipSoldiers(bool flip);
    bool isFlipped() const { return flipped_; }

    // ---- turn set-up
    void copyStatus(bool ownSide, const UnitStatus& status, int succ);
    const UnitStatus& getStatus() const { return status_; }
    void setHitInfo(int soldierType, int skill);
    void setMovingFlag(bool moving, int z);
    void setSkillSel(int skill, bool isSelf);
    void SetAnimationUnitTime(float t);

    // ---- the command queue
    void appendCmd(LegionCommand* cmd);  // takes ownership
    void cleanCmdQueue();
    size_t queuedCommands() const { return commands_.size(); }
    int currentCmdType() const { return currentCmdType_; }
    int pendingSoldiers() const { return pending_; }
    IBattlePlayer* getPlayer() const { return player_; }

    // ---- effects
    void putOnAnger();
    void endAnger(bool keep);
    void setAngerVisible(bool visible);
    CSkillEffect* getAngerBottom() const { return angerBottom_; }
    CSkillEffect* getAngerTop() const { return angerTop_; }
    CSkillEffect* getShield() const { return shield_; }
    void removeDebuffs();
    void updateLegionBar();
    void setBarVis(bool visible);
    kv::ui::LoadingBar* getHealthBar() const { return healthBar_; }
    kv::ui::LoadingBar* getPowerBar() const { return powerBar_; }
    // Puts `node` on the field (the legion's parent): tag 7301 when alwaysShow, else 7300 and
    // shown only while fight effects are on. Nothing without a parent.
    void addEffect(kv::Node* node, bool alwaysShow);

    // Name plate on the legion's background from the monster record (id above 9999) or the
    // hero card; none without a name.
    static void decorateLegionWithName(CLegion* legion, bool isHome, int id);
    void setLegionNameVisibilityOff();
    void setLegionNameVisibilityOn();

    // ---- ISoldierEventDelegate
    void onDemise(CSoldier* soldier) override;
    void onAttackDone(CSoldier* soldier) override;
    // A soldier's animation ended.
    virtual void onCheckActionCompleted();

    // ---- IPlayerElement
    void startPump(IBattlePlayer* player) override;
    void firePlayerDone() override;
    void firePlayerStarted() override;
    void fireHealthUpdated() override;
    void firePowerUpdated() override;

    void update(float dt) override;
    void onExit() override;

protected:
    explicit CLegion(bool isHome);
    bool init();

private:
    void pump();
    void onCmdDone();
    // Finishes the current command through a callback action on a later frame.
    void finishLater(kv::FiniteTimeAction* before = nullptr);
    void execute(LegionCommand& cmd);
    void startSkill(const std::string& name);
    void startHurt();
    void startDie();
    void openAnger();
    void checkAnger() { firePowerUpdated(); }
    void manifestAgressiveAttackEffect();
    void deployHitEffect();
    void demonstrateHurtEffect();
    void demonstrateDebuff();
    void demonstrateBuffActivator();
    void checkSuckBlookEffect();
    void showFlyNumber();
    void scheduleEffectSound(const HitElement& element, float delay);
    CSkillEffect* makeEffect(const std::string& skin, bool descr, float delay);
    void removeAnger();

    int soldierType_ = 1;
    int godType_ = 0;
    std::vector<CSoldier*> soldiers_;
    int slotIndex_ = 0;
    UnitStatus status_;
    bool isDead_ = false;
    int soldierPos_ = 0;
    int pending_ = 0;
    SBattleTeam teamData_;
    CSkillEffect* angerBottom_ = nullptr;  // retained
    CSkillEffect* angerTop_ = nullptr;     // retained
    CSkillEffect* shield_ = nullptr;       // retained
    kv::Node* effectHolder_ = nullptr;
    kv::ui::ImageView* background_ = nullptr;
    kv::ui::ImageView* picture_ = nullptr;
    kv::ui::Widget* barLayer_ = nullptr;
    kv::ui::ImageView* healthBarBg_ = nullptr;
    kv::ui::ImageView* powerBarBg_ = nullptr;
    kv::ui::LoadingBar* healthBar_ = nullptr;
    kv::ui::LoadingBar* powerBar_ = nullptr;
    int rank_ = 0;
    IBattlePlayer* player_ = nullptr;
    int skillSel_ = 0;
    bool isSelf_ = false;
    bool isForOpposite_ = true;
    float forward_ = 0;
    int currentCmdType_ = -1;
    bool ownSide_ = true;
    bool moving_ = false;
    int movingZ_ = 0;
    bool isHome_ = true;
    bool flipped_ = false;
    int hitSoldierType_ = 0, hitSkill_ = 0;
    int roleId_ = -1;
    std::string employId_;
    int succ_ = 1;
    std::deque<std::unique_ptr<LegionCommand>> commands_;
    int healthPercent_ = 0;
};
