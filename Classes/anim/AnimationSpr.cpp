/*
 * Plays one cached animation at a time on a sprite. ChangeAnimation gets it from CAnimationMgr,
 * stops the running action and starts a new one, and keeps both the action and its animate so that
 * ClearAnimation and setUnitTime can reach them later.
 */
#include "Classes/anim/AnimationSpr.h"

#include "Classes/anim/AnimationMgr.h"
#include "Classes/app/base/ScriptBridge.h"
#include "engine/actions/Composites.h"
#include "engine/actions/Instants.h"

CAnimationSpr* CAnimationSpr::create() {
    auto* s = new CAnimationSpr();
    s->autorelease();
    return s;
}

CAnimationSpr::~CAnimationSpr() = default;

void CAnimationSpr::ChangeAnimation(const std::string& path, bool discrete, bool flag) {
    (void)flag;
    if (path == animationPath_) return;
    // Stored before the load, so a path that failed is not tried again until another one has been
    // asked for.
    animationPath_ = path;
    bool repeat = false;
    kv::Animation* animation = CAnimationMgr::GetInst()->GetAnimation(path, repeat, discrete);
    if (!animation) return;
    ClearAnimation();
    // The delay is set on the manager's cached object, before the animate is created from it.
    if (needSyncUnitTime()) animation->setDelayPerUnit(GetUnitTime());
    VxAnimate* animate = VxAnimate::create(animation);
    kv::Action* action = nullptr;
    if (repeat) {
        action = kv::RepeatForever::create(animate);
    } else {
        action = kv::Sequence::create(animate,
                                      kv::CallFunc::create([this] { onAnimationFinishedCb(); }));
    }
    animate_ = animate;
    action_ = action;
    runAction(action);
}

void CAnimationSpr::ClearAnimation() {
    // Stops only the action started here; others on the sprite go on.
    if (action_) stopAction(action_.get());
    action_.reset();
    animate_.reset();
}

void CAnimationSpr::setUnitTime(float seconds) {
    if (!animate_) return;
    animate_->getAnimation()->setDelayPerUnit(seconds);
    animate_->reInitWithAnimation();
}

void CAnimationSpr::OverTurn() {
    setFlipX(!isFlipX());
}
