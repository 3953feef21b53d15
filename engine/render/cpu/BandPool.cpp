#include "engine/render/cpu/BandPool.h"

#include <chrono>

namespace kv::cpu {

namespace {

// How long a worker spins for the next run before it sleeps (runs are announced ahead of the
// work, so a short wait is enough), and how long the caller spins for the workers to leave
// (about what waking a sleeping thread costs; a worker held up on a busy machine is slept on).
constexpr std::chrono::microseconds kWorkerSpin(5), kCloseSpin(20);

template <class Done>
bool spinUntil(Done done, std::chrono::microseconds spin) {
    const auto until = std::chrono::steady_clock::now() + spin;
    for (int n = 1;; ++n) {
        if (done()) return true;
        BandPool::relax();
        if (n % 16 == 0 && std::chrono::steady_clock::now() > until) return done();
    }
}

}  // namespace

void BandPool::relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

BandPool::BandPool(int threads) {
    for (int i = 0; i + 1 < threads; ++i) workers_.emplace_back([this, i] { work(i); });
}

BandPool::~BandPool() {
    close();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_.store(true);
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
}

bool BandPool::runWaiting(uint64_t seenRun, uint32_t seenKick) const {
    uint64_t s = state_.load();
    return (s & 1) && (s != seenRun || kicks_.load() != seenKick);
}

void BandPool::work(int worker) {
    uint64_t seenRun = 0;  // the last run this worker entered, and the kicks it had seen then
    uint32_t seenKick = 0;
    for (;;) {
        auto ready = [&] {
            return stop_.load(std::memory_order_relaxed) || runWaiting(seenRun, seenKick);
        };
        if (!spinUntil(ready, kWorkerSpin)) {
            std::unique_lock<std::mutex> lock(mutex_);
            ++sleepers_;
            wake_.wait(lock, ready);
            --sleepers_;
        }
        if (stop_.load()) return;
        // Entering and closing are ordered (sequentially consistent): either close() sees this
        // worker inside and waits for it, or the worker sees the run closed and stays out.
        inside_.fetch_add(1);
        uint32_t kick = kicks_.load();
        uint64_t s = state_.load();
        if ((s & 1) && (s != seenRun || kick != seenKick)) {
            seenRun = s;
            seenKick = kick;
            (*fn_)(worker);
        }
        if (inside_.fetch_sub(1) == 1) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (closing_) left_.notify_one();
        }
    }
}

void BandPool::open(const std::function<void(int)>& fn) {
    close();
    if (workers_.empty()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        fn_ = &fn;
        state_.store(state_.load(std::memory_order_relaxed) + 1);
    }
    if (sleepers_.load() > 0) wake_.notify_all();
}

void BandPool::kick() {
    kicks_.fetch_add(1);
    // A worker going to sleep counts itself before it looks at the kicks (both sequentially
    // consistent), so either it sees this kick or this sees it.
    if (sleepers_.load() > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        wake_.notify_all();
    }
}

void BandPool::close() {
    uint64_t s = state_.load(std::memory_order_relaxed);
    if (!(s & 1)) return;
    state_.store(s + 1);
    auto empty = [&] { return inside_.load() == 0; };
    if (!spinUntil(empty, kCloseSpin)) {
        std::unique_lock<std::mutex> lock(mutex_);
        closing_ = true;
        left_.wait(lock, empty);
        closing_ = false;
    }
    fn_ = nullptr;
}

}  // namespace kv::cpu
