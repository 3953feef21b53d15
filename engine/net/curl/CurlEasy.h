#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/net/HttpBackend.h"

namespace kv::curl {

// Makes sure curl_global_init ran once, before any handle exists.
void ensureGlobalInit();

// One easy handle set up for a transfer, with the buffers it writes into: the only curl set-up
// of the engine, for the asynchronous client and the blocking transfers alike. The handle keeps
// pointers into this object, so it stays where it was created.
class CurlEasy {
public:
    using Progress = std::function<void(uint64_t received, uint64_t expected)>;

    // Null (with `out` filled as an Invalid failure) when the transfer cannot be set up.
    static std::unique_ptr<CurlEasy> create(HttpTransfer transfer, HttpResponse* out);
    ~CurlEasy();
    CurlEasy(const CurlEasy&) = delete;
    CurlEasy& operator=(const CurlEasy&) = delete;

    // Optional, before the transfer starts: the body goes to `fd` (not closed here) instead of
    // memory; the transfer ends as Cancelled once `cancel` is set; `progress` hears each move.
    void setFileSink(int fd) { fd_ = fd; }
    void setCancel(const std::atomic<bool>* cancel) { cancel_ = cancel; }
    void setProgress(Progress progress) { progress_ = std::move(progress); }

    CURL* handle() const { return easy_; }
    // Turns the finished transfer into a response; the received body is moved out.
    HttpResponse finish(CURLcode code);

private:
    CurlEasy() = default;
    bool setup(HttpResponse* out);
    static size_t onWrite(char* data, size_t size, size_t count, void* self);
    static int onProgress(void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                          curl_off_t ulnow);

    HttpTransfer transfer_;
    CURL* easy_ = nullptr;
    curl_slist* headers_ = nullptr;
    std::string received_;
    uint64_t receivedBytes_ = 0;
    bool reserved_ = false;
    int fd_ = -1;
    const std::atomic<bool>* cancel_ = nullptr;
    Progress progress_;

    // The stall watch: curl's own low-speed check averages over several seconds, so a transfer
    // that stops after a burst would live on well past the stall time-out.
    curl_off_t moved_ = -1;
    std::chrono::steady_clock::time_point lastMove_;
    bool stalled_ = false;
    bool cancelled_ = false;
    bool tooLarge_ = false;
    int fileErrno_ = 0;  // set when writing the file sink failed
    char errorBuffer_[CURL_ERROR_SIZE] = {};
};

}  // namespace kv::curl
