#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "devserver/Request.h"

namespace kvdev {

// The login identity the gateway hands out: requests must repeat it exactly.
struct Session {
    int uid = 0;
    std::string openid;
    std::string authKey;
    uint64_t authTime = 0;
};

enum class SessionCheck { Ok, NoSession, Mismatch };

// Sessions by user id. Not synchronised: its owner locks.
class SessionTable {
public:
    void add(const Session& session) { sessions_[session.uid] = session; }
    // A new session with a fresh random auth key.
    Session open(int uid, const std::string& openid, uint64_t authTime);
    void remove(int uid) { sessions_.erase(uid); }
    SessionCheck check(const Request& request) const;

private:
    std::map<int, Session> sessions_;
};

}  // namespace kvdev
