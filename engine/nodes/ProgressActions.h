#pragma once

#include "engine/actions/Action.h"

namespace kv {

// Runs a ProgressTimer's percentage from one value to another, whatever the timer showed before.
// On any other node it does nothing but take its time.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(double duration, float fromPercent, float toPercent);
    ProgressFromTo(double duration, float from, float to)
        : ActionInterval(duration), from_(from), to_(to) {}
    void update(float t) override;
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;

protected:
    float from_, to_;
};

// To a value, from where the timer is at the start.
class ProgressTo : public ProgressFromTo {
public:
    static ProgressTo* create(double duration, float percent);
    ProgressTo(double duration, float percent) : ProgressFromTo(duration, 0, percent) {}
    void startWithTarget(Node* target) override;
    ProgressTo* clone() const override;
    ProgressTo* reverse() const override { return nullptr; }
};

}  // namespace kv
