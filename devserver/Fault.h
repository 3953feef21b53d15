#pragma once

#include <string>

namespace kvdev {

// A fault the server plays on the next matching exchange, then forgets. Several fields can
// combine (a delay and then a closed connection, say).
struct Fault {
    enum class On { Game, Feedback };
    On on = On::Game;
    std::string act;  // empty: any act (game requests only)
    std::string mod;  // empty: any mod

    int code = 0;  // non-zero: answer this code (and desc) without the handler
    std::string desc;
    bool badResp = false;         // a "resp" member that is not valid base64 + zlib
    int delayMs = 0;              // wait this long before answering
    int httpStatus = 0;           // non-zero: a bare HTTP error with this status (e.g. 500)
    bool closeMidAnswer = false;  // send the headers and half the body, then close
};

}  // namespace kvdev

namespace kvdev {

// "code 7, delay 300 ms, ..." for log lines.
std::string describeFault(const Fault& fault);

}  // namespace kvdev
