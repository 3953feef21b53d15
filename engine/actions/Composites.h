#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/ChildClock.h"

namespace kv {

// A container's children, fixed once it is made: a few of them inside the container itself, so
// that a step reads no other block of memory, more in one array of their own.
template <class T, size_t N>
class SmallArray {
public:
    explicit SmallArray(size_t n, const T& value = T())
        : heap_(n > N ? new T[n] : nullptr), size_(static_cast<uint32_t>(n)) {
        std::fill(data(), data() + n, value);
    }
    size_t size() const { return size_; }
    T* data() { return heap_ ? heap_.get() : inline_; }
    const T* data() const { return heap_ ? heap_.get() : inline_; }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }
    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }

private:
    T inline_[N] = {};
    std::unique_ptr<T[]> heap_;
    uint32_t size_;
};

// Runs actions one after another. Time left over when one ends goes to the next in the same
// frame, so a sequence lasts exactly the sum of its parts. Null entries are skipped.
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Sequence* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void advance(double elapsed) override;
    void update(float t) override { advance(t * duration_); }
    bool isDone() const override { return index_ >= actions_.size(); }
    void stop() override;
    Sequence* clone() const override;
    Sequence* reverse() const override;
    std::vector<FiniteTimeAction*> getActions() const { return {actions_.begin(), actions_.end()}; }

private:
    double sumOfDurations() const;
    // Re-reads the children's durations when one may have changed.
    void refreshDuration();

    SmallArray<FiniteTimeAction*, 3> actions_;  // retained
    size_t index_ = 0;
    ChildClock clock_;
    uint64_t durationsSeen_ = 0;  // the duration generation duration_ was computed at
};

// Runs actions together; done when the longest is done.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Spawn* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void advance(double elapsed) override;
    void update(float t) override { advance(t * duration_); }
    bool isDone() const override { return running_ == 0; }
    void stop() override;
    Spawn* clone() const override;
    Spawn* reverse() const override;

private:
    double longestDuration() const;
    // Re-reads the children's durations when one may have changed.
    void refreshDuration();

    SmallArray<FiniteTimeAction*, 3> actions_;  // retained
    SmallArray<bool, 8> finished_;
    size_t running_ = 0;          // children not finished
    uint64_t durationsSeen_ = 0;  // the duration generation duration_ was computed at
};

// Runs an action `times` times in a row (leftover time carried into the next round).
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    Repeat(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void advance(double elapsed) override;
    void update(float t) override { advance(t * duration_); }
    bool isDone() const override { return done_; }
    void stop() override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }
    unsigned getTimes() const { return times_; }

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_;
    unsigned count_ = 0;
    bool done_ = false;
    ChildClock clock_;
};

// Runs an action again and again, without drift: each round starts where the last one ended.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    explicit RepeatForever(FiniteTimeAction* action);

    void startWithTarget(Node* target) override;
    void advance(double elapsed) override;
    bool isDone() const override { return false; }
    void stop() override;
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

private:
    RefPtr<FiniteTimeAction> inner_;
    ChildClock clock_;
};

}  // namespace kv
