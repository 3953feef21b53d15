#pragma once

#include <string>

#include "Classes/anim/VxAnimate.h"
#include "engine/actions/Action.h"
#include "engine/base/Ref.h"
#include "engine/sprite/Sprite.h"

// A sprite that plays one cached frame animation (CAnimationMgr) at a time: repeating ones
// forever, the others once, then onAnimationFinishedCb().
class CAnimationSpr : public kv::Sprite {
public:
    static CAnimationSpr* create();
    ~CAnimationSpr() override;

    // Nothing when `path` is the current one; the old animation keeps playing when the new one
    // cannot be loaded. `flag` has no effect.
    void ChangeAnimation(const std::string& path, bool discrete = false, bool flag = false);
    void ClearAnimation();
    // Re-times the running animation (seconds per frame), keeping the share already played.
    void setUnitTime(float seconds);
    // Mirrors the picture horizontally.
    void OverTurn();

    const std::string& getAnimationPath() const { return animationPath_; }
    VxAnimate* getAnimate() const { return animate_.get(); }

    // True: animations run at one frame per battle unit time, whatever their descriptor says.
    virtual bool needSyncUnitTime() const { return false; }
    // A non-repeating animation ended.
    virtual void onAnimationFinishedCb() {}

protected:
    CAnimationSpr() = default;

private:
    kv::RefPtr<kv::Action> action_;
    kv::RefPtr<VxAnimate> animate_;
    std::string animationPath_;
};
