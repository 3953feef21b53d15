#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/HttpBackend.h"

namespace kv::test {

// A backend without a network: it records what was submitted and answers only when told, on
// the calling thread. Lets game code be tested against scripted server answers.
class RecordingHttpBackend : public HttpBackend {
public:
    struct Submitted {
        uint64_t id;
        HttpTransfer transfer;
    };

    void submit(uint64_t id, HttpTransfer transfer, const Sink& sink) override {
        sink_ = sink;
        open_.push_back({id, std::move(transfer)});
    }
    void stop() override { open_.clear(); }

    // Transfers submitted and not yet answered, oldest first.
    const std::vector<Submitted>& open() const { return open_; }

    // Answers the open transfer `id` (false when there is none).
    bool complete(uint64_t id, HttpResponse response) {
        auto it = std::find_if(open_.begin(), open_.end(),
                               [id](const Submitted& s) { return s.id == id; });
        if (it == open_.end()) return false;
        open_.erase(it);
        sink_(id, std::move(response));
        return true;
    }

    // Answers the oldest open transfer with a 200 and `body`.
    bool completeOldest(std::string body) {
        if (open_.empty()) return false;
        HttpResponse r;
        r.succeeded = true;
        r.statusCode = 200;
        r.body = std::move(body);
        return complete(open_.front().id, std::move(r));
    }

private:
    std::vector<Submitted> open_;
    Sink sink_;
};

}  // namespace kv::test
