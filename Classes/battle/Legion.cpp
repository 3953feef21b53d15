/*
 * Runs one squad through a battle turn: its soldiers, bars, name plate and effects. The turn's
 * values arrive through copyStatus and setHitInfo, commands are queued with appendCmd, and
 * startPump begins taking them one at a time. A command ends either through the callback that
 * finishLater adds to an action, or when the last soldier counted in pending_ reports to
 * onCheckActionCompleted; both lead to onCmdDone and so to the next command. An empty queue ends
 * the turn and tells the player. Most effects go into the legion's parent, while soldiers, anger
 * effects and the shield live under effectHolder_.
 */
#include "Classes/battle/Legion.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Classes/app/base/ScriptBridge.h"
#include "Classes/battle/BattleClock.h"
#include "Classes/battle/BattleDatabase.h"
#include "Classes/battle/BattleGrid.h"
#include "Classes/battle/DebuffConfig.h"
#include "Classes/battle/EffectDatabase.h"
#include "Classes/battle/SkillEffect.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/data/RoleTables.h"
#include "Classes/player/PlayerCore.h"
#include "Classes/player/VXRoleCardObject.h"
#include "Classes/player/VXRoleObject.h"
#include "Classes/util/Snd.h"
#include "engine/actions/Composites.h"
#include "engine/actions/Instants.h"
#include "engine/actions/Intervals.h"
#include "engine/label/Label.h"
#include "engine/label/LabelAtlas.h"
#include "engine/log/Log.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Widget.h"

namespace {

// Empty until SetLegionFlyNumberFactory is called; until then showFlyNumber draws nothing.
LegionFlyNumberFactory gFlyNumbers;

constexpr const char* kShadowImage = "animation/ours/shadow.png";
constexpr const char* kBarBgImage = "uires/ui_3rd/common/bar/role_anger_bg.png";
constexpr const char* kHealthImages[3] = {"uires/ui_3rd/common/bar/role_health_1.png",
                                          "uires/ui_3rd/common/bar/role_health_2.png",
                                          "uires/ui_3rd/common/bar/role_health_3.png"};
constexpr const char* kPowerImage = "uires/ui_3rd/common/bar/role_anger.png";
constexpr const char* kNamePlateImage = "uires/ui_3rd/common/function/battle_scene/name_bg.png";
// Shared by the two anger effects and the shield, in effectHolder_'s space.
constexpr float kAngerX = 70, kAngerY = 100;

// A full squad: one figure for a non-zero god type, otherwise five. startHurt divides the total
// health by this to get one soldier's share.
int soldierMax(int godType) {
    return godType != 0 ? 1 : 5;
}

// Quality colours are packed red in the low byte (VX_TOOLS::GetColorRGB, GetRoleNameColor).
kv::Color3B colorOf(int packed) {
    return kv::Color3B(uint8_t(packed & 0xff), uint8_t((packed >> 8) & 0xff),
                       uint8_t((packed >> 16) & 0xff));
}

}  // namespace

void SetLegionFlyNumberFactory(LegionFlyNumberFactory factory) {
    gFlyNumbers = std::move(factory);
}

LegionCommand::LegionCommand(int t, std::string n, kv::FiniteTimeAction* a)
    : type(t), name(std::move(n)), action(a) {}

// ---- creation

CLegion::CLegion(bool isHome) : isHome_(isHome), flipped_(!isHome) {}

// The legion comes back autoreleased, so the caller has to add it to a parent or retain it to keep
// it.
CLegion* CLegion::create(bool isHome) {
    auto* legion = new CLegion(isHome);
    legion->autorelease();
    legion->init();
    return legion;
}

// The anger effects and the shield carry a reference of their own from retain(), given back here.
// onExit clears the same pointers, so a legion that has already left the scene releases nothing
// twice.
CLegion::~CLegion() {
    removeAnger();
    if (shield_) shield_->release();
}

bool CLegion::init() {
    setAnchorPoint(kv::Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    // Soldiers, shadows, anger effects and the shield share this holder, so its offset moves them
    // together. The bar layer is a sibling at z 20, and background_, picture_ and the bars hang
    // from it.
    effectHolder_ = kv::Node::create();
    effectHolder_->setPosition(-75, -20);
    addChild(effectHolder_);
    barLayer_ = kv::ui::Widget::create();
    addChild(barLayer_, 20);
    background_ = kv::ui::ImageView::create();
    barLayer_->addChild(background_);
    picture_ = kv::ui::ImageView::create();
    picture_->setScale9Enabled(true);
    picture_->setSize(kv::Size(120, 120));
    picture_->setAnchorPoint(kv::Vec2(0.5f, 0.5f));
    background_->addChild(picture_);
    scheduleUpdate();
    return true;
}

void CLegion::update(float dt) {
    if (barLayer_) barLayer_->update(dt);
}

void CLegion::onExit() {
    // Taking children and callbacks apart may drop the last outside reference, so the legion holds
    // itself until the method returns.
    kv::RefPtr<CLegion> keep(this);
    unscheduleUpdate();
    removeAnger();
    if (shield_) {
        shield_->removeFromParent();
        shield_->release();
        shield_ = nullptr;
    }
    if (healthBarBg_) healthBarBg_->removeFromParent();
    if (powerBarBg_) powerBarBg_->removeFromParent();
    // The bars are children of these backgrounds, so their pointers must be cleared along with
    // them; updateLegionBar and setBarVis test for null.
    healthBarBg_ = powerBarBg_ = nullptr;
    healthBar_ = powerBar_ = nullptr;
    cleanCmdQueue();
    // The list is copied and emptied first, so a removal that leads back to onDemise cannot change
    // the vector being walked.
    const std::vector<CSoldier*> soldiers = soldiers_;
    soldiers_.clear();
    for (CSoldier* s : soldiers) {
        s->removeShadow();
        s->removeFromParent();
    }
    kv::Node::onExit();
}

void CLegion::SetData(int soldierType, int godType, int soldierPos, const SBattleTeam& team) {
    soldierType_ = soldierType;
    godType_ = godType;
    soldierPos_ = soldierPos;
    teamData_ = team;
}

// Stores the two values without redrawing; the bars follow at the next updateLegionBar.
void CLegion::updateInitStatus(int health, int power) {
    status_[UnitStatus::kHealth] = health;
    status_[UnitStatus::kPower] = power;
}

// The picture's rectangle in background_'s space, widened by 75 on the right. At 120 by 120, with
// a centred anchor and position (0, 0), it is x -60, y -60, width 195, height 120.
kv::Rect CLegion::getBgRect() const {
    if (!picture_) return kv::Rect();
    const kv::Size size = picture_->getSize();
    const kv::Vec2 anchor = picture_->getAnchorPoint();
    const kv::Vec2 p = picture_->getPosition();
    return kv::Rect(p.x - anchor.x * size.width, p.y - anchor.y * size.height, size.width + 75,
                    size.height);
}

// ---- the squad

kv::Vec2 CLegion::CalcPos(int godType, int roleId, int soldierType, int index, bool flip) {
    (void)soldierType;
    if (godType != 0) {
        // The script answers "x|y" with exactly one bar: "80|95" gives (80, 95), since atoi stops
        // at the bar. Any other shape falls through to the fixed positions below.
        const std::string text = executeStringFunc("getGodOffset", "bi", flip ? 1 : 0, roleId);
        const size_t bar = text.find('|');
        if (bar != std::string::npos && text.find('|', bar + 1) == std::string::npos) {
            return kv::Vec2(float(std::atoi(text.c_str())),
                            float(std::atoi(text.c_str() + bar + 1)));
        }
        return flip ? kv::Vec2(90, 100) : kv::Vec2(60, 100);
    }
    // Index / 3 picks the column and index % 3 the place in it, and flipping swaps the first two
    // columns. Index 4 gives r 1, c 1 and lands on (97, 95); flipped, r becomes 0 and it lands on
    // (37, 95).
    int r = index / 3;
    const int c = index % 3;
    if (flip && r < 2) r = 1 - r;
    const float x = 50.0f * r + 42 + c * (flip ? -5 : 5);
    const bool raised = flip ? r == 0 : r == 1;
    const float y = 25.0f * c + (raised ? 70 : 55);
    return kv::Vec2(x, y);
}

// Only adds soldiers, until the squad has n; a smaller n changes nothing. The current count serves
// as the new index, which fits startHurt taking its casualties from the end of the list: the slots
// freed last are the ones filled again.
void CLegion::populateSoldiers(int n, bool flip) {
    while (int(soldiers_.size()) < n) {
        const int index = int(soldiers_.size());
        const kv::Vec2 p = CalcPos(godType_, roleId_, soldierType_, index, flip);
        CSoldier* s =
            CSoldier::createWithPos(p, roleId_, soldierType_, rank_, godType_, flip, this);
        // Each soldier reports the end of its action here; pending_ counts these reports.
        s->SetExtActionCallBack([this] { onCheckActionCompleted(); });
        effectHolder_->addChild(s);
        soldiers_.push_back(s);
        kv::Sprite* shadow = kv::Sprite::create(kShadowImage);
        shadow->setPosition(p.x, p.y + 6);
        // Shadows at -10 stay below the soldiers, whose z starts at 10. The soldier is given its
        // shadow so that removeShadow can take it away later.
        effectHolder_->addChild(shadow, -10);
        s->setShadow(shadow);
    }
}

void CLegion::InitSoldiers(int rank, bool flip) {
    // Must be set before populateSoldiers, which passes rank_ to the soldiers it creates.
    rank_ = rank;
    populateSoldiers(soldierMax(godType_), flip);
    sortSoldiersByWhy(soldiers_, flip);
}

void CLegion::sortSoldiersByWhy(const std::vector<CSoldier*>& soldiers, bool flip) {
    // A copy is sorted because the order of soldiers_ itself decides slots and casualties. The
    // stable sort keeps equals in list order, and five soldiers end up at z 10 to 14.
    std::vector<CSoldier*> sorted = soldiers;
    std::stable_sort(sorted.begin(), sorted.end(), CSoldier::SoldierOrder(flip));
    int z = 10;
    for (CSoldier* s : sorted) {
        // With a parent the change goes through reorderChild so the parent knows of it; without
        // one only the value can be stored.
        if (s->getParent()) {
            s->getParent()->reorderChild(s, z);
        } else {
            s->setLocalZOrder(z);
        }
        ++z;
    }
}

void CLegion::flipSoldiers(bool flip) {
    // flipped_ starts as !isHome_, the side's normal facing, so asking for the facing already in
    // use costs nothing.
    if (flip == flipped_) return;
    flipped_ = flip;
    for (CSoldier* s : soldiers_) s->setFlipX(flip);
    sortSoldiersByWhy(soldiers_, flip);
}

// ---- turn set-up

void CLegion::copyStatus(bool ownSide, const UnitStatus& status, int succ) {
    // Replaces the whole status, including the flags that removeDebuffs compares against and the
    // bar change that fireHealthUpdated reports, so it belongs before startPump.
    ownSide_ = ownSide;
    status_ = status;
    succ_ = succ;
}

// Describes the strike being received. The hurt effect and the buff activator are looked up with
// it, and openAnger waits longer when the soldier type is 1 or more.
void CLegion::setHitInfo(int soldierType, int skill) {
    hitSoldierType_ = soldierType;
    hitSkill_ = skill;
}

// While moving is set, the skill's self effect is drawn at z instead of 10 above the legion's own
// order.
void CLegion::setMovingFlag(bool moving, int z) {
    moving_ = moving;
    movingZ_ = z;
}

void CLegion::setSkillSel(int skill, bool isSelf) {
    skillSel_ = skill;
    isSelf_ = isSelf;
}

// Reaches the soldiers and anger effects that exist at the time of the call.
void CLegion::SetAnimationUnitTime(float t) {
    for (CSoldier* s : soldiers_) s->setAniUnitTime(t);
    if (angerBottom_) angerBottom_->setUnitTime(t);
    if (angerTop_) angerTop_->setUnitTime(t);
}

// ---- the command queue

void CLegion::appendCmd(LegionCommand* cmd) {
    // Takes ownership of the command; null is ignored.
    if (cmd) commands_.emplace_back(cmd);
}

// Frees the commands still waiting. One already taken by pump has left the queue and is not
// affected.
void CLegion::cleanCmdQueue() {
    commands_.clear();
}

// Commands must be queued before this call: with an empty queue pump reports the turn as done
// straight away.
void CLegion::startPump(IBattlePlayer* player) {
    kv::RefPtr<CLegion> keep(this);
    pending_ = 0;
    // Stored before firePlayerStarted, which calls through it.
    player_ = player;
    firePlayerStarted();
    pump();
}

void CLegion::pump() {
    // The field may drop the legion when it hears that the queue is empty.
    kv::RefPtr<CLegion> keep(this);
    if (!commands_.empty()) {
        // The command leaves the queue before it runs and is freed when pump returns. Whatever
        // happens later must therefore hold its own copy, as the hitback report does with pos.
        std::unique_ptr<LegionCommand> cmd = std::move(commands_.front());
        commands_.pop_front();
        // onCheckActionCompleted reads this to choose the clean-up, so it is set before any
        // soldier starts to act.
        currentCmdType_ = cmd->type;
        execute(*cmd);
        return;
    }
    // Undoes the turn made in startSkill under the same condition: the soldiers go back to
    // !isHome_, the facing they began with.
    if (isSelf_ != !isForOpposite_ && forward_ > 0) flipSoldiers(!isHome_);
    checkAnger();
    firePlayerDone();
}

void CLegion::onCmdDone() {
    pump();
}

// Runs the given action, if there is one, and then moves on to the next command. Without an action
// the callback is still handed to runAction and not called directly.
void CLegion::finishLater(kv::FiniteTimeAction* before) {
    kv::FiniteTimeAction* done = kv::CallFunc::create([this] { onCmdDone(); });
    runAction(before ? static_cast<kv::Action*>(kv::Sequence::create(before, done)) : done);
}

// Starts one command. Each branch has to lead to one onCmdDone, through finishLater or through the
// soldiers' reports: with none the turn would stall, and with two the queue would move on while a
// command is still playing.
void CLegion::execute(LegionCommand& cmd) {
    using namespace LegionCmdType;
    switch (cmd.type) {
        case E_DELAY:
        case E_MOVE:
            finishLater(cmd.action.get());
            break;
        case E_HITBACK: {
            int pos = -1;
            // "hitback:12" gives 12; a name of another form gives -1, and the report goes out only
            // for a position IsBattleGridPos accepts.
            if (std::sscanf(cmd.name.c_str(), "hitback:%d", &pos) != 1) pos = -1;
            kv::FiniteTimeAction* report = kv::CallFunc::create([this, pos] {
                if (player_ && IsBattleGridPos(pos))
                    player_->UpdateLegionPosition(this, isHome_, pos);
            });
            // The report follows the move, so the player hears of the new position once the legion
            // has arrived; with no move it is sent by itself.
            kv::FiniteTimeAction* move = cmd.action.get();
            finishLater(move
                            ? static_cast<kv::FiniteTimeAction*>(kv::Sequence::create(move, report))
                            : report);
            break;
        }
        case E_SKILL:
            startSkill(cmd.name);
            break;
        case E_HURT:
        case E_HURT_AGAIN:
            startHurt();
            break;
        case E_DIE:
            startDie();
            break;
        case E_ANGER:
            openAnger();
            break;
        case E_ADD_BUFF:
            // One shield at a time. It is retained so that the pointer stays valid whatever the
            // node tree does, and E_REMOVE_BUFF, onExit or the destructor gives that reference
            // back.
            if (cmd.name == "rehurt" && !shield_) {
                shield_ = CSkillEffect::create();
                shield_->retain();
                shield_->show("shield", false, 0);
                shield_->setScale(1.0f);
                shield_->setPosition(kAngerX, kAngerY);
                shield_->setVisible(BattleFightEffectOn());
                effectHolder_->addChild(shield_, 100);
            }
            // With soldiers still counted, their last report ends the command instead.
            if (pending_ == 0) finishLater();
            break;
        case E_REMOVE_BUFF:
            if (cmd.name == "rehurt" && shield_) {
                shield_->removeFromParent();
                shield_->release();
                shield_ = nullptr;
            }
            if (pending_ == 0) finishLater();
            break;
        case E_REMOVE_DEBUFF:
            removeDebuffs();
            finishLater();
            break;
        default:
            kv::log("Warning: unknown cmd type for LegionCmd");
            // Its delay still runs, so the turn keeps its timing.
            finishLater(cmd.action.get());
            break;
    }
}

// Called once per soldier action. In a squad of five the first four calls only count down; the
// fifth cleans up after the command and starts the next.
void CLegion::onCheckActionCompleted() {
    kv::RefPtr<CLegion> keep(this);
    --pending_;
    if (pending_ > 0) return;
    pending_ = 0;
    // After a hurt or a skill the anger effects stay if power is still full; after a death they go
    // regardless. Skill and death also drop effects of debuffs whose flag is no longer set.
    switch (currentCmdType_) {
        case LegionCmdType::E_HURT:
        case LegionCmdType::E_HURT_AGAIN:
            endAnger(true);
            break;
        case LegionCmdType::E_DIE:
            endAnger(false);
            removeDebuffs();
            break;
        case LegionCmdType::E_SKILL:
            endAnger(true);
            removeDebuffs();
            break;
        default:
            break;
    }
    onCmdDone();
}

// Takes the soldier out of the list but leaves pending_ alone, because a dying soldier was counted
// when its action began. The last one to go marks the legion dead and fades the bars.
void CLegion::onDemise(CSoldier* soldier) {
    auto it = std::find(soldiers_.begin(), soldiers_.end(), soldier);
    if (it != soldiers_.end()) soldiers_.erase(it);
    if (soldiers_.empty()) {
        isDead_ = true;
        setBarVis(false);
    }
}

void CLegion::onAttackDone(CSoldier* soldier) {
    (void)soldier;
}

// ---- notifications

void CLegion::firePlayerDone() {
    if (player_) player_->onElementDone();
}

void CLegion::firePlayerStarted() {
    if (player_) player_->onElementStarted();
}

void CLegion::fireHealthUpdated() {
    if (!player_) return;
    player_->UpdateHealth(GetCurrentHealthPoint(), status_[UnitStatus::kBarDelta], isHome_, roleId_,
                          soldierPos_);
    // Cleared once reported, so a later call in the same turn does not send the same change again.
    // Without a player the method returns earlier and the change is kept.
    status_[UnitStatus::kBarDelta] = 0;
}

void CLegion::firePowerUpdated() {
    if (player_) player_->UpdatePower(GetCurrentPowerPoint(), isHome_, roleId_, soldierPos_);
}

// ---- skill

CSkillEffect* CLegion::makeEffect(const std::string& skin, bool descr, float delay) {
    CSkillEffect* e = CSkillEffect::create();
    e->setAnchorPoint(kv::Vec2(0.5f, 0.5f));
    e->show(skin, descr, delay);
    return e;
}

void CLegion::scheduleEffectSound(const HitElement& element, float delay) {
    // "NA" and an empty name both mean no sound. Otherwise the row's own delay is added to the
    // caller's.
    if (element.getSound() == "NA" || element.getSound().empty()) return;
    Snd::playSound(delay + element.GetSoundDelay(), element.getSound().c_str());
}

void CLegion::startSkill(const std::string& name) {
    int skill = 0, self = 0;
    // "skill3,1" gives skill 3 and self 1; a part that does not parse stays 0.
    std::sscanf(name.c_str(), "skill%d,%d", &skill, &self);
    BattleDatabase* db = BattleDatabase::sharedDb();
    isForOpposite_ = db->IsForOpposite(godType_, roleId_, rank_, soldierType_, skill);
    forward_ = db->GetForward(godType_, roleId_, rank_, soldierType_, skill);
    const bool isSelf = self != 0;
    // Set before the soldiers act, since their reports count it down.
    pending_ = int(soldiers_.size());
    // Skills 1, 3 and 5 have animations of their own; other numbers play the plain attack.
    const int actionId = skill == 1   ? CSoldier::kSkill1
                         : skill == 3 ? CSoldier::kSkill2
                         : skill == 5 ? CSoldier::kSkill3
                                      : CSoldier::kAttack;
    // Turns the squad around when the skill's usual side and the side aimed at now disagree and
    // the skill moves forward. pump turns it back when the queue is empty.
    if (!isForOpposite_ != isSelf && forward_ > 0) flipSoldiers(isHome_);
    // Walks a copy, so soldiers leaving the list during DoAction do not disturb the loop.
    const std::vector<CSoldier*> soldiers = soldiers_;
    for (CSoldier* s : soldiers) s->DoAction(actionId);
    // The effect methods below read skillSel_ and isSelf_, so this has to come before them.
    setSkillSel(skill, isSelf);
    manifestAgressiveAttackEffect();
    deployHitEffect();
    checkSuckBlookEffect();
    fireHealthUpdated();
    updateLegionBar();
    // With no soldiers nobody would report back, so the command ends itself.
    if (soldiers.empty()) finishLater();
}

// Draws the attacker's side of a skill: an effect on the legion itself, one under its feet and a
// rising text. Each depends on its own database row and is left out without one.
void CLegion::manifestAgressiveAttackEffect() {
    BattleDatabase* db = BattleDatabase::sharedDb();
    EffectDatabase* fx = EffectDatabase::sharedDb();
    const float d = db->GetAttackEffectDelay(godType_, roleId_, rank_, soldierType_, skillSel_);
    const kv::Vec2 here = getPosition();
    if (const HitElement* self = fx->GetEffectSelf(soldierType_, skillSel_)) {
        const float soundDelay =
            float(int(db->GetAttackSoundDelay(godType_, roleId_, rank_, soldierType_, skillSel_)));
        scheduleEffectSound(*self, soundDelay);
        std::set<int> positions;
        if (player_) player_->GetAtkStatusSet(positions);
        // The away side is mirrored by default, and a forward skill on the own side reverses that:
        // home becomes mirrored, away does not. A mirrored effect with an x offset of 30 is placed
        // at -30.
        const bool mirrored = (isSelf_ && forward_ > 0) != !isHome_;
        for (size_t i = 0; i < positions.size(); ++i) {
            CSkillEffect* e = makeEffect(self->getSkinName(), self->isDescr(), d);
            const float fx0 = mirrored ? -self->getFixX() : self->getFixX();
            e->setPosition(here.x + fx0, here.y + self->getFixY());
            if (mirrored) e->setFlipX(true);
            e->setLocalZOrder(moving_ ? movingZ_ : getLocalZOrder() + 10);
            addEffect(e, false);
            // addEffect decides visibility from the effect switch; this also hides the effect of a
            // hidden legion.
            if (!isVisible()) e->setVisible(false);
        }
    }
    if (const HitElement* foot = fx->GetFoot(soldierType_, skillSel_)) {
        CSkillEffect* e = makeEffect(foot->getSkinName(), foot->isDescr(), d);
        e->setPosition(here.x + foot->getFixX(), here.y + foot->getFixY());
        if (!isHome_) e->setFlipX(true);
        e->setLocalZOrder(-1);
        addEffect(e, false);
    }
    const char* text = fx->GetText(soldierType_, skillSel_);
    if (!text || !player_) return;
    // The text waits for the attack delay, then climbs 120 in 0.6 seconds. It is added as always
    // shown, so the effect switch does not hide it.
    auto addText = [&](const kv::Vec2& at, int z) {
        CSkillEffect* e = makeEffect(text, false, d);
        e->setPosition(at);
        e->setLocalZOrder(z + 10);
        e->runAction(kv::Sequence::create(kv::DelayTime::create(d),
                                          kv::MoveBy::create(0.6, kv::Vec2(0, 120))));
        addEffect(e, true);
    };
    // A strike on the other side puts the text over each defender; a skill on the own side puts it
    // over the positions from GetAtkStatusSet.
    if (!isSelf_) {
        const int n = player_->GetDefenderCount();
        for (int i = 0; i < n; ++i) {
            addText(player_->GetTargetPosition(!isHome_, i),
                    player_->CalcZOrderByPosIndex(player_->GetTargetPosIndex(i)));
        }
    } else {
        std::set<int> positions;
        player_->GetAtkStatusSet(positions);
        for (int p : positions) {
            addText(player_->GetPositionByPos(isHome_, p), player_->CalcZOrderByPosIndex(p));
        }
    }
}

// Places the skill's impact effects. The sound is scheduled before the "no action" test, so a row
// without animation can still be heard.
void CLegion::deployHitEffect() {
    const HitElement* row = EffectDatabase::sharedDb()->GetHit(soldierType_, skillSel_);
    if (!row) return;
    const float hitDelay = float(int(BattleDatabase::sharedDb()->GetHitDelay(
        godType_, roleId_, rank_, soldierType_, skillSel_)));
    scheduleEffectSound(*row, hitDelay);
    if (row->isActionNA() || !player_) return;
    HitElement hit = *row;  // the position list has a cursor
    const kv::Vec2 fix(hit.getFixX(), hit.getFixY());
    // Offsets are written for the home side; the away side gets x negated, so (20, 5) becomes
    // (-20, 5).
    const kv::Vec2 o(fix.x * (isHome_ ? 1 : -1), fix.y);
    auto place = [&](const kv::Vec2& at, int z, float delay) {
        CSkillEffect* e = makeEffect(hit.getSkinName(), hit.isDescr(), delay);
        e->setPosition(at);
        e->setLocalZOrder(z);
        if (!isHome_) e->setFlipX(true);
        addEffect(e, false);
    };
    if (isSelf_) {
        const int n = player_->GetDefenderCount();
        for (int i = 0; i < n; ++i) {
            place(player_->GetTargetPosition(isHome_, i) + fix,
                  player_->CalcZOrderByPosIndex(player_->GetTargetPosIndex(i)) + 10, 0);
        }
    } else if (hit.isSkinStarred()) {
        // A starred skin has its own list of positions with delays in battle units: delay 3 at a
        // unit of 0.1 starts after 0.3 seconds. Positions off the grid are skipped.
        const float unit = BattleUnitTime();
        int p = 0, delay = 0;
        if (hit.startPv()) {
            while (hit.nextPv(p, delay)) {
                if (!IsBattleGridPos(p)) continue;
                place(player_->GetPositionByPos(!isHome_, p) + o,
                      player_->CalcZOrderByPosIndex(p) + 9, delay * unit);
            }
        }
    } else {
        const int n = player_->GetDefenderCount();
        for (int i = 0; i < n; ++i) {
            place(player_->GetTargetPosition(!isHome_, i) + o,
                  player_->CalcZOrderByPosIndex(player_->GetTargetPosIndex(i)) + 9, 0);
        }
    }
}

void CLegion::checkSuckBlookEffect() {
    const int drained = status_[UnitStatus::kSuckBlood];
    if (drained <= 0 || !picture_) return;
    char text[32];
    // ':' follows '9' in ASCII, so in an atlas starting at '0' it selects the eleventh glyph,
    // drawn in front of the number.
    std::snprintf(text, sizeof text, ":%d", drained);
    kv::LabelAtlas* label = kv::LabelAtlas::create(text, "number/healNum.png", 36, 48, '0');
    label->setScale(1.2f);
    label->setAnchorPoint(kv::Vec2(0.5f, 0.5f));
    label->setPosition(40, 80);
    label->setOpacity(0);
    picture_->addChild(label, 1000);
    // Starts transparent, waits 0.5 seconds, fades in, rises by 70, fades out and removes itself,
    // 1.4 seconds in all.
    label->runAction(kv::Sequence::create(kv::DelayTime::create(0.5), kv::FadeIn::create(0.2),
                                          kv::MoveBy::create(0.5, kv::Vec2(0, 70)),
                                          kv::FadeOut::create(0.2), kv::RemoveSelf::create()));
}

// ---- hurt and death

void CLegion::showFlyNumber() {
    if (!gFlyNumbers) return;
    const kv::Vec2 at = getPosition() + kv::Vec2(30, 0);
    kv::Node* n =
        gFlyNumbers(status_[UnitStatus::kHitKind], status_[UnitStatus::kFlyNumber], at, 0);
    // The factory may return null, in which case no number is shown.
    if (!n) return;
    n->setLocalZOrder(1000);
    addEffect(n, true);
}

void CLegion::startHurt() {
    const int max = soldierMax(godType_);
    const int value = status_[UnitStatus::kFlyNumber];
    const int health = GetCurrentHealthPoint();
    // A total below the squad size must not divide by zero.
    const int total = std::max(1, teamData_.total_blood);
    showFlyNumber();
    const int n = int(soldiers_.size());
    // A negative value is a loss and may kill soldiers; zero or more is a gain and may bring some
    // back.
    if (value < 0) {
        const int per = std::max(1, total / max);
        // Total 1000 and five soldiers make 200 each. Falling from 1000 to 450 loses 2.75 shares,
        // 2.25 remain, cut to 2, so three of five die.
        const int alive = int(float(max) - float(teamData_.health - health) / float(per));
        int toDie = alive >= n ? 0 : n - alive;
        if (alive <= 0 && health > 0) toDie -= 1;  // the last one stays while health remains
        toDie = std::clamp(toDie, 0, n);
        pending_ = n;
        const std::vector<CSoldier*> soldiers = soldiers_;
        // Runs from the end of the list: the first toDie soldiers met die and the others play the
        // hurt action. All n are counted, because the dying report back too.
        for (int i = n - 1, k = 0; i >= 0; --i, ++k) {
            soldiers[size_t(i)]->DoAction(k < toDie ? CSoldier::kDie : CSoldier::kHurt);
        }
    } else {
        // Adds the gained shares, rounded, to the present count: 300 of 1000 with two of five
        // standing is 1.5 + 0.5 + 2, so 4. A gain of 0 leaves the count as it is.
        int target = int(double(max) * std::abs(value) / double(total) + 0.5 + n);
        if (target > max) target = max;
        if (target > 0 && target != n) {
            populateSoldiers(target, !isHome_);
            sortSoldiersByWhy(soldiers_, flipped_);
        }
        // Counted after the refill, so that newcomers are waited for as well.
        pending_ = int(soldiers_.size());
        const std::vector<CSoldier*> soldiers = soldiers_;
        for (CSoldier* s : soldiers) s->goDelayAction(0);
    }
    demonstrateHurtEffect();
    demonstrateDebuff();
    demonstrateBuffActivator();
    fireHealthUpdated();
    updateLegionBar();
    if (pending_ == 0) finishLater();
}

// The whole squad dies here without any share calculation, and the name plate fades along with it.
void CLegion::startDie() {
    pending_ = int(soldiers_.size());
    showFlyNumber();
    const std::vector<CSoldier*> soldiers = soldiers_;
    for (CSoldier* s : soldiers) s->DoAction(CSoldier::kDie);
    demonstrateHurtEffect();
    setLegionNameVisibilityOff();
    fireHealthUpdated();
    updateLegionBar();
    if (soldiers.empty()) finishLater();
}

void CLegion::demonstrateHurtEffect() {
    const HitElement* op = EffectDatabase::sharedDb()->GetOpFoot(hitSoldierType_, hitSkill_);
    if (!op) return;
    scheduleEffectSound(*op, 0);
    CSkillEffect* e = makeEffect(op->getSkinName(), op->isDescr(), 0);
    // Ten below the legion's own order, so the effect lies behind it.
    e->setLocalZOrder(getLocalZOrder() - 10);
    e->setPosition(getPositionX() + (isHome_ ? op->getFixX() : -op->getFixX()),
                   getPositionY() + op->getFixY());
    if (!isHome_) e->setFlipX(true);
    addEffect(e, false);
}

void CLegion::demonstrateDebuff() {
    const unsigned flags = unsigned(status_[UnitStatus::kFlags]);
    bool reported = false;
    // Looks at bits 1 to 31; flags of 6 visit n 1 and 2, bits 2 and 4. The shift is unsigned, so n
    // 31 is well defined.
    for (int n = 1; n < 32; ++n) {
        const unsigned bit = 1u << n;
        if (!(flags & bit)) continue;
        const DebuffElement* d = DebuffConfig::sharedDb()->getDebuff(int(bit));
        if (!d) continue;
        if (d->type == DebuffElement::kEffectAnimation) {
            // The tag is built from the bit number: it keeps a debuff from being drawn twice and
            // lets removeDebuffs find it.
            if (getChildByTag(kDebuffTagBase + n)) continue;
            CSkillEffect* e = CSkillEffect::create();
            e->show(d->effect, false, 0);
            e->setPosition(d->offsetX, d->offsetY);
            addChild(e, 1000, kDebuffTagBase + n);
        } else if (d->type == DebuffElement::kBuffState) {
            reported = true;
            if (player_) player_->UpdateBuffState(roleId_, isHome_, soldierPos_, int(bit), true);
        }
    }
    // When no flag carries a buff state, the player is told so with -1 and false.
    if (!reported && player_) player_->UpdateBuffState(roleId_, isHome_, soldierPos_, -1, false);
}

// Removes the effects whose bit is no longer set and leaves the others, so status_ must already
// hold the new flags.
void CLegion::removeDebuffs() {
    const unsigned flags = unsigned(status_[UnitStatus::kFlags]);
    for (int n = 1; n < 32; ++n) {
        if (!(flags & (1u << n))) removeChildByTag(kDebuffTagBase + n);
    }
}

void CLegion::demonstrateBuffActivator() {
    EffectDatabase* fx = EffectDatabase::sharedDb();
    const char* name = ownSide_ ? fx->GetBuffActivator(hitSoldierType_, hitSkill_)
                                : fx->GetOpBuffActivator(hitSoldierType_, hitSkill_);
    if (!name || !*name) return;
    const kv::Vec2 offset = ownSide_ ? fx->GetBuffActivatorOffset(hitSoldierType_, hitSkill_)
                                     : fx->GetOpBuffActivatorOffset(hitSoldierType_, hitSkill_);
    ElfSpine* spine = ElfSpine::create(name, 0);
    spine->setScale(1.9f);
    spine->setPosition(offset);
    addChild(spine, 1001);
    // A succ_ of 0 adds the word "FAILED": hidden for 1.9 seconds, then shown while it rises and
    // fades for 1.3, then removed.
    if (succ_ != 0) return;
    kv::Label* failed = kv::Label::create("FAILED", "", 64);
    failed->setColor(kv::Color3B(255, 0, 0));
    failed->setPosition(0, 120);
    failed->setVisible(false);
    addChild(failed, 1002);
    failed->runAction(kv::Sequence::create(
        kv::DelayTime::create(1.9), kv::Show::create(),
        kv::Spawn::create(kv::FadeOut::create(1.3), kv::MoveBy::create(1.3, kv::Vec2(0, 20))),
        kv::RemoveSelf::create()));
}

// ---- anger

void CLegion::putOnAnger() {
    const bool shown = BattleFightEffectOn();
    auto make = [&](const char* name, int z) {
        CSkillEffect* e = CSkillEffect::create();
        e->retain();
        e->setScale(1.0f);
        e->show(name, false, 0.1f);
        e->setPosition(kAngerX, kAngerY);
        e->setVisible(shown);
        effectHolder_->addChild(e, z);
        return e;
    };
    // Creates only what is missing, so a second E_ANGER does not stack effects. At -100 and 100
    // the pair lies behind the shadows and in front of the soldiers.
    if (!angerBottom_) angerBottom_ = make("power_bottom", -100);
    if (!angerTop_) angerTop_ = make("power_top", 100);
}

void CLegion::openAnger() {
    putOnAnger();
    firePowerUpdated();
    if (hitSoldierType_ >= 1) {
        finishLater(kv::DelayTime::create(3 * BattleUnitTime()));
    } else {
        finishLater();
    }
}

void CLegion::removeAnger() {
    // Walks the addresses of the members so that the pointers themselves become null; a second
    // call then finds nothing to release.
    for (CSkillEffect** e : {&angerBottom_, &angerTop_}) {
        if (!*e) continue;
        (*e)->removeFromParent();
        (*e)->release();
        *e = nullptr;
    }
}

// With keep set and power at least kFullAnger the effects stay and nothing is reported; otherwise
// the player hears the current power and the effects go.
void CLegion::endAnger(bool keep) {
    if (keep && GetCurrentPowerPoint() >= kFullAnger) return;
    firePowerUpdated();
    removeAnger();
}

void CLegion::setAngerVisible(bool visible) {
    if (angerBottom_) angerBottom_->setVisible(visible);
    if (angerTop_) angerTop_->setVisible(visible);
}

// ---- bars, plate and field effects

void CLegion::InitBar(bool isHome) {
    const float x = isHome ? -10 : 10;
    // bg is a reference to the member, so the helper fills healthBarBg_ or powerBarBg_ while
    // returning the bar inside it.
    auto bar = [&](float y, const char* image, const char* name, kv::ui::ImageView*& bg) {
        bg = kv::ui::ImageView::create(kBarBgImage);
        bg->setPosition(x, y);
        bg->setCascadeOpacityEnabled(true);
        barLayer_->addChild(bg, 9999);
        kv::ui::LoadingBar* b = kv::ui::LoadingBar::create();
        b->loadTexture(image);
        b->setName(name);
        b->setDirection(isHome ? kv::ui::LoadingBarDirection::Right
                               : kv::ui::LoadingBarDirection::Left);
        b->setPercent(0);
        bg->addChild(b);
        return b;
    };
    healthBar_ = bar(17, kHealthImages[0], "legion_health_bar", healthBarBg_);
    powerBar_ = bar(6, kPowerImage, "legion_power_bar", powerBarBg_);
    // Matches the bars' starting 0, so updateLegionBar sees the first real percentage as a change.
    healthPercent_ = 0;
}

void CLegion::updateLegionBar() {
    if (healthBar_) {
        // A total below 1 still gives a bar.
        const int total = std::max(1, teamData_.total_blood);
        const int percent = int(float(GetCurrentHealthPoint()) / float(total) * 100);
        // Skips an unchanged value, so the running animation is not started again.
        if (percent != healthPercent_) {
            healthPercent_ = percent;
            // Above 60 uses the first image, 31 to 60 the second, and 30 or less the third: 500 of
            // 1000 is 50 and takes the second.
            const int level = percent > 60 ? 0 : percent > 30 ? 1 : 2;
            healthBar_->loadTexture(kHealthImages[level]);
            healthBar_->runToPercent(float(percent), 0.4f);
        }
    }
    if (powerBar_) {
        const int power = std::clamp(GetCurrentPowerPoint(), 0, kFullAnger);
        powerBar_->runToPercent(float(int(float(power) / kFullAnger * 100)), 0.4f);
    }
}

void CLegion::setBarVis(bool visible) {
    for (kv::ui::ImageView* bg : {healthBarBg_, powerBarBg_}) {
        if (!bg) continue;
        // An earlier fade must stop first, or two would work on the same opacity. The opacity is
        // then set to the starting end of the new fade: 0 to appear, 255 to vanish.
        bg->stopAllActions();
        bg->setOpacity(visible ? 0 : 255);
        bg->runAction(visible ? static_cast<kv::Action*>(kv::FadeIn::create(0.2))
                              : kv::FadeOut::create(0.2));
    }
}

// Hands the node to the legion's parent, so its position must be in that parent's space and its
// z-order set beforehand. Without a parent the node is not added.
void CLegion::addEffect(kv::Node* node, bool alwaysShow) {
    if (!node || !getParent()) return;
    if (alwaysShow) {
        node->setTag(kFieldAlwaysShowTag);
    } else {
        node->setTag(kFieldEffectTag);
        // The switch can only hide: a node that is already invisible stays so.
        node->setVisible(node->isVisible() && BattleFightEffectOn());
    }
    getParent()->addChild(node, node->getLocalZOrder());
}

void CLegion::decorateLegionWithName(CLegion* legion, bool isHome, int id) {
    if (!legion || !legion->GetLegionBG()) return;
    std::string name;
    int color = 0xffffff;
    // Ids from 10000 up are looked up as monsters, lower ones as role cards. If the data or the
    // name is missing, the method returns before touching an existing plate.
    if (id > 9999) {
        const SmonsterCfg* m = CGameDataMgr::GetInst()->GetMonsterData(id);
        if (!m) return;
        name = m->name;
        color = VX_TOOLS::GetColorRGB(m->quality);
    } else {
        CVXRoleCardObject* card = PlayerCore::getRoleCardObjectByID(id);
        if (!card) return;
        name = card->GetRoleName();
        color = card->GetRoleNameColor();
    }
    if (name.empty()) return;
    kv::ui::ImageView* bg = legion->GetLegionBG();
    // Drops the earlier plate, so repeated calls leave one.
    bg->removeChildByTag(kNamePlateTag);
    kv::ui::ImageView* plate = kv::ui::ImageView::create(kNamePlateImage);
    plate->setTag(kNamePlateTag);
    plate->setPosition(isHome ? -65 : 65, 80);
    // Lets the text fade along with the plate when the visibility methods run a fade on it.
    plate->setCascadeOpacityEnabled(true);
    kv::ui::TextArea* text = kv::ui::TextArea::create();
    text->setTag(kNameTextTag);
    text->setFontName("DroidSansFallback.ttf");
    text->setFontSize(20);
    // About one full-width character fits across 22 at font size 20, so the name runs downwards.
    text->setTextAreaSize(kv::Size(22, 160));
    text->setTextHorizontalAlignment(kv::TextHAlign::Center);
    text->setTextVerticalAlignment(kv::TextVAlign::Center);
    text->setColor(colorOf(color));
    text->setText(name);
    plate->addChild(text);
    bg->addChild(plate);
}

// Fades the plate but leaves it in the tree, where setLegionNameVisibilityOn can bring it back. It
// is looked up by tag each time, because decorateLegionWithName may have replaced it.
void CLegion::setLegionNameVisibilityOff() {
    kv::Node* plate = background_ ? background_->getChildByTag(kNamePlateTag) : nullptr;
    if (plate) plate->runAction(kv::FadeOut::create(0.6));
}

void CLegion::setLegionNameVisibilityOn() {
    kv::Node* plate = background_ ? background_->getChildByTag(kNamePlateTag) : nullptr;
    if (plate) plate->runAction(kv::FadeIn::create(0.6));
}
