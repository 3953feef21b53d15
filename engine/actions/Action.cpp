/*
 * Gives actions their storage and turns elapsed time into progress. A step adds its time to the
 * elapsed total and goes through advance, which stores the total and calls update with the
 * progress. Instant actions override advance to update once per start, whatever the time.
 */
#include "engine/actions/Action.h"

#include "engine/scene/SlabPool.h"

namespace kv {

namespace {
SlabPool& actionSlabs() {
    // Never destroyed, like the node slabs: actions may be freed during exit.
    static SlabPool* slabs = new SlabPool();
    return *slabs;
}
}  // namespace

void* Action::operator new(std::size_t size) {
#if KV_SLABS
    return actionSlabs().allocate(size);
#else
    return ::operator new(size);
#endif
}

void Action::operator delete(void* p, std::size_t size) {
#if KV_SLABS
    actionSlabs().release(p, size);
#else
    (void)size;
    ::operator delete(p);
#endif
}

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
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
    // Also keeps a zero duration out of the division below. With duration 2, elapsed 0.5 gives
    // 0.25.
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
    // Set before update, so a nested advance from the call-back cannot run it again.
    done_ = true;
    update(1.0f);
}

}  // namespace kv
