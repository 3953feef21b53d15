/*
 * Plays positioned animations on a sprite and tells a script handler when one ends.
 * ChangeAnimation splits the play count from the name, gets the shared animation from PosAniMgr
 * and runs either an endless action or a sequence of plays with a callback at its end. The
 * animates are kept so that setAniUnitTime can re-time them.
 */
#include "Classes/anim/PosAnimationSpr.h"

#include <cstdlib>

#include "Classes/anim/PosAniMgr.h"
#include "engine/actions/Composites.h"
#include "engine/actions/Instants.h"
#include "engine/script/ScriptHost.h"

PosAnimationSpr* PosAnimationSpr::create() {
    auto* s = new PosAnimationSpr();
    s->autorelease();
    return s;
}

PosAnimationSpr::~PosAnimationSpr() {
    setLuaCallBackHandler(0);
}

void PosAnimationSpr::ChangeAnimation(const std::string& name, bool loop, bool force) {
    // The whole name is compared, count included, so "hit*2" after "hit*3" starts anew.
    if (name == animationName_ && !force) return;
    std::string base = name;
    int plays = 1;
    const size_t star = name.rfind('*');
    if (star != std::string::npos) {
        // "hit*3" gives the base "hit" and 3 plays; "hit*" and "hit*0" play once, and "hit*500" is
        // cut to 100.
        base = name.substr(0, star);
        plays = std::atoi(name.c_str() + star + 1);
        if (plays < 1) plays = 1;
        if (plays > kMaxPlays) plays = kMaxPlays;
    }
    animationName_ = name;
    ClearAnimation();
    PosAnimation* animation = PosAniMgr::sharedMgr()->LoadAni(base);
    if (!animation) return;
    kv::Action* action = nullptr;
    // A looping run ignores the play count and has no finish callback.
    if (loop) {
        PosAnimate* animate = PosAnimate::create(animation);
        animates_.push_back(animate);
        action = kv::RepeatForever::create(animate);
    } else {
        std::vector<kv::FiniteTimeAction*> steps;
        for (int i = 0; i < plays; ++i) {
            PosAnimate* animate = PosAnimate::create(animation);
            animates_.push_back(animate);
            steps.push_back(animate);
        }
        steps.push_back(kv::CallFunc::create([this] { onAnimationFinishedCb(); }));
        action = kv::Sequence::create(steps);
    }
    action_ = action;
    runAction(action);
}

void PosAnimationSpr::ClearAnimation() {
    if (action_) stopAction(action_.get());
    action_.reset();
    animates_.clear();
}

void PosAnimationSpr::setAniUnitTime(float seconds) {
    for (auto it = animates_.rbegin(); it != animates_.rend(); ++it) {
        (*it)->getAnimation()->setDelayPerUnit(seconds);
        (*it)->reInitWithAnimation();
    }
}

void PosAnimationSpr::setLuaCallBackHandler(int handler) {
    // Without this check, setting the same handler again would release the one still in use.
    if (scriptHandler_ == handler) return;
    if (scriptHandler_) kv::ScriptHost::instance().handlers().release(scriptHandler_);
    scriptHandler_ = handler;
}

void PosAnimationSpr::onAnimationFinishedCb() {
    // The handler is not dropped here, so it hears the end of later animations too.
    if (scriptHandler_) kv::ScriptHost::instance().handlers().call(scriptHandler_);
}

void PosAnimationSpr::onExit() {
    // The name stays set, so playing the same animation after an exit needs `force`.
    ClearAnimation();
    XoSprite::onExit();
}
