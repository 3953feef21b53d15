/*
 * Maps an answer code to a fixed word for log lines; a value outside the enum, such as 7, gives
 * "handler", so the result is never null.
 */
#include "devserver/Codes.h"

namespace kvdev {

const char* codeName(int code) {
    switch (code) {
        case kOk:
            return "ok";
        case kBadRequest:
            return "bad-request";
        case kServerReset:
            return "server-reset";
        case kUnknownAction:
            return "unknown-action";
        case kSessionInvalid:
            return "session-invalid";
        case kHandlerFailed:
            return "handler-failed";
        default:
            return "handler";
    }
}

}  // namespace kvdev
