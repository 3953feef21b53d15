#pragma once

#include <cstddef>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/Animate.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

// Plays a frame animation on a node, like the engine's Animate, and can be re-timed while it
// runs: reInitWithAnimation() reads the animation's delay per unit again and carries on from
// the same share of the animation (half played stays half played), at the new pace.
class VxAnimate : public kv::ActionInterval {
public:
    static VxAnimate* create(kv::Animation* animation);
    explicit VxAnimate(kv::Animation* animation);

    kv::Animation* getAnimation() const { return animation_.get(); }
    void reInitWithAnimation();
    // The share of the whole animation (all loops) already played, 0..1.
    double playedShare() const;

    void startWithTarget(kv::Node* target) override;
    void advance(double elapsed) override;
    void update(float t) override;
    void stop() override;
    VxAnimate* clone() const override;
    VxAnimate* reverse() const override;

protected:
    // Shows the frames due at progress `t` of the current loop.
    virtual void showFrames(float t);
    void showFrame(size_t index);

    kv::RefPtr<kv::Animation> animation_;
    std::vector<float> splitTimes_;  // one per usable frame: where in a loop it starts
    size_t nextFrame_ = 0;
    kv::RefPtr<kv::Ref> startFrame_;
    unsigned executedLoops_ = 0;

private:
    void computeTiming();
    double total_ = 0;  // seconds of all loops at the animation's current pace
    double shift_ = 0;  // local time minus the parent's elapsed time, after a re-timing
};

// A VxAnimate that shows only the latest frame due and keeps its node pinned to where it stood
// when the animation started (positioned frames carry their own placement).
class PosAnimate : public VxAnimate {
public:
    static PosAnimate* create(kv::Animation* animation);
    explicit PosAnimate(kv::Animation* animation) : VxAnimate(animation) {}

    // Puts the node back at its start position when the animation stops.
    void setResetPosition(bool reset) { resetPosition_ = reset; }

    void startWithTarget(kv::Node* target) override;
    void stop() override;
    PosAnimate* clone() const override;
    PosAnimate* reverse() const override { return nullptr; }

protected:
    void showFrames(float t) override;

private:
    kv::Vec2 startPosition_;
    bool started_ = false;
    bool resetPosition_ = false;
};
