#pragma once

#include "engine/actions/Action.h"

namespace kv {

// Runs a ProgressTimer's percentage to a value (from where it is at the start). On any other
// node it does nothing but take its time.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(double duration, float percent);
    ProgressTo(double duration, float percent) : ActionInterval(duration), to_(percent) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressTo* clone() const override;

protected:
    float to_;
    float from_ = 0;
};

// From one percentage to another, whatever the timer showed before.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(double duration, float fromPercent, float toPercent);
    ProgressFromTo(double duration, float from, float to)
        : ActionInterval(duration), from_(from), to_(to) {}
    void update(float t) override;
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;

private:
    float from_, to_;
};

}  // namespace kv
