/*
 * Plays one figure's actions and reports their ends. DoAction records the action id and then
 * either changes the sprite's animation or, for hurt and die, runs a timed effect. The ends come
 * back to onAnimationFinishedCb, which uses the recorded id to decide what follows: stand again,
 * tell the delegate, or leave the parent. The external callback runs last.
 */
#include "Classes/battle/Soldier.h"

#include <cstdio>
#include <string>

#include "Classes/anim/BrightLightInterval.h"
#include "Classes/battle/BattleClock.h"
#include "Classes/battle/BattleDatabase.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/player/PlayerCore.h"
#include "engine/actions/Composites.h"
#include "engine/actions/Instants.h"
#include "engine/actions/Intervals.h"

CSoldier* CSoldier::createWithPos(const kv::Vec2& point, int roleId, int soldierType, int rank,
                                  int godType, bool flip, ISoldierEventDelegate* delegate) {
    // The soldier is autoreleased, so the caller must add it to a parent or retain it. initWith
    // has to come before DoAction, because the animation path is built from the type, role, rank
    // and god type.
    auto* s = new CSoldier();
    s->autorelease();
    s->initWith(soldierType, roleId, rank, godType, flip, delegate);
    s->setAnchorPoint(kv::Vec2(0.5f, 0));
    s->setPosition(point);
    s->DoAction(kStand);
    return s;
}

void CSoldier::initWith(int soldierType, int roleId, int rank, int godType, bool flip,
                        ISoldierEventDelegate* delegate) {
    soldierType_ = soldierType;
    roleId_ = roleId;
    // Only the upper end is limited: rank 20 becomes 15, while lower values pass unchanged.
    rank_ = rank > kMaxRank ? kMaxRank : rank;
    godType_ = godType;
    delegate_ = delegate;
    setFlipX(flip);
}

void CSoldier::removeShadow() {
    if (!shadow_) return;
    shadow_->removeFromParent();
    shadow_.reset();
}

const char* CSoldier::GetAnimationKey(int action) {
    const char* name = GetActionNameFromTable(godType_, roleId_, rank_, soldierType_, action);
    // A god type wins over the role id, and the role id over the model table. With role id 100001,
    // no god type, rank 3 and soldier type 2, the path starts "animation/ours/13/2/".
    if (godType_ != 0) {
        const std::string god = PlayerCore::getSoldierGodUrlByID(roleId_);
        std::snprintf(animationKey_, sizeof animationKey_, "animation/%s/%s", god.c_str(), name);
    } else if (roleId_ > 100000) {
        std::snprintf(animationKey_, sizeof animationKey_, "animation/ours/1%d/%d/%s", rank_,
                      soldierType_, name);
    } else {
        const char* model = CGameDataMgr::GetInst()->getSoldierModelUrl(soldierType_, rank_);
        std::snprintf(animationKey_, sizeof animationKey_, "animation/%s/%s", model ? model : "",
                      name);
    }
    return animationKey_;
}

void CSoldier::DoAction(int action) {
    const int previous = currentActionId_;
    currentActionId_ = action;
    if (action == kHurt) {
        DoHurt();
        return;
    }
    if (action == kDie) {
        DoDie();
        return;
    }
    const bool loop = action == kStand;
    ChangeAnimation(GetAnimationKey(action), loop, action != previous);
    // Stand is left out because it has no end to report. If its animation failed to load, the
    // finish would call DoAction(kStand) again, and so on without end.
    if (!loop) finishIfNothingPlays();
}

void CSoldier::finishIfNothingPlays() {
    if (!getAnimates().empty()) return;
    runAction(kv::CallFunc::create([this] { onAnimationFinishedCb(); }));
}

// Flash and a push away from the enemy; the stand animation puts the figure back at its next
// frame.
static kv::FiniteTimeAction* hitFlash(bool flipped, float unit) {
    // The two parts run together, and the sequence goes on only when both have ended. A flipped
    // figure is pushed 30 to the right, others 30 to the left.
    return kv::Spawn::create(BrightLightInterval::create(5 * unit, 0.8f, true),
                             kv::MoveBy::create(0.6 * unit, kv::Vec2(flipped ? 30 : -30, 0)));
}

// Expects DoAction to have set the id to kHurt, since the finish callback goes by that id and then
// returns the figure to standing.
void CSoldier::DoHurt() {
    const float u = BattleUnitTime();
    runAction(kv::Sequence::create(hitFlash(isFlipX(), u),
                                   kv::CallFunc::create([this] { onAnimationFinishedCb(); })));
}

void CSoldier::DoDie() {
    const float u = BattleUnitTime();
    runAction(kv::Sequence::create(hitFlash(isFlipX(), u), kv::FadeOut::create(3 * u),
                                   kv::CallFunc::create([this] { onAnimationFinishedCb(); })));
}

void CSoldier::goDelayAction(float delay) {
    (void)delay;
    // The recorded action id stays as it was, so the end is handled as that of the last DoAction.
    ChangeAnimation(GetActFullName(godType_, roleId_, rank_, soldierType_, kStand), true);
    runAction(kv::Sequence::create(kv::DelayTime::create(0),
                                   kv::CallFunc::create([this] { onAnimationFinishedCb(); })));
}

void CSoldier::onAnimationFinishedCb() {
    // Dying removes this soldier from its parent, which may hold the last reference.
    kv::RefPtr<CSoldier> keep(this);
    switch (currentActionId_) {
        case kAttack:
        case kSkill1:
        case kSkill2:
        case kSkill3:
            // Standing comes before the report, so an action the delegate starts in onAttackDone
            // is not overwritten here.
            DoAction(kStand);
            if (delegate_) delegate_->onAttackDone(this);
            break;
        case kDie:
            // The delegate is told while the soldier is still in its parent.
            if (delegate_) delegate_->onDemise(this);
            removeFromParent();
            removeShadow();
            break;
        default:
            DoAction(kStand);
            break;
    }
    // This runs after a death too, when the soldier has already left its parent.
    if (extCallback_) {
        // The callback may replace itself; run the one set now.
        std::function<void()> callback = extCallback_;
        callback();
    }
}

bool CSoldier::SoldierOrder::operator()(const CSoldier* a, const CSoldier* b) const {
    const kv::Vec2& pa = a->getPosition();
    const kv::Vec2& pb = b->getPosition();
    // Two soldiers at the same point compare false both ways, as a sort's strict ordering needs.
    if (pa.y != pb.y) return pa.y > pb.y;
    return flip ? pa.x < pb.x : pa.x > pb.x;
}
