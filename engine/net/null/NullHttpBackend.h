#pragma once

#include "engine/net/HttpBackend.h"

namespace kv {

// A backend for builds and tools without a network: every transfer fails at once as a
// connection failure, so callers take their ordinary error path.
class NullHttpBackend : public HttpBackend {
public:
    void submit(uint64_t id, HttpTransfer transfer, const Sink& sink) override;
    void stop() override {}
};

}  // namespace kv
