/*
 * Hands transfers from the submitting thread to one worker through jobs_, and lets that worker
 * create, drive and destroy the curl handles. Sinks are called on the worker without the lock
 * held. The first submit() starts the worker, stop() joins it, and a later submit() starts a new
 * one.
 */
#include "engine/net/curl/CurlMultiBackend.h"

#include <memory>
#include <unordered_map>

#include "engine/net/curl/CurlEasy.h"

namespace kv::curl {

namespace {

// Upper bound of one poll; curl shortens it to its own next time-out.
constexpr int kPollMs = 1000;

struct Active {
    uint64_t id;
    std::unique_ptr<CurlEasy> easy;
    HttpBackend::Sink sink;
};

}  // namespace

CurlMultiBackend::CurlMultiBackend(long maxPerHost) : maxPerHost_(maxPerHost) {}

CurlMultiBackend::~CurlMultiBackend() {
    stop();
}

void CurlMultiBackend::submit(uint64_t id, HttpTransfer transfer, const Sink& sink) {
    if (!worker_.joinable()) startWorker();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back({id, std::move(transfer), sink});
    }
    // curl remembers a wake-up sent before the poll begins, so a job queued just then does not
    // wait out kPollMs.
    curl_multi_wakeup(multi_);
}

void CurlMultiBackend::startWorker() {
    ensureGlobalInit();
    multi_ = curl_multi_init();
    if (maxPerHost_ > 0) curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, maxPerHost_);
    // Needs no lock, because no worker is running yet.
    stopping_ = false;
    worker_ = std::thread([this] { run(); });
}

void CurlMultiBackend::stop() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    curl_multi_wakeup(multi_);
    // The join must come before the cleanup, since run() still removes its handles from multi_ on
    // the way out. For the same reason a sink must not call stop(): the worker would be joining
    // itself.
    worker_.join();
    curl_multi_cleanup(multi_);
    multi_ = nullptr;
}

void CurlMultiBackend::run() {
    std::unordered_map<CURL*, Active> active;
    for (;;) {
        std::vector<Job> jobs;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) break;
            // Taking the whole list at once keeps the lock short, so submit() never waits for curl
            // set-up.
            jobs.swap(jobs_);
        }
        for (Job& job : jobs) {
            HttpResponse failure;
            std::unique_ptr<CurlEasy> easy = CurlEasy::create(std::move(job.transfer), &failure);
            if (easy && curl_multi_add_handle(multi_, easy->handle()) != CURLM_OK) {
                failure.error = HttpError::Transfer;
                failure.errorText = "cannot start the transfer";
                easy.reset();
            }
            if (!easy) {
                job.sink(job.id, std::move(failure));
                continue;
            }
            // Read before `easy` is moved into the map; finished transfers are looked up by this
            // pointer.
            CURL* handle = easy->handle();
            active.emplace(handle, Active{job.id, std::move(easy), std::move(job.sink)});
        }

        int running = 0;
        curl_multi_perform(multi_, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = active.find(msg->easy_handle);
            if (it == active.end()) continue;
            CURLcode code = msg->data.result;  // read before the handle is removed
            curl_multi_remove_handle(multi_, msg->easy_handle);
            // Taken out of the map but kept alive through finish(), which still queries the
            // handle; it is freed at the end of this pass.
            Active done = std::move(it->second);
            active.erase(it);
            done.sink(done.id, done.easy->finish(code));
        }
        curl_multi_poll(multi_, nullptr, 0, kPollMs, nullptr);
    }
    // Cancelled: unfinished transfers end without a report.
    for (auto& [handle, a] : active) curl_multi_remove_handle(multi_, handle);
}

}  // namespace kv::curl
