#include "engine/net/HttpRequest.h"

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
    return "unknown";
}

}  // namespace kv
