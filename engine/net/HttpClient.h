#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/net/HttpBackend.h"
#include "engine/net/HttpRequest.h"

namespace kv {

// Asynchronous HTTP: transfers run off the main thread (by default on one curl worker thread);
// answers are queued as they complete and delivered on the main thread, in completion order,
// by deliverAnswers(). The engine's instance calls it from a Director frame listener, before
// the scheduler ticks, so its callers never deliver by hand; while the animation is stopped
// (app in the background) answers wait.
//
// All methods are for the main thread. A request's target and callback never leave it: the
// target is retained from send() until its callback has returned. Cancelled requests (shutdown)
// are never called back; their targets are released by shutdown().
class HttpClient {
public:
    // The engine's client, created on first use; shut down at exit.
    static HttpClient& instance();

    // Default backend: CurlMultiBackend.
    HttpClient();
    explicit HttpClient(std::unique_ptr<HttpBackend> backend);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Delivers answers from a Director frame listener from now on (the engine's instance does
    // this itself). The listener comes back on the next send() if Director::reset dropped it.
    void deliverEveryFrame();

    // Starts the exchange; returns its id (ids start at 1). Never calls back before returning.
    // A request without its own body cap or deadline gets the deployment's
    // (httpDefaultMaxBodyBytes, httpDefaultDeadline).
    uint64_t send(HttpRequest request);
    // Calls back every answer queued when the call began; returns how many were delivered.
    // A nested call from inside a callback does nothing.
    size_t deliverAnswers();
    // Blocks until an answer is queued or `timeout` passes (tools and tests; the frame loop
    // never waits). True when an answer is waiting.
    bool waitForAnswers(std::chrono::milliseconds timeout);
    // Cancels everything pending and stops the worker; a later send() starts it again.
    void shutdown();
    // Requests sent and not yet delivered or cancelled.
    size_t pendingCount() const { return pending_.size(); }

private:
    struct FrameHook;
    void onComplete(uint64_t id, HttpResponse response);
    void hookFrame();
    void unhookFrame();

    std::unique_ptr<HttpBackend> backend_;
    HttpBackend::Sink sink_;
    uint64_t nextId_ = 1;
    std::unordered_map<uint64_t, HttpRequest> pending_;  // main thread only
    bool delivering_ = false;
    bool everyFrame_ = false;
    int frameListener_ = 0;
    std::weak_ptr<FrameHook> frameHook_;  // expires when the director drops the listener

    struct Answer {
        uint64_t id;
        HttpResponse response;
    };
    std::mutex mutex_;  // guards answers_
    std::condition_variable answered_;
    std::deque<Answer> answers_;
};

}  // namespace kv
