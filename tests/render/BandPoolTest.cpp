// The render bands' worker pool: who takes part in a run, and that closing waits for them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "engine/render/cpu/BandPool.h"

namespace {

using namespace std::chrono_literals;

TEST(BandPoolTest, WorkersJoinOpenRunsOnceAndAreOutWhenCloseReturns) {
    kv::cpu::BandPool pool(4);
    ASSERT_EQ(pool.threads(), 4);
    int everyoneRuns = 0;
    for (int run = 0; run < 400; ++run) {
        std::atomic<bool> open{true};
        std::atomic<int> calls{0}, inside{0}, late{0};
        const bool slow = run % 4 == 1;
        std::function<void(int)> fn = [&](int) {
            if (!open.load()) ++late;
            ++inside;
            ++calls;
            if (slow) std::this_thread::sleep_for(200us);  // still inside when close() starts
            --inside;
        };
        pool.open(fn);
        if (run % 2 == 0) {
            // Give every worker the time to come in.
            auto until = std::chrono::steady_clock::now() + 2s;
            while (calls.load() < 3 && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
        }
        pool.close();
        open = false;
        EXPECT_EQ(inside.load(), 0) << "run " << run;
        EXPECT_LE(calls.load(), 3) << "run " << run;
        EXPECT_EQ(late.load(), 0) << "run " << run;
        everyoneRuns += calls.load() == 3;
    }
    EXPECT_GE(everyoneRuns, 200);  // the runs that waited saw all three workers
}

// A worker out of work leaves the run; a kick calls it back while the run is open.
TEST(BandPoolTest, KickedWorkersComeBackIntoTheOpenRun) {
    kv::cpu::BandPool pool(4);
    std::atomic<int> calls{0};
    std::function<void(int)> fn = [&](int) { ++calls; };
    auto waitFor = [&](int n) {
        auto until = std::chrono::steady_clock::now() + 5s;
        while (calls.load() < n && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(100us);
        return calls.load();
    };
    pool.open(fn);
    EXPECT_EQ(waitFor(3), 3);
    std::this_thread::sleep_for(2ms);  // long enough for all of them to fall asleep
    EXPECT_EQ(calls.load(), 3);        // no kick, no second call
    pool.kick();
    EXPECT_EQ(waitFor(6), 6);
    pool.close();
    pool.kick();  // a closed run takes nobody in
    std::this_thread::sleep_for(2ms);
    EXPECT_EQ(calls.load(), 6);
}

}  // namespace
