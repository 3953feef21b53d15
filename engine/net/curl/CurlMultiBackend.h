#pragma once

#include <curl/curl.h>

#include <mutex>
#include <thread>
#include <vector>

#include "engine/net/HttpBackend.h"

namespace kv::curl {

// Runs every transfer on one worker thread around a curl multi handle. The worker sleeps in
// curl_multi_poll and is woken by curl_multi_wakeup when work arrives or on stop.
class CurlMultiBackend : public HttpBackend {
public:
    // `maxPerHost` caps parallel connections to one host (0: no cap); further transfers queue
    // inside curl and reuse the connections as they free up.
    explicit CurlMultiBackend(long maxPerHost = 8);
    ~CurlMultiBackend() override;

    void submit(uint64_t id, HttpTransfer transfer, const Sink& sink) override;
    void stop() override;

private:
    struct Job {
        uint64_t id;
        HttpTransfer transfer;
        Sink sink;
    };

    void startWorker();
    void run();

    const long maxPerHost_;
    CURLM* multi_ = nullptr;
    std::thread worker_;
    std::mutex mutex_;  // guards jobs_ and stopping_
    std::vector<Job> jobs_;
    bool stopping_ = false;
};

}  // namespace kv::curl
