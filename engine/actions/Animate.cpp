/*
 * Plays a list of frames on a node. Animation holds the frames, their delays and the loop count,
 * while Animate holds the progress of one run. refreshTiming turns the delays into start
 * fractions, and update compares those with the position inside the current loop to decide which
 * frames to show. The fractions must match the frame list one for one, so a changed list or delay
 * needs refreshTiming before the next update.
 */
#include "engine/actions/Animate.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace kv {

Animation* Animation::create() {
    return makeAutoreleased<Animation>();
}

Animation* Animation::create(const std::vector<Ref*>& frames, float delayPerUnit, unsigned loops) {
    Animation* a = create();
    for (Ref* f : frames) a->addFrame(f);
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

void Animation::addFrame(Ref* frame, float delayUnits) {
    // A negative delay counts as 0, so the running total never shrinks and the start fractions
    // stay in order.
    if (delayUnits < 0) delayUnits = 0;
    frames_.push_back({frame, delayUnits});
    totalDelayUnits_ += delayUnits;
}

Animation* Animation::clone() const {
    Animation* a = create();
    a->frames_ = frames_;
    a->delayPerUnit_ = delayPerUnit_;
    a->totalDelayUnits_ = totalDelayUnits_;
    a->loops_ = loops_;
    a->restoreOriginalFrame_ = restoreOriginalFrame_;
    return a;
}

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    return makeAutoreleased<Animate>(animation);
}

Animate::Animate(Animation* animation) : ActionInterval(0), animation_(animation) {
    refreshTiming();
}

void Animate::refreshTiming() {
    // A loop count of 0 plays once, here and in update.
    unsigned loops = animation_->getLoops() ? animation_->getLoops() : 1;
    setDuration(animation_->getDuration() * loops);
    splitTimes_.clear();
    float total = animation_->getTotalDelayUnits();
    float acc = 0;
    for (const AnimationFrame& f : animation_->getFrames()) {
        // Delays of 1, 1 and 2 units give starts of 0, 0.25 and 0.5; with no delay at all, every
        // frame starts at 0.
        splitTimes_.push_back(total > 0 ? acc / total : 0);
        acc += f.delayUnits;
    }
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    nextFrame_ = 0;
    executedLoops_ = 0;
    originalFrame_.reset();
    if (animation_->getRestoreOriginalFrame())
        originalFrame_ = target->getDisplayFrameForAnimation();
}

void Animate::update(float t) {
    if (!target_) return;
    unsigned loops = animation_->getLoops() ? animation_->getLoops() : 1;
    if (t < 1.0f) {
        // With 2 loops, t = 0.6 becomes 1.2, which is loop 1 at 0.2 of its length. At t = 1 this
        // is skipped, so the loop below shows the frames still left.
        t *= loops;
        unsigned loop = static_cast<unsigned>(t);
        if (loop > executedLoops_) {
            nextFrame_ = 0;
            ++executedLoops_;
        }
        t = std::fmod(t, 1.0f);
    }
    const auto& frames = animation_->getFrames();
    while (nextFrame_ < frames.size() && splitTimes_[nextFrame_] <= t) {
        target_->setDisplayFrameForAnimation(frames[nextFrame_].frame.get());
        ++nextFrame_;
    }
}

void Animate::stop() {
    // This also runs when the action is cut short, so the node gets its frame back then too.
    if (target_ && originalFrame_) target_->setDisplayFrameForAnimation(originalFrame_.get());
    originalFrame_.reset();
    ActionInterval::stop();
}

Animate* Animate::clone() const {
    // The copy gets its own Animation, so a later change of delay or loops in one leaves the other
    // alone.
    return create(animation_->clone());
}

Animate* Animate::reverse() const {
    Animation* r = Animation::create();
    const auto& frames = animation_->getFrames();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        r->addFrame(it->frame.get(), it->delayUnits);
    r->setDelayPerUnit(animation_->getDelayPerUnit());
    r->setLoops(animation_->getLoops());
    r->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(r);
}

}  // namespace kv
