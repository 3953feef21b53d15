#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/net/HttpRequest.h"

namespace kv {

// What a backend needs to perform one exchange: the request without its target and callback,
// which never leave the main thread.
struct HttpTransfer {
    std::string url;
    HttpMethod method = HttpMethod::Get;
    std::string body;
    std::vector<std::string> headers;
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::seconds stallTimeout{30};      // 0: no stall check
    std::chrono::milliseconds totalTimeout{0};  // 0: none (blocking transfers set one)
    uint64_t maxBytes = 0;                      // body cap (0: none); past it: TooLarge
};

// Performs transfers for HttpClient. `submit` and `stop` are called on the main thread; the
// backend reports each finished transfer once through the sink, from any thread. The response's
// `request` member is filled in by the client.
class HttpBackend {
public:
    using Sink = std::function<void(uint64_t id, HttpResponse response)>;

    virtual ~HttpBackend() = default;
    virtual void submit(uint64_t id, HttpTransfer transfer, const Sink& sink) = 0;
    // Cancels every unfinished transfer; the sink is not called after this returns.
    virtual void stop() = 0;
};

}  // namespace kv
