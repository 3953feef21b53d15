#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kv {

class Ref;

using SchedulerFunc = std::function<void(float dt)>;
constexpr unsigned kRepeatForever = UINT_MAX - 1;

// Frame-driven callbacks keyed by a target (any pointer; a Ref target is retained around each
// call, so a callback may release or remove its own target).
//
//  - Per-frame updates: one per target, run in priority order (lower first), ties in order of
//    scheduling.
//  - Timers: (target, key) pairs with an interval (0 = every frame), a repeat count (the timer
//    fires repeat + 1 times, kRepeatForever never stops) and a delay before the first firing.
//    The callback gets the time since its previous firing.
//
// Everything may be scheduled or unscheduled from inside a callback: new entries first run on
// the next tick; an unscheduled entry never runs again, even later in the same tick.
// Targets are not owned: a target must unschedule itself before it dies (kv::Node does).
class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void scheduleUpdate(Ref* target, int priority, bool paused, SchedulerFunc fn);
    void scheduleUpdate(void* target, int priority, bool paused, SchedulerFunc fn);
    void unscheduleUpdate(const void* target);

    // Scheduling an existing (target, key) replaces that timer.
    void schedule(SchedulerFunc fn, Ref* target, const std::string& key, float interval,
                  unsigned repeat = kRepeatForever, float delay = 0, bool paused = false);
    void schedule(SchedulerFunc fn, void* target, const std::string& key, float interval,
                  unsigned repeat = kRepeatForever, float delay = 0, bool paused = false);
    void scheduleOnce(SchedulerFunc fn, Ref* target, const std::string& key, float delay);
    void scheduleOnce(SchedulerFunc fn, void* target, const std::string& key, float delay);
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // The update and every timer of the target.
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    // A paused target keeps its entries but they do not run (new ones join paused).
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Scales the delta of every tick (and, through the director, of actions).
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    float getTimeScale() const { return timeScale_; }

    // One tick: updates, then timers.
    void update(float dt);

    size_t updateCount() const;
    size_t timerCount() const;

private:
    struct TargetState;
    struct UpdateEntry;
    struct TimerEntry;

    TargetState& stateFor(const void* target);
    void addUpdate(void* target, Ref* owner, int priority, bool paused, SchedulerFunc fn);
    void addTimer(void* target, Ref* owner, const std::string& key, float interval, unsigned repeat,
                  float delay, bool paused, SchedulerFunc fn);
    void insertUpdate(std::unique_ptr<UpdateEntry> e);
    void tickTimer(TimerEntry& t, float dt);
    void mergePending();
    void purge();
    void releaseState(const void* target);

    std::vector<std::unique_ptr<UpdateEntry>> updates_;  // sorted by priority, then arrival
    std::vector<std::unique_ptr<TimerEntry>> timers_;    // in order of scheduling
    std::vector<std::unique_ptr<UpdateEntry>> pendingUpdates_;
    std::vector<std::unique_ptr<TimerEntry>> pendingTimers_;
    std::unordered_map<const void*, TargetState> targets_;
    float timeScale_ = 1.0f;
    bool ticking_ = false;
    bool needsPurge_ = false;
};

}  // namespace kv
