/*
 * Steps a node through animation frames by turning elapsed time into a share of all loops, then a
 * share of the current loop, then the frames whose start has passed. computeTiming supplies the
 * length and frame starts, and advance feeds update, which calls the virtual showFrames.
 * startWithTarget resets the playback state for each run, and stop puts the first picture back if
 * it was saved.
 */
#include "Classes/anim/VxAnimate.h"

#include <cmath>

#include "engine/scene/Node.h"

VxAnimate* VxAnimate::create(kv::Animation* animation) {
    if (!animation) return nullptr;
    return kv::makeAutoreleased<VxAnimate>(animation);
}

VxAnimate::VxAnimate(kv::Animation* animation) : ActionInterval(0), animation_(animation) {
    computeTiming();
    setDuration(total_);
}

void VxAnimate::computeTiming() {
    // A loop count of 0 plays once.
    const unsigned loops = animation_->getLoops() ? animation_->getLoops() : 1;
    total_ = animation_->getDuration() * loops;
    splitTimes_.clear();
    const float units = animation_->getTotalDelayUnits();
    float acc = 0;
    for (const kv::AnimationFrame& f : animation_->getFrames()) {
        if (!f.frame) break;  // frames are taken up to the first missing one
        // With delays of 1, 2 and 1 out of 4 units the frames start at 0, 0.25 and 0.75. With no
        // units at all they are all due at once.
        splitTimes_.push_back(units > 0 ? acc / units : 0);
        acc += f.delayUnits;
    }
}

double VxAnimate::playedShare() const {
    if (total_ <= kv::kActionTimeEpsilon) return target_ ? 1.0 : 0.0;
    double share = (elapsed_ + shift_) / total_;
    return share < 0 ? 0 : share > 1 ? 1 : share;
}

void VxAnimate::reInitWithAnimation() {
    // The share has to be read before computeTiming overwrites total_. Half of 2 seconds played,
    // re-timed to 4: shift_ = 0.5 * 4 - 1 = 1 and the duration is 3, so 2 seconds remain.
    const double share = target_ ? playedShare() : 0;
    computeTiming();
    // Running: the parent's clock goes on counting from elapsed_, so the shift maps it onto
    // the same share of the new length and the remaining time follows the new pace.
    shift_ = target_ ? share * total_ - elapsed_ : 0;
    setDuration(total_ - shift_);
}

void VxAnimate::startWithTarget(kv::Node* target) {
    ActionInterval::startWithTarget(target);
    shift_ = 0;
    setDuration(total_);
    nextFrame_ = 0;
    executedLoops_ = 0;
    startFrame_.reset();
    if (animation_->getRestoreOriginalFrame()) startFrame_ = target->getDisplayFrameForAnimation();
}

void VxAnimate::advance(double elapsed) {
    elapsed_ = elapsed;
    const double local = elapsed + shift_;
    float t;
    // The first test also keeps a zero length out of the division below.
    if (total_ <= kv::kActionTimeEpsilon || local >= total_ - kv::kActionTimeEpsilon)
        t = 1.0f;
    else
        t = local <= 0 ? 0.0f : static_cast<float>(local / total_);
    update(t);
}

void VxAnimate::update(float t) {
    if (!target_) return;
    const unsigned loops = animation_->getLoops() ? animation_->getLoops() : 1;
    // Two loops at t = 0.75 give 1.5: loop 1 begins, nextFrame_ returns to 0 and t becomes 0.5. A
    // t of 1 skips this, as fmod would turn it into 0 and the last frames would not show.
    if (t < 1.0f) {
        t *= loops;
        const unsigned loop = static_cast<unsigned>(t);
        if (loop > executedLoops_) {
            nextFrame_ = 0;
            ++executedLoops_;
        }
        t = std::fmod(t, 1.0f);
    }
    showFrames(t);
}

void VxAnimate::showFrames(float t) {
    while (nextFrame_ < splitTimes_.size() && splitTimes_[nextFrame_] <= t) showFrame(nextFrame_++);
}

void VxAnimate::showFrame(size_t index) {
    target_->setDisplayFrameForAnimation(animation_->getFrames()[index].frame.get());
}

void VxAnimate::stop() {
    if (target_ && startFrame_) target_->setDisplayFrameForAnimation(startFrame_.get());
    startFrame_.reset();
    ActionInterval::stop();
}

VxAnimate* VxAnimate::clone() const {
    return create(animation_->clone());
}

VxAnimate* VxAnimate::reverse() const {
    kv::Animation* r = kv::Animation::create();
    const auto& frames = animation_->getFrames();
    // Each frame keeps its own delay: A for 1 unit and B for 3 becomes B for 3, then A for 1.
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        r->addFrame(it->frame.get(), it->delayUnits);
    r->setDelayPerUnit(animation_->getDelayPerUnit());
    r->setLoops(animation_->getLoops());
    r->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(r);
}

PosAnimate* PosAnimate::create(kv::Animation* animation) {
    if (!animation) return nullptr;
    return kv::makeAutoreleased<PosAnimate>(animation);
}

void PosAnimate::startWithTarget(kv::Node* target) {
    VxAnimate::startWithTarget(target);
    startPosition_ = target->getPosition();
    started_ = true;
}

void PosAnimate::showFrames(float t) {
    // Looks ahead without showing anything, so a long step jumps straight to the latest due frame,
    // where the base class shows each one in turn.
    size_t last = nextFrame_;
    while (last < splitTimes_.size() && splitTimes_[last] <= t) ++last;
    if (last == nextFrame_) return;
    nextFrame_ = last;
    showFrame(last - 1);
    // Comes after showFrame so that any placement the frame brings is overridden.
    target_->setPosition(startPosition_);
}

void PosAnimate::stop() {
    // started_ guards against using a startPosition_ that was not yet recorded.
    if (target_ && started_ && resetPosition_) target_->setPosition(startPosition_);
    started_ = false;
    VxAnimate::stop();
}

PosAnimate* PosAnimate::clone() const {
    PosAnimate* copy = create(animation_->clone());
    if (copy) copy->setResetPosition(resetPosition_);
    return copy;
}
