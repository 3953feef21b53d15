#include "engine/actions/Action.h"

namespace kv {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::prefetch(int hops) const {
    if (hops == 1) prefetchObject(target_, 3);
}

void Action::stop() {
    target_ = nullptr;
}

std::atomic<uint64_t> FiniteTimeAction::durationGeneration_{0};

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

float FiniteTimeAction::progressAt(double elapsed) const {
    if (duration_ <= kActionTimeEpsilon || elapsed >= duration_ - kActionTimeEpsilon) return 1.0f;
    if (elapsed <= 0) return 0.0f;
    return static_cast<float>(elapsed / duration_);
}

void FiniteTimeAction::advance(double elapsed) {
    elapsed_ = elapsed;
    update(progressAt(elapsed));
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::advance(double elapsed) {
    elapsed_ = elapsed;
    if (done_) return;
    done_ = true;
    update(1.0f);
}

}  // namespace kv
