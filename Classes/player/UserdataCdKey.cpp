// The gift-code exchange: one blocking GET to the address the server list named.
#include <cstdio>

#include "Classes/player/Userdata.h"
#include "engine/log/Log.h"
#include "engine/net/HttpBlocking.h"
#include "engine/net/UrlEncode.h"

std::string CUserdata::ExchangeCDKeyUrl(const std::string& code) const {
    char uid[32];
    std::snprintf(uid, sizeof uid, "&uid=%d", userId_);
    // The code is typed by the player: encoded, it cannot add fields or change the path.
    std::string url = cdKeyUrl_ + "?cdkey=" + kv::urlEncode(code) + uid;
    if (url.size() > kMaxCdKeyUrl) url.resize(kMaxCdKeyUrl);
    return url;
}

std::string CUserdata::getExchangeCDKey(const std::string& code) {
    if (cdKeyUrl_.empty()) {
        kv::log("CUserdata: no gift-code address yet");
        return std::string();
    }
    kv::HttpResponse response = kv::httpGetBlocking(ExchangeCDKeyUrl(code), kCdKeyTimeoutSeconds);
    return response.succeeded ? response.body : std::string();
}
