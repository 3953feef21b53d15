/*
 * Turns transport errors into short fixed names and supplies the limits for exchanges that set
 * none. Both limits are read from DeploySettings on each call, so a changed setting applies from
 * the next call on.
 */
#include "engine/net/HttpRequest.h"

#include "engine/config/DeploySettings.h"

namespace kv {

const char* httpErrorName(HttpError error) {
    switch (error) {
        case HttpError::None:
            return "none";
        case HttpError::Status:
            return "status";
        case HttpError::Connect:
            return "connect";
        case HttpError::ConnectTimeout:
            return "connect-timeout";
        case HttpError::Stalled:
            return "stalled";
        case HttpError::Timeout:
            return "timeout";
        case HttpError::Tls:
            return "tls";
        case HttpError::Invalid:
            return "invalid";
        case HttpError::TooLarge:
            return "too-large";
        case HttpError::Cancelled:
            return "cancelled";
        case HttpError::File:
            return "file";
        case HttpError::Transfer:
            return "transfer";
    }
    // Reached only when the value matches no enumerator, for instance after a cast from an
    // integer.
    return "unknown";
}

uint64_t httpDefaultMaxBodyBytes() {
    int n = DeploySettings::instance().getInt(DeploySettings::kHttpMaxBodyBytes);
    // A zero or negative setting gives 16 << 20 = 16777216 bytes, so the result is never 0, which
    // CurlEasy takes as no cap.
    return n > 0 ? static_cast<uint64_t>(n) : uint64_t(16) << 20;
}

std::chrono::milliseconds httpDefaultDeadline() {
    int s = DeploySettings::instance().getInt(DeploySettings::kRequestDeadlineSeconds);
    return std::chrono::seconds(s > 0 ? s : 30);
}

}  // namespace kv
