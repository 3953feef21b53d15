#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kv::cpu {

// A few long-lived worker threads that share out numbered pieces of work (row bands of a frame);
// the calling thread works too. One run at a time, from one thread.
class BandPool {
public:
    // `threads` counts the caller: 1 means no workers.
    explicit BandPool(int threads);
    ~BandPool();
    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;

    int threads() const { return int(workers_.size()) + 1; }
    // Calls fn(i) for every i in [0, count) and returns when all calls have returned.
    void run(int count, const std::function<void(int)>& fn);

private:
    void work();
    void drain();

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* fn_ = nullptr;
    int count_ = 0;
    std::atomic<int> next_{0};
    size_t finished_ = 0;  // workers through the current run
    uint64_t generation_ = 0;
    bool stop_ = false;
};

}  // namespace kv::cpu
