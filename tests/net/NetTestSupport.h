#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/HttpClient.h"

namespace kv::test {

// What a callback saw, without keeping the request (and its target) alive.
struct Seen {
    bool succeeded;
    long status;
    std::string body;
    HttpError error;
    std::string errorText;
    std::string tag;
    bool onMainThread;
};

// Sends requests through a client and records every answer it delivers.
class AnswerLog {
public:
    explicit AnswerLog(HttpClient& client) : client_(client) {}

    uint64_t send(HttpRequest request) {
        request.callback = [this](const HttpResponse& r) {
            seen.push_back({r.succeeded, r.statusCode, r.body, r.error, r.errorText, r.request.tag,
                            std::this_thread::get_id() == mainThread_});
        };
        return client_.send(std::move(request));
    }
    uint64_t get(const std::string& url, const std::string& tag = "") {
        HttpRequest request;
        request.url = url;
        request.tag = tag;
        return send(std::move(request));
    }

    // Delivers answers as a frame loop would until `count` were seen or a generous safety
    // limit passes (a hang shows up as a failed count, not a stuck suite).
    void pumpUntil(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (seen.size() < count && std::chrono::steady_clock::now() < end) {
            client_.waitForAnswers(std::chrono::milliseconds(20));
            client_.deliverAnswers();
        }
    }

    std::vector<Seen> seen;

private:
    HttpClient& client_;
    std::thread::id mainThread_ = std::this_thread::get_id();
};

}  // namespace kv::test
