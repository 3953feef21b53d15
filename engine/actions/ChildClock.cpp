#include "engine/actions/ChildClock.h"

namespace kv {

double ChildClock::carryTo(double elapsed) {
    double carry = elapsed - last_;
    last_ = elapsed;
    return carry;
}

bool ChildClock::step(FiniteTimeAction* child, Node* target, double& carry) {
    if (!started_) {
        child->startWithTarget(target);
        started_ = true;
        time_ = 0;
    }
    time_ += carry;
    child->advance(time_);
    if (!child->isDone()) return false;
    // Kept even when a hair below zero, so rounds of 1/60 s add up without drift.
    carry = time_ - child->getDuration();
    child->stop();
    started_ = false;
    return true;
}

void ChildClock::stop(FiniteTimeAction* child) {
    if (started_) child->stop();
    started_ = false;
}

}  // namespace kv
