/*
 * Animates a ProgressTimer by writing an interpolated percentage on each update. The fixed form
 * gets both ends when created, while the other form reads its start from the timer in
 * startWithTarget, which therefore has to run before update.
 */
#include "engine/nodes/ProgressActions.h"

#include "engine/nodes/ProgressTimer.h"

namespace kv {

ProgressFromTo* ProgressFromTo::create(double duration, float from, float to) {
    return makeAutoreleased<ProgressFromTo>(duration, from, to);
}

void ProgressFromTo::update(float t) {
    // From 20 to 80, t = 0.25 sets 35.
    if (auto* timer = dynamic_cast<ProgressTimer*>(target_))
        timer->setPercentage(from_ + (to_ - from_) * t);
}

ProgressFromTo* ProgressFromTo::clone() const {
    return create(duration_, from_, to_);
}
ProgressFromTo* ProgressFromTo::reverse() const {
    return create(duration_, to_, from_);
}

ProgressTo* ProgressTo::create(double duration, float percent) {
    return makeAutoreleased<ProgressTo>(duration, percent);
}

void ProgressTo::startWithTarget(Node* target) {
    ProgressFromTo::startWithTarget(target);
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    from_ = timer ? timer->getPercentage() : 0;
}

ProgressTo* ProgressTo::clone() const {
    // Only the end value is passed on, as the copy reads its own start.
    return create(duration_, to_);
}

}  // namespace kv
