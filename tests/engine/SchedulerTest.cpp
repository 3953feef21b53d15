/*
 * Drives a scheduler by hand with fixed time steps and checks when its two kinds of callback run.
 * Timers belong to a target pointer and a string key and have an interval, a repeat count and a
 * delay; update callbacks have a priority and run before the timers of the same tick. Several
 * tests change the schedule from inside a running callback, to pin down what takes effect at once
 * and what waits for the next tick.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scheduler/Scheduler.h"

namespace {

using namespace kv;

struct Target : Ref {
    // The counter is optional; with nullptr the destructor counts nothing.
    explicit Target(int* deaths = nullptr) : deaths_(deaths) {}
    ~Target() override {
        if (deaths_) ++*deaths_;
    }
    int* deaths_;
};

void tick(Scheduler& s, int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) s.update(dt);
}

struct TimerCase {
    const char* name;
    float interval;
    // Counts the firings after the first, so 2 gives three in all and 0 gives one.
    unsigned repeat;
    float delay;
    float dt;
    int ticks;
    int expectedFirings;
};

class TimerTableTest : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TimerTableTest, FiresTheExpectedNumberOfTimes) {
    const TimerCase& c = GetParam();
    Scheduler s;
    int fired = 0;
    int key = 0;
    s.schedule([&](float) { ++fired; }, &key, "t", c.interval, c.repeat, c.delay);
    tick(s, c.ticks, c.dt);
    EXPECT_EQ(fired, c.expectedFirings) << c.name;
}

// An interval of 0 means every tick. A single step of 0.35 s holds three whole intervals of 0.1 s,
// so one tick fires three times. With a delay, the first firing comes when the delay ends: eight
// ticks of 0.25 s reach 2.0 s and fire at 1.0, 1.5 and 2.0.
INSTANTIATE_TEST_SUITE_P(
    Timers, TimerTableTest,
    ::testing::Values(
        TimerCase{"every frame", 0, kRepeatForever, 0, 1 / 60.f, 10, 10},
        TimerCase{"1 s interval after 60 frames of 1/60", 1.0f, kRepeatForever, 0, 1 / 60.f, 60, 1},
        TimerCase{"1 s interval after 59 frames", 1.0f, kRepeatForever, 0, 1 / 60.f, 59, 0},
        TimerCase{"0.1 s interval catches up in a long frame", 0.1f, kRepeatForever, 0, 0.35f, 1,
                  3},
        TimerCase{"repeat 2 fires three times", 0.1f, 2, 0, 0.1f, 10, 3},
        TimerCase{"delay then interval", 0.5f, kRepeatForever, 1.0f, 0.25f, 4, 1},
        TimerCase{"delay then two intervals", 0.5f, kRepeatForever, 1.0f, 0.25f, 8, 3},
        TimerCase{"one shot after delay", 0, 0, 0.5f, 0.1f, 20, 1},
        TimerCase{"one shot without delay waits a tick", 0, 0, 0, 0.1f, 3, 1}));

TEST(SchedulerTest, UpdatesRunByPriorityThenArrival) {
    Scheduler s;
    std::vector<std::string> order;
    // Never read or set: only the addresses serve, as target identities.
    int a, b, c, d;
    s.scheduleUpdate(&a, 0, false, [&](float) { order.push_back("a0"); });
    s.scheduleUpdate(&b, -5, false, [&](float) { order.push_back("b-5"); });
    s.scheduleUpdate(&c, 3, false, [&](float) { order.push_back("c3"); });
    s.scheduleUpdate(&d, 0, false, [&](float) { order.push_back("d0"); });
    // Registered for a, whose update has priority 0, yet it runs after c's update with priority 3,
    // because updates as a group come first.
    s.schedule([&](float) { order.push_back("timer"); }, &a, "t", 0);
    tick(s, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"b-5", "a0", "d0", "c3", "timer"}));
}

TEST(SchedulerTest, UnschedulingInsideACallbackIsSafeAndImmediate) {
    Scheduler s;
    std::vector<std::string> order;
    int a, b, c;
    // a removes itself and b (later in the same tick); b must not run.
    s.schedule(
        [&](float) {
            order.push_back("a");
            s.unschedule("a", &a);
            s.unschedule("b", &b);
        },
        &a, "a", 0);
    s.schedule([&](float) { order.push_back("b"); }, &b, "b", 0);
    s.schedule(
        [&](float) {
            order.push_back("c");
            s.unscheduleAllForTarget(&c);
        },
        &c, "c", 0);
    // The first tick yields a and c; the two further ticks show that nothing removed during it
    // comes back.
    tick(s, 3);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(s.timerCount(), 0u);
}

TEST(SchedulerTest, SchedulingInsideACallbackStartsOnTheNextTick) {
    Scheduler s;
    std::vector<std::string> order;
    int a, b;
    s.schedule(
        [&](float) {
            order.push_back("a");
            if (!s.isScheduled("b", &b))
                s.schedule([&](float) { order.push_back("b"); }, &b, "b", 0);
            // Rescheduling the running key replaces it; the new one waits for the next tick.
            s.schedule([&](float) { order.push_back("a2"); }, &a, "a", 0);
        },
        &a, "a", 0);
    s.scheduleUpdate(&b, 0, false, [&](float) {
        order.push_back("upd");
        s.scheduleUpdate(&a, -1, false, [&](float) { order.push_back("upd-a"); });
    });
    tick(s, 2);
    // Tick one gives "upd" and "a". Tick two starts with "upd-a", whose priority -1 comes before
    // 0, then "upd", then the timers in the order they were added: b before the replacement a2.
    EXPECT_EQ(order, (std::vector<std::string>{"upd", "a", "upd-a", "upd", "b", "a2"}));
}

TEST(SchedulerTest, OneShotMayRescheduleItsOwnKey) {
    Scheduler s;
    int key = 0, fired = 0;
    // The function captures itself by reference and passes itself on, so it must outlive the ticks
    // below. The third call makes fired 3 and schedules nothing, which leaves the key free.
    std::function<void(float)> again = [&](float) {
        if (++fired < 3) s.scheduleOnce(again, &key, "again", 0.1f);
    };
    s.scheduleOnce(again, &key, "again", 0.1f);
    tick(s, 10, 0.1f);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(s.isScheduled("again", &key));
}

TEST(SchedulerTest, PausedTargetsKeepTheirTimersAndNewOnesJoinPaused) {
    Scheduler s;
    int a, b, firedA = 0, firedB = 0, updates = 0;
    s.schedule([&](float) { ++firedA; }, &a, "t", 0);
    s.scheduleUpdate(&a, 0, false, [&](float) { ++updates; });
    s.schedule([&](float) { ++firedB; }, &b, "t", 0);
    s.pauseTarget(&a);
    tick(s, 3);
    EXPECT_EQ(firedA, 0);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(firedB, 3);
    int late = 0;
    // The pause belongs to the target, not to single timers, so a timer added now waits as well.
    // After the resume each callback runs twice in two ticks: the paused ticks are not made up.
    s.schedule([&](float) { ++late; }, &a, "late", 0);
    tick(s, 1);
    EXPECT_EQ(late, 0);
    EXPECT_TRUE(s.isTargetPaused(&a));
    s.resumeTarget(&a);
    tick(s, 2);
    EXPECT_EQ(firedA, 2);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(late, 2);
}

TEST(SchedulerTest, TimeScaleStretchesTimers) {
    Scheduler s;
    int key = 0, fired = 0;
    float seen = 0;
    s.schedule(
        [&](float dt) {
            ++fired;
            seen = dt;
        },
        &key, "t", 1.0f);
    s.setTimeScale(0.5f);
    // At half speed 119 frames amount to about 0.99 s, just short of the interval, and the 120th
    // completes it. The callback receives the scaled time since its last firing, 1.0, not the
    // frame's step. At double speed 30 frames are enough.
    tick(s, 119, 1 / 60.f);
    EXPECT_EQ(fired, 0);
    tick(s, 1, 1 / 60.f);
    EXPECT_EQ(fired, 1);
    EXPECT_FLOAT_EQ(seen, 1.0f);
    s.setTimeScale(2.0f);
    tick(s, 30, 1 / 60.f);
    EXPECT_EQ(fired, 2);
}

TEST(SchedulerTest, RefTargetsSurviveTheirOwnCallback) {
    Scheduler s;
    int deaths = 0;
    auto* t = new Target(&deaths);
    bool alive = false;
    s.schedule(
        [&](float) {
            s.unscheduleAllForTarget(t);
            t->release();  // the last outside reference
            // Read straight after release(): a count still at 0 shows that the scheduler holds a
            // reference of its own while the callback runs. The target dies once that one is
            // dropped, so deaths is 1 after the ticks.
            alive = deaths == 0;
        },
        t, "die", 0);
    tick(s, 2);
    EXPECT_TRUE(alive) << "kept alive until the callback returned";
    EXPECT_EQ(deaths, 1);
}

TEST(SchedulerTest, UnscheduleAllForgetsPauseState) {
    Scheduler s;
    int key = 0, fired = 0;
    s.pauseTarget(&key);
    // Must also clear the pause set for an address without timers. Otherwise a later object at the
    // same address would start out paused.
    s.unscheduleAllForTarget(&key);
    s.schedule([&](float) { ++fired; }, &key, "t", 0);
    tick(s, 1);
    EXPECT_EQ(fired, 1);
    s.unscheduleAll();
    tick(s, 1);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(s.timerCount(), 0u);
    EXPECT_EQ(s.updateCount(), 0u);
}

}  // namespace
