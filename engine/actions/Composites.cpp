/*
 * Runs child actions as one action. Sequence, Repeat and RepeatForever drive one child at a time
 * through a ChildClock, which passes the time left over to the next child or round, while Spawn
 * gives its children the same elapsed time. Each child is started and stopped by its container,
 * and a container's stop ends only what still runs. Durations come from the children and are read
 * again as the container advances, since a child's may change during a run.
 */
#include "engine/actions/Composites.h"

#include <algorithm>

#include "engine/actions/Intervals.h"
#include "engine/log/Log.h"

namespace kv {

namespace {
using Children = SmallArray<FiniteTimeAction*, 3>;

// The non-null actions, retained.
Children retainAll(const std::vector<FiniteTimeAction*>& in) {
    // The array can't grow, so the actions to keep are counted before it is made.
    Children out(static_cast<size_t>(std::count_if(
        in.begin(), in.end(), [](const FiniteTimeAction* a) { return a != nullptr; })));
    size_t i = 0;
    for (FiniteTimeAction* a : in) {
        if (!a) continue;
        a->retain();
        out[i++] = a;
    }
    return out;
}

// Undoes the retain of retainAll, once per entry.
void releaseAll(const Children& list) {
    for (FiniteTimeAction* a : list) a->release();
}

// Clones (or reverses) every action; false when one of them has no such form.
template <class List, class F>
bool mapAll(const List& in, std::vector<FiniteTimeAction*>& out, F f) {
    // Keeps the order of the list. On false, `out` holds only the results made before the failure.
    for (FiniteTimeAction* a : in) {
        FiniteTimeAction* m = f(a);
        if (!m) return false;
        out.push_back(m);
    }
    return true;
}

// Actions carry the state of their run, such as the index of a Sequence, so a copied container
// needs children of its own.
std::vector<FiniteTimeAction*> cloneAll(const Children& in) {
    std::vector<FiniteTimeAction*> copies;
    mapAll(in, copies, [](FiniteTimeAction* a) { return a->clone(); });
    return copies;
}
}  // namespace

// --- Sequence

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return makeAutoreleased<Sequence>(actions);
}

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions)
    : ActionInterval(0), actions_(retainAll(actions)) {
    if (actions_.size() != actions.size()) log("Sequence: null actions skipped");
    duration_ = sumOfDurations();
    durationsSeen_ = durationGeneration();
}

Sequence::~Sequence() {
    releaseAll(actions_);
}

double Sequence::sumOfDurations() const {
    double d = 0;
    for (FiniteTimeAction* a : actions_) d += a->getDuration();
    return d;
}

void Sequence::refreshDuration() {
    // The children are summed again only when the duration generation has moved, which keeps an
    // ordinary step cheap.
    if (durationsSeen_ == durationGeneration()) return;
    changeDuration(sumOfDurations());
    // Read again after the change, so that a move of the generation during changeDuration isn't
    // taken for a new one at the next step.
    durationsSeen_ = durationGeneration();
}

// No child starts here: the clock starts the first one at the first advance. A sequence without
// children is done at once.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    index_ = 0;
    clock_.reset();
    refreshDuration();
}

void Sequence::advance(double elapsed) {
    elapsed_ = elapsed;
    // With children of 0.5 s and 1 s, a step from 0.4 to 0.6 carries 0.2 s. The first child
    // reaches 0.6 and ends, leaving 0.1 s, and the second starts and advances by that in the same
    // step.
    double carry = clock_.carryTo(elapsed);
    refreshDuration();
    while (index_ < actions_.size() && clock_.step(actions_[index_], target_, carry)) ++index_;
}

void Sequence::stop() {
    // Past the last action nothing is running.
    if (index_ < actions_.size()) clock_.stop(actions_[index_]);
    ActionInterval::stop();
}

Sequence* Sequence::clone() const {
    return create(cloneAll(actions_));
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    std::vector<FiniteTimeAction*> backwards(actions_.begin(), actions_.end());
    std::reverse(backwards.begin(), backwards.end());
    // One child that can't be reversed makes the whole sequence irreversible.
    if (!mapAll(backwards, reversed, [](FiniteTimeAction* a) { return a->reverse(); }))
        return nullptr;
    return create(reversed);
}

// --- Spawn

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return makeAutoreleased<Spawn>(actions);
}

// finished_ and running_ are sized from actions_, so actions_ must stay declared before them.
Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions)
    : ActionInterval(0),
      actions_(retainAll(actions)),
      finished_(actions_.size(), false),
      running_(actions_.size()) {
    if (actions_.size() != actions.size()) log("Spawn: null actions skipped");
    duration_ = longestDuration();
    durationsSeen_ = durationGeneration();
}

Spawn::~Spawn() {
    releaseAll(actions_);
}

double Spawn::longestDuration() const {
    double d = 0;
    // Starting from 0 gives a spawn without children a duration of 0.
    for (FiniteTimeAction* a : actions_) d = std::max(d, a->getDuration());
    return d;
}

void Spawn::refreshDuration() {
    if (durationsSeen_ == durationGeneration()) return;
    changeDuration(longestDuration());
    durationsSeen_ = durationGeneration();
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    std::fill(finished_.begin(), finished_.end(), false);
    running_ = actions_.size();
    for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
    // Comes after the children have started, because a nested container may refresh its own
    // duration at its start.
    refreshDuration();
}

void Spawn::advance(double elapsed) {
    elapsed_ = elapsed;
    refreshDuration();
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        // Children get the total elapsed time, not a carry, as they all began together. With
        // children of 1 s and 2 s, at 1.5 s the first is stopped and flagged while the second goes
        // on.
        actions_[i]->advance(elapsed);
        if (actions_[i]->isDone()) {
            actions_[i]->stop();
            finished_[i] = true;
            --running_;
        }
    }
}

// Children that ended were already stopped in advance, so only the others are stopped here.
void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i]) actions_[i]->stop();
    ActionInterval::stop();
}

Spawn* Spawn::clone() const {
    return create(cloneAll(actions_));
}

Spawn* Spawn::reverse() const {
    // Shorter actions wait so that every reversed action ends together.
    double total = duration_;
    std::vector<FiniteTimeAction*> reversed;
    bool ok = mapAll(actions_, reversed, [total](FiniteTimeAction* a) -> FiniteTimeAction* {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        // With children of 1 s and 3 s, the reversed 1 s child first waits 2 s, and the longest
        // needs no wait.
        double wait = total - a->getDuration();
        if (wait <= kActionTimeEpsilon) return r;
        return Sequence::create(DelayTime::create(wait), r);
    });
    return ok ? create(reversed) : nullptr;
}

// --- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    // The constructor reads the action's duration, so null has to be turned away first.
    if (!action) {
        log("Repeat: null action");
        return nullptr;
    }
    return makeAutoreleased<Repeat>(action, times);
}

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(action->getDuration() * times), inner_(action), times_(times) {}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    count_ = 0;
    // Zero rounds are done before any step, so the inner action never starts.
    done_ = times_ == 0;
    clock_.reset();
}

// With an inner action of 0.5 s, a step from 0.4 to 1.1 carries 0.7 s: round one ends with 0.6 s
// left, round two with 0.1 s, and round three starts with that. done_ ends the loop after the last
// round, so leftover time can't start another.
void Repeat::advance(double elapsed) {
    elapsed_ = elapsed;
    double carry = clock_.carryTo(elapsed);
    changeDuration(inner_->getDuration() * times_);
    while (!done_ && clock_.step(inner_.get(), target_, carry))
        if (++count_ >= times_) done_ = true;
}

void Repeat::stop() {
    clock_.stop(inner_.get());
    ActionInterval::stop();
}

Repeat* Repeat::clone() const {
    return create(inner_->clone(), times_);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

// --- RepeatForever

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) {
        log("RepeatForever: null action");
        return nullptr;
    }
    return makeAutoreleased<RepeatForever>(action);
}

// The duration is that of a single round, as the whole has no end.
RepeatForever::RepeatForever(FiniteTimeAction* action)
    : ActionInterval(action->getDuration()), inner_(action) {}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    clock_.reset();
}

// Works as in Repeat but without a count: a first step of 1.2 s over a 0.5 s action ends two
// rounds and leaves the third at 0.2 s.
void RepeatForever::advance(double elapsed) {
    elapsed_ = elapsed;
    double carry = clock_.carryTo(elapsed);
    changeDuration(inner_->getDuration());
    // A round that takes no time runs once per step, never in an endless loop.
    while (clock_.step(inner_.get(), target_, carry))
        if (inner_->getDuration() <= kActionTimeEpsilon) break;
}

void RepeatForever::stop() {
    clock_.stop(inner_.get());
    ActionInterval::stop();
}

RepeatForever* RepeatForever::clone() const {
    return create(inner_->clone());
}

RepeatForever* RepeatForever::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r) : nullptr;
}

}  // namespace kv
