#pragma once

#include <string>
#include <vector>

#include "Classes/anim/VxAnimate.h"
#include "Classes/anim/XoSprite.h"
#include "engine/actions/Action.h"
#include "engine/base/Ref.h"

// A lit sprite that plays positioned animations (PosAniMgr) through PosAnimate. A name may end
// in "*N" to play the animation N times; a script handler hears when a non-looping animation
// ends.
class PosAnimationSpr : public XoSprite {
public:
    static constexpr int kMaxPlays = 100;

    static PosAnimationSpr* create();
    ~PosAnimationSpr() override;

    // Nothing when `name` is the current one, unless `force`.
    void ChangeAnimation(const std::string& name, bool loop = false, bool force = false);
    void ClearAnimation();
    void setAniUnitTime(float seconds);
    // Replaces the script handler (the old one is released; 0 = none).
    void setLuaCallBackHandler(int handler);

    const std::string& getAnimationName() const { return animationName_; }
    const std::vector<kv::RefPtr<PosAnimate>>& getAnimates() const { return animates_; }

    virtual void onAnimationFinishedCb();
    void onExit() override;

protected:
    PosAnimationSpr() = default;

private:
    kv::RefPtr<kv::Action> action_;
    std::vector<kv::RefPtr<PosAnimate>> animates_;
    std::string animationName_;
    int scriptHandler_ = 0;
};
