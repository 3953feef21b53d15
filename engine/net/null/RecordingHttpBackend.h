#pragma once

#include <cstdint>
#include <vector>

#include "engine/net/HttpBackend.h"

namespace kv {

// A backend without a network: it records what was submitted and answers only when told, on
// the calling thread. Lets game code be tested against scripted server answers.
class RecordingHttpBackend : public HttpBackend {
public:
    struct Submitted {
        uint64_t id;
        HttpTransfer transfer;
    };

    void submit(uint64_t id, HttpTransfer transfer, const Sink& sink) override;
    void stop() override;

    // Transfers submitted and not yet answered, oldest first.
    const std::vector<Submitted>& open() const { return open_; }
    // Answers the open transfer `id` (false when there is none).
    bool complete(uint64_t id, HttpResponse response);
    // Answers the oldest open transfer with a 200 and `body`.
    bool completeOldest(std::string body);

private:
    std::vector<Submitted> open_;
    Sink sink_;
};

}  // namespace kv
