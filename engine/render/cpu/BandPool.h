#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kv::cpu {

// A few long-lived worker threads that join the caller on one piece of work at a time (the row
// bands of a frame). The caller opens a run, goes on with its own work and closes the run when
// it needs the result: workers that reach the run before it closes call its function; one that
// arrives later (asleep, or pre-empted on a busy machine) is not waited for. A worker calls the
// function once per run, and again after each kick() that came since it last entered (so a
// function can return when it runs out of work instead of waiting inside the run). Outside runs
// workers spin a little before they sleep. One run at a time, from one thread.
class BandPool {
public:
    // `threads` counts the caller: 1 means no workers.
    explicit BandPool(int threads);
    ~BandPool();
    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;

    int threads() const { return int(workers_.size()) + 1; }
    // Opens a run: each worker that gets to it calls fn(worker), worker in [0, threads() - 1)
    // (the same thread has the same number from run to run). `fn` must live until close().
    void open(const std::function<void(int)>& fn);
    // Calls the workers that left the open run back into it (cheap when none is waiting).
    void kick();
    // Closes the run: no worker enters any more; returns once those inside have returned.
    void close();
    // Busy-wait hint for spin loops.
    static void relax();

private:
    void work(int worker);
    bool runWaiting(uint64_t seenRun, uint32_t seenKick) const;

    std::vector<std::thread> workers_;
    // The run's state: its number times two, plus one while it is open.
    std::atomic<uint64_t> state_{0};
    std::atomic<uint32_t> kicks_{0};
    const std::function<void(int)>* fn_ = nullptr;
    std::atomic<int> inside_{0};  // workers between entering and leaving a run
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable wake_, left_;
    std::atomic<int> sleepers_{0};  // workers waiting on wake_ (changed under mutex_)
    bool closing_ = false;          // the caller waits on left_ (under mutex_)
};

}  // namespace kv::cpu
