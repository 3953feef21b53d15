#pragma once

#include "engine/actions/Action.h"

namespace kv {

// Runs children one after another on their parent's clock: the time left over when one ends goes
// to the next in the same frame. Kept by sequences and repeats.
class ChildClock {
public:
    void reset() { *this = ChildClock(); }
    // Seconds since the previous call (the parent's new elapsed time goes in).
    double carryTo(double elapsed);
    // Advances `child` by `carry` seconds, starting it on `target` first when needed. True when
    // it ended and was stopped; `carry` is then the time past its end, for the next child.
    bool step(FiniteTimeAction* child, Node* target, double& carry);
    // Stops `child` when it was started.
    void stop(FiniteTimeAction* child);

private:
    bool started_ = false;
    double time_ = 0;  // the running child's elapsed time
    double last_ = 0;  // the parent's elapsed time at the previous call
};

}  // namespace kv
