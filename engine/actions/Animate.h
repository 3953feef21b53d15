#pragma once

#include <cstddef>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"

namespace kv {

// One frame of a frame animation: whatever the target node shows (a sprite frame for sprites)
// and how many delay units it lasts.
struct AnimationFrame {
    RefPtr<Ref> frame;
    float delayUnits = 1;
};

// A list of frames with a delay per unit (seconds), a loop count and whether the node gets
// its original frame back at the end.
class Animation : public Ref {
public:
    static Animation* create();
    static Animation* create(const std::vector<Ref*>& frames, float delayPerUnit,
                             unsigned loops = 1);

    void addFrame(Ref* frame, float delayUnits = 1);
    const std::vector<AnimationFrame>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds > 0 ? seconds : 0; }
    float getTotalDelayUnits() const { return totalDelayUnits_; }
    // One loop, in seconds.
    double getDuration() const { return static_cast<double>(totalDelayUnits_) * delayPerUnit_; }
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    Animation* clone() const;

private:
    std::vector<AnimationFrame> frames_;
    float delayPerUnit_ = 0;
    float totalDelayUnits_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

// Plays an Animation on a node through Node::setDisplayFrameForAnimation. Lasts the
// animation's duration times its loops; at each update it shows, in order, every frame whose
// start has been reached (none is skipped), restarting at each new loop.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    explicit Animate(Animation* animation);

    Animation* getAnimation() const { return animation_.get(); }
    // Re-reads the animation's timing (after its delay per unit changed): the duration
    // follows, the elapsed time stays, so the animation carries on at the new pace.
    void refreshTiming();

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animate* clone() const override;
    Animate* reverse() const override;

private:
    RefPtr<Animation> animation_;
    std::vector<float> splitTimes_;  // fraction of a loop at which each frame starts
    size_t nextFrame_ = 0;
    unsigned executedLoops_ = 0;
    RefPtr<Ref> originalFrame_;
};

}  // namespace kv
