#pragma once

#include <cstdint>
#include <string>

#include "devserver/FormData.h"
#include "engine/json/JsonDocument.h"

namespace kvdev {

// One game request as the client posts it: seq, uid, openid, act, auth_key, auth_time, mod,
// args (JSON text of an object), sig and stime.
struct Request {
    int seq = 0;
    int uid = 0;
    std::string openid;
    std::string act;
    std::string mod;
    std::string authKey;
    uint64_t authTime = 0;
    std::string argsText;
    kv::JsonDocument args;  // always an object once parsed
    std::string sig;
    int64_t stime = 0;
};

struct RequestError {
    int code = 0;
    std::string desc;  // safe to send back and to log: names fields, never their values
};

// Reads every field from a decoded form. Numbers must be plain decimal that fits the type;
// args must be a JSON object. False with the code and reason otherwise.
bool parseRequest(const Form& form, Request& out, RequestError& error);

// Strict decimal readers (optional '-' for the signed ones, no spaces, no '+').
bool parseInt64(const std::string& text, int64_t& out);
bool parseUint64(const std::string& text, uint64_t& out);

}  // namespace kvdev
