#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/base/Ref.h"

namespace kv {

class Node;

// Seconds of slack when comparing accumulated time with a duration: 60 frames of 1/60 s must
// reach a 1 s boundary exactly.
constexpr double kActionTimeEpsilon = 1e-6;

// Something a node runs over time (Node::runAction). The action manager calls
// startWithTarget once, then step(dt) every frame until isDone(), then stop().
// Actions are Refs; create them with the static create functions (autoreleased).
class Action : public Ref {
public:
    // A frame steps every running action: they live in slabs (SlabPool) in the order they were
    // made, so one node's actions lie together and the frame reads them in order.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target);
    // Called when the action finished. An action removed early (stopAction, cleanup) is only
    // released, not stopped.
    virtual void stop();
    virtual void step(double dt) = 0;
    virtual bool isDone() const = 0;
    // `t` is the progress, 0 to 1 (1 at the end); instant actions do their work at 1.
    virtual void update(float t) { (void)t; }
    // A fresh, unstarted copy (autoreleased).
    virtual Action* clone() const = 0;
    // The opposite action (autoreleased), or null where there is none.
    virtual Action* reverse() const { return nullptr; }

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    Node* target_ = nullptr;  // not retained: the action manager keeps the target alive
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

// An action with a duration in seconds. Time is kept in double; `advance` moves to an absolute
// time since start, which lets containers hand the leftover of one child to the next.
class FiniteTimeAction : public Action {
public:
    double getDuration() const { return duration_; }
    // May be changed while running: the elapsed time stays, the progress follows.
    virtual void setDuration(double seconds) { changeDuration(seconds > 0 ? seconds : 0); }
    double getElapsed() const { return elapsed_; }

    void startWithTarget(Node* target) override;
    void step(double dt) override { advance(elapsed_ + dt); }
    // Moves to `elapsed` seconds after the start and updates with the matching progress.
    virtual void advance(double elapsed);
    bool isDone() const override { return elapsed_ >= duration_ - kActionTimeEpsilon; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

    // Counts the changes of any running action's duration. Containers re-read their children's
    // durations only when it moved, not on every step.
    static uint64_t durationGeneration() {
        return durationGeneration_.load(std::memory_order_relaxed);
    }

protected:
    // A new action is nobody's child yet: its duration needs no announcement.
    explicit FiniteTimeAction(double duration = 0) : duration_(duration > 0 ? duration : 0) {}
    // Progress for an elapsed time: clamped to [0, 1], snapped to 1 within the epsilon.
    float progressAt(double elapsed) const;
    // Every later change of duration_ goes through here.
    void changeDuration(double seconds) {
        if (seconds == duration_) return;
        duration_ = seconds;
        durationGeneration_.fetch_add(1, std::memory_order_relaxed);
    }

    double duration_ = 0;
    double elapsed_ = 0;

private:
    static std::atomic<uint64_t> durationGeneration_;
};

// Actions that take time (moves, fades, delays, sequences).
class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

protected:
    explicit ActionInterval(double duration) : FiniteTimeAction(duration) {}
};

// Actions that act once, on their first step (show, hide, call-backs); duration 0.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void advance(double elapsed) override;
    bool isDone() const override { return done_; }
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }

protected:
    ActionInstant() = default;

private:
    bool done_ = false;
};

}  // namespace kv
