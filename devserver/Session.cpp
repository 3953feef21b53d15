/*
 * Opens sessions and checks requests against them, one session for each uid.
 */
#include "devserver/Session.h"

#include <random>

#include "devserver/Signature.h"

namespace kvdev {

Session SessionTable::open(int uid, const std::string& openid, uint64_t authTime) {
    static const char kHex[] = "0123456789abcdef";
    std::random_device random;
    Session session{uid, openid, std::string(), authTime};
    // Each digit carries 4 random bits, 128 in all.
    for (int i = 0; i < 32; ++i) session.authKey += kHex[random() & 15];
    // Replaces an earlier session of the same uid, whose key then no longer matches.
    add(session);
    return session;
}

SessionCheck SessionTable::check(const Request& request) const {
    auto it = sessions_.find(request.uid);
    if (it == sessions_.end()) return SessionCheck::NoSession;
    const Session& s = it->second;
    bool keyOk = sameSecret(request.authKey, s.authKey);
    if (!keyOk || request.openid != s.openid || request.authTime != s.authTime)
        return SessionCheck::Mismatch;
    return SessionCheck::Ok;
}

}  // namespace kvdev
