#pragma once

#include <functional>

#include "Classes/anim/PosAnimationSpr.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/sprite/Sprite.h"

class CSoldier;

// How a soldier reports to its legion.
class ISoldierEventDelegate {
public:
    virtual ~ISoldierEventDelegate() = default;
    // The soldier finished dying; it leaves its parent right after.
    virtual void onDemise(CSoldier* soldier) = 0;
    virtual void onAttackDone(CSoldier* soldier) = 0;
};

// One figure of a legion's squad: stands, attacks, casts, gets hurt and dies, and reports the
// end of each animation.
class CSoldier : public PosAnimationSpr {
public:
    // Action ids.
    enum {
        kStand = 0,
        kAttack = 1,
        kHurt = 2,
        kDie = 3,
        kSkill1 = 4,
        kSkill2 = 5,
        kSkill3 = 6,
    };
    static constexpr int kMaxRank = 15;
    static constexpr size_t kKeySize = 128;

    // Feet at `point` (anchor (0.5, 0)), standing.
    static CSoldier* createWithPos(const kv::Vec2& point, int roleId, int soldierType, int rank,
                                   int godType, bool flip, ISoldierEventDelegate* delegate);
    void initWith(int soldierType, int roleId, int rank, int godType, bool flip,
                  ISoldierEventDelegate* delegate);

    // Called after every finished animation (the legion's completion count).
    void SetExtActionCallBack(std::function<void()> callback) {
        extCallback_ = std::move(callback);
    }
    void setShadow(kv::Sprite* shadow) { shadow_ = shadow; }
    kv::Sprite* getShadow() const { return shadow_.get(); }
    // Takes the shadow off its parent and forgets it.
    void removeShadow();

    int SoldierType() const { return soldierType_; }
    int GetRank() const { return rank_; }
    int GetCurrentActionID() const { return currentActionId_; }
    int GetGodType() const { return godType_; }
    int GetRoleId() const { return roleId_; }

    void DoAction(int action);
    void DoHurt();
    void DoDie();
    // Stands (looping), then reports the end on the next frame; `delay` is not used.
    void goDelayAction(float delay);
    // The animation path of an action (at most 127 characters), valid until the next call.
    const char* GetAnimationKey(int action);

    void onAnimationFinishedCb() override;

    // Drawing order: true when `a` goes behind `b` (higher on the screen; at equal heights by
    // x, left to right when flipped, right to left otherwise).
    struct SoldierOrder {
        bool flip = false;
        explicit SoldierOrder(bool f) : flip(f) {}
        bool operator()(const CSoldier* a, const CSoldier* b) const;
    };

protected:
    CSoldier() = default;

private:
    // Ends an action whose animation could not be loaded on the next frame, so the legion
    // waiting for it goes on.
    void finishIfNothingPlays();

    int currentActionId_ = -1;
    int rank_ = -1;
    int soldierType_ = -1;
    int godType_ = 0;
    int roleId_ = -1;
    char animationKey_[kKeySize] = {0};
    std::function<void()> extCallback_;
    ISoldierEventDelegate* delegate_ = nullptr;
    kv::RefPtr<kv::Sprite> shadow_;
};
