#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace kv {

struct HttpResponse;

enum class HttpMethod { Get, Post };

// What went wrong with an exchange; `None` only when the response succeeded.
enum class HttpError {
    None,
    Status,          // the server answered, but not with a 2xx status
    Connect,         // refused, unreachable or unresolvable
    ConnectTimeout,  // no connection (TCP and TLS) within the connect time-out
    Stalled,         // connected, then no data moved for the stall time-out
    Timeout,         // the exchange's total deadline ran out
    Tls,             // TLS handshake failed or the peer's certificate did not verify
    Invalid,         // the request itself was malformed (bad URL, CR/LF in a header)
    TooLarge,        // the body went past the transfer's byte cap
    Cancelled,       // the caller's cancel flag was set
    File,            // the body could not be written to its file
    Transfer,        // any other transport failure (TLS, reset, short read, ...)
};

// One exchange. A POST sends `body` as application/x-www-form-urlencoded unless a
// "Content-Type:" header says otherwise; build it with buildFormBody so every value is encoded.
struct HttpRequest {
    std::string url;
    HttpMethod method = HttpMethod::Get;
    std::string body;
    std::vector<std::string> headers;  // "Name: value"
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::seconds stallTimeout{30};      // no byte moved for this long ends the transfer
    std::chrono::milliseconds totalTimeout{0};  // the whole exchange; 0: the deployment's deadline
    uint64_t maxBytes = 0;                      // answer body cap; 0: the deployment's cap
    std::string tag;                            // free text for the caller
    RefPtr<Ref> target;                         // kept alive until the answer has been delivered
    std::function<void(const HttpResponse&)> callback;
};

struct HttpResponse {
    bool succeeded = false;  // transport completed and the status is 2xx
    long statusCode = 0;     // 0 when no status line arrived
    std::string body;        // raw bytes, whatever arrived (also for non-2xx answers)
    HttpError error = HttpError::None;
    std::string errorText;  // human-readable cause; empty on success
    HttpRequest request;    // the request this answers (empty for blocking transfers' target)
};

const char* httpErrorName(HttpError error);

// The deployment's limits for exchanges that set none of their own: the answer body cap and the
// total deadline (DeploySettings kHttpMaxBodyBytes and kRequestDeadlineSeconds).
uint64_t httpDefaultMaxBodyBytes();
std::chrono::milliseconds httpDefaultDeadline();

}  // namespace kv
