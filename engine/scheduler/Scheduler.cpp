/*
 * Runs the callbacks of each tick from two lists, sorted updates and then timers, while a map
 * holds one shared state per target with its pause flag and links to its entries. During a tick
 * neither list changes: new entries wait in pending lists and unscheduled ones are only marked
 * dead. After the tick the pending entries are merged and purge destroys the dead ones; outside a
 * tick both happen at once. A state must outlive the entries that point to it, so it is erased
 * only when its entry count is zero.
 */
#include "engine/scheduler/Scheduler.h"

#include <algorithm>

#include "engine/base/Ref.h"
#include "engine/log/Log.h"

namespace kv {

namespace {
// Slack for float deltas adding up to an interval (60 x 1/60 s must fire a 1 s timer).
constexpr double kTimeEpsilon = 1e-6;

// Keeps a Ref target alive for the duration of one callback.
class KeepAlive {
public:
    explicit KeepAlive(Ref* r) : r_(r) {
        if (r_) r_->retain();
    }
    ~KeepAlive() {
        if (r_) r_->release();
    }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    Ref* r_;
};
}  // namespace

// Entries keep pointers to this inside targets_; they stay valid when the map grows and end only
// when the state is erased.
struct Scheduler::TargetState {
    bool paused = false;
    int entries = 0;  // live or not yet purged entries pointing here
    UpdateEntry* update = nullptr;
    std::vector<TimerEntry*> timers;
};

struct Scheduler::UpdateEntry {
    void* target;
    Ref* owner;
    int priority;
    SchedulerFunc fn;
    TargetState* state;
    bool dead = false;
};

struct Scheduler::TimerEntry {
    void* target;
    Ref* owner;
    std::string key;
    double interval;
    double delay;
    double elapsed = 0;
    unsigned repeat;
    unsigned fired = 0;
    bool useDelay;
    SchedulerFunc fn;
    TargetState* state;
    bool dead = false;
};

// Defaulted here because the vectors of unique_ptr need the complete entry types.
Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::TargetState& Scheduler::stateFor(const void* target) {
    return targets_[target];
}

void Scheduler::scheduleUpdate(Ref* target, int priority, bool paused, SchedulerFunc fn) {
    addUpdate(target, target, priority, paused, std::move(fn));
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, SchedulerFunc fn) {
    addUpdate(target, nullptr, priority, paused, std::move(fn));
}

void Scheduler::addUpdate(void* target, Ref* owner, int priority, bool paused, SchedulerFunc fn) {
    if (!target || !fn) {
        log("Scheduler: update without target or callback ignored");
        return;
    }
    // Comes before stateFor, since the purge this can run may erase the target's state.
    unscheduleUpdate(target);
    TargetState& st = stateFor(target);
    // Passing false does not resume a target that is already paused.
    if (paused) st.paused = true;
    auto e =
        std::make_unique<UpdateEntry>(UpdateEntry{target, owner, priority, std::move(fn), &st});
    st.update = e.get();
    ++st.entries;
    if (ticking_)
        pendingUpdates_.push_back(std::move(e));
    else
        insertUpdate(std::move(e));
}

void Scheduler::insertUpdate(std::unique_ptr<UpdateEntry> e) {
    // upper_bound lands behind equal priorities: a 5 put into 0, 5, 5, 10 goes before the 10, so
    // ties keep arrival order.
    auto pos = std::upper_bound(
        updates_.begin(), updates_.end(), e->priority,
        [](int p, const std::unique_ptr<UpdateEntry>& u) { return p < u->priority; });
    updates_.insert(pos, std::move(e));
}

void Scheduler::unscheduleUpdate(const void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end() || !it->second.update) return;
    // The entry keeps its callback until purge, because this may be called from inside that very
    // callback.
    it->second.update->dead = true;
    it->second.update = nullptr;
    needsPurge_ = true;
    if (!ticking_) purge();
}

void Scheduler::schedule(SchedulerFunc fn, Ref* target, const std::string& key, float interval,
                         unsigned repeat, float delay, bool paused) {
    addTimer(target, target, key, interval, repeat, delay, paused, std::move(fn));
}

void Scheduler::schedule(SchedulerFunc fn, void* target, const std::string& key, float interval,
                         unsigned repeat, float delay, bool paused) {
    addTimer(target, nullptr, key, interval, repeat, delay, paused, std::move(fn));
}

void Scheduler::scheduleOnce(SchedulerFunc fn, Ref* target, const std::string& key, float delay) {
    addTimer(target, target, key, 0, 0, delay, false, std::move(fn));
}

void Scheduler::scheduleOnce(SchedulerFunc fn, void* target, const std::string& key, float delay) {
    addTimer(target, nullptr, key, 0, 0, delay, false, std::move(fn));
}

void Scheduler::addTimer(void* target, Ref* owner, const std::string& key, float interval,
                         unsigned repeat, float delay, bool paused, SchedulerFunc fn) {
    if (!target || !fn) {
        log("Scheduler: timer \"%s\" without target or callback ignored", key.c_str());
        return;
    }
    unschedule(key, target);
    TargetState& st = stateFor(target);
    if (paused) st.paused = true;
    auto t = std::make_unique<TimerEntry>();
    t->target = target;
    t->owner = owner;
    t->key = key;
    t->interval = interval > 0 ? interval : 0;
    t->delay = delay > 0 ? delay : 0;
    t->useDelay = delay > 0;
    t->repeat = repeat;
    t->fn = std::move(fn);
    t->state = &st;
    st.timers.push_back(t.get());
    ++st.entries;
    if (ticking_)
        pendingTimers_.push_back(std::move(t));
    else
        timers_.push_back(std::move(t));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    auto& timers = it->second.timers;
    for (size_t i = 0; i < timers.size(); ++i) {
        if (timers[i]->key == key) {
            timers[i]->dead = true;
            timers.erase(timers.begin() + i);
            needsPurge_ = true;
            break;
        }
    }
    if (needsPurge_ && !ticking_) purge();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) return false;
    // The per-target list holds live timers only, pending ones included, so a timer in its last
    // firing already counts as gone.
    for (const TimerEntry* t : it->second.timers)
        if (t->key == key) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    TargetState& st = it->second;
    if (st.update) st.update->dead = true;
    st.update = nullptr;
    for (TimerEntry* t : st.timers) t->dead = true;
    st.timers.clear();
    st.paused = false;  // the target is forgotten entirely
    needsPurge_ = true;
    // During a tick a state with no entries is dropped here, since the later purge visits only the
    // targets of dead entries.
    if (!ticking_)
        purge();
    else if (st.entries == 0)
        targets_.erase(it);
}

void Scheduler::unscheduleAll() {
    for (auto& [target, st] : targets_) {
        if (st.update) st.update->dead = true;
        st.update = nullptr;
        for (TimerEntry* t : st.timers) t->dead = true;
        st.timers.clear();
        st.paused = false;
    }
    needsPurge_ = true;
    if (!ticking_) purge();
}

void Scheduler::pauseTarget(const void* target) {
    // Makes a state even for a target with nothing scheduled, so entries added later start paused.
    if (target) stateFor(target).paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    it->second.paused = false;
    if (it->second.entries == 0) targets_.erase(it);
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.paused;
}

void Scheduler::update(float dt) {
    if (ticking_) {
        log("Scheduler: update called from inside a tick, ignored");
        return;
    }
    dt *= timeScale_;
    ticking_ = true;

    // The size is taken once; callbacks cannot change the list itself, so index and entry stay
    // valid.
    for (size_t i = 0, n = updates_.size(); i < n; ++i) {
        UpdateEntry* e = updates_[i].get();
        if (e->dead || e->state->paused) continue;
        // If the release at the end of this scope is the last one, the destructor runs while
        // ticking_ is set, so what it unschedules is only marked dead.
        KeepAlive keep(e->owner);
        e->fn(dt);
    }
    for (size_t i = 0, n = timers_.size(); i < n; ++i) {
        TimerEntry* t = timers_[i].get();
        if (t->dead || t->state->paused) continue;
        KeepAlive keep(t->owner);
        tickTimer(*t, dt);
    }

    ticking_ = false;
    mergePending();
    if (needsPurge_) purge();
}

void Scheduler::mergePending() {
    for (auto& e : pendingUpdates_) insertUpdate(std::move(e));
    pendingUpdates_.clear();
    for (auto& t : pendingTimers_) timers_.push_back(std::move(t));
    pendingTimers_.clear();
}

void Scheduler::tickTimer(TimerEntry& t, float dt) {
    // Fires once; false when the timer is over (its last firing, or unscheduled meanwhile).
    auto fire = [this, &t](double since) {
        ++t.fired;
        // With repeat 2 the third firing is the last, as 3 > 2; scheduleOnce passes 0 and ends
        // after the first.
        bool last = t.repeat != kRepeatForever && t.fired > t.repeat;
        if (last) {
            // Unscheduled before the call, so the callback may schedule the same key again.
            auto& list = t.state->timers;
            list.erase(std::remove(list.begin(), list.end(), &t), list.end());
            t.dead = true;
            needsPurge_ = true;
        }
        t.fn(static_cast<float>(since));
        // The callback may have unscheduled its own timer; the entry lasts until purge, so dead
        // can still be read.
        return !last && !t.dead;
    };

    t.elapsed += dt;
    if (t.useDelay) {
        if (t.elapsed < t.delay - kTimeEpsilon) return;
        t.elapsed -= t.delay;
        t.useDelay = false;
        // Time beyond the delay counts towards the interval: delay 2, interval 1 and elapsed 3.5
        // give a firing with 2, one with 1, and 0.5 left over.
        if (!fire(t.delay)) return;
        if (t.interval <= 0) {
            t.elapsed = 0;
            return;
        }
    } else if (t.interval <= 0) {
        // A zero interval fires once per tick and cannot use the loop below, where subtracting it
        // would not lower elapsed.
        double since = t.elapsed;
        t.elapsed = 0;
        fire(since);
        return;
    }
    // A long tick fires several times to catch up. The slack can leave elapsed just below zero,
    // which is carried over so that firing times do not drift.
    while (t.elapsed >= t.interval - kTimeEpsilon) {
        t.elapsed -= t.interval;
        if (!fire(t.interval)) return;
    }
}

void Scheduler::purge() {
    needsPurge_ = false;
    std::vector<const void*> touched;
    auto dropUpdate = [&](const std::unique_ptr<UpdateEntry>& e) {
        if (!e->dead) return false;
        --e->state->entries;
        touched.push_back(e->target);
        return true;
    };
    auto dropTimer = [&](const std::unique_ptr<TimerEntry>& t) {
        if (!t->dead) return false;
        --t->state->entries;
        touched.push_back(t->target);
        return true;
    };
    // Move the dead entries out first: destroying a callback can release objects whose
    // destructors unschedule more (they only mark entries, purge runs again afterwards).
    std::vector<std::unique_ptr<UpdateEntry>> deadUpdates;
    std::vector<std::unique_ptr<TimerEntry>> deadTimers;
    // The predicates also lower the entry counts, so each must run exactly once per element, as
    // stable_partition guarantees; it also keeps the survivors in order.
    auto split = [](auto& list, auto& dead, auto& pred) {
        auto mid = std::stable_partition(list.begin(), list.end(),
                                         [&](const auto& e) { return !pred(e); });
        for (auto it = mid; it != list.end(); ++it) dead.push_back(std::move(*it));
        list.erase(mid, list.end());
    };
    split(updates_, deadUpdates, dropUpdate);
    split(timers_, deadTimers, dropTimer);
    split(pendingUpdates_, deadUpdates, dropUpdate);
    split(pendingTimers_, deadTimers, dropTimer);
    // The counts are final now. A target with several dead entries is visited more than once,
    // which does no harm.
    for (const void* target : touched) releaseState(target);
    bool wasTicking = ticking_;
    ticking_ = true;  // destructors below must not purge re-entrantly
    deadUpdates.clear();
    deadTimers.clear();
    ticking_ = wasTicking;
    // Destructors may have scheduled entries, which went to the pending lists, or marked more of
    // them dead, which needs another pass.
    if (!ticking_) {
        mergePending();
        if (needsPurge_) purge();
    }
}

void Scheduler::releaseState(const void* target) {
    auto it = targets_.find(target);
    // A paused target keeps its state without entries, so replacing its update or timer does not
    // resume it.
    if (it != targets_.end() && it->second.entries == 0 && !it->second.paused) targets_.erase(it);
}

size_t Scheduler::updateCount() const {
    size_t n = 0;
    // Dead entries stay in the lists until purge, so a count taken inside a callback must leave
    // them out.
    for (auto& e : updates_) n += !e->dead;
    for (auto& e : pendingUpdates_) n += !e->dead;
    return n;
}

size_t Scheduler::timerCount() const {
    size_t n = 0;
    for (auto& t : timers_) n += !t->dead;
    for (auto& t : pendingTimers_) n += !t->dead;
    return n;
}

}  // namespace kv
