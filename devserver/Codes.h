#pragma once

namespace kvdev {

// The "code" of every game answer. The client treats 2 and 4 itself (server reset, relogin);
// every other non-zero code goes to its error prompt with "desc" and the answer is still handed
// to the requester. Handlers may answer any other code of their own (7 and up).
enum Code : int {
    kOk = 0,
    kBadRequest = 1,      // malformed body, a field missing or not a number, args not an object
    kServerReset = 2,     // maintenance: the client shows the reset notice and nothing else
    kUnknownAction = 3,   // no handler for this act/mod
    kSessionInvalid = 4,  // bad signature, stale stime, no session or wrong auth key: relogin
    kHandlerFailed = 5,   // the handler produced no answer object
};

// Short name for log lines ("ok", "bad-request", ...; "handler" for codes of handlers).
const char* codeName(int code);

}  // namespace kvdev
