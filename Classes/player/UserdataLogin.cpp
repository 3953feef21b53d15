// The server list and the clock of the user data. The server list is fetched at the SDK login
// and read into the login record and the server map.
#include "Classes/net/ServerList.h"
#include "Classes/player/Userdata.h"
#include "engine/log/Log.h"
#include "engine/net/HttpBlocking.h"
#include "engine/net/UrlEncode.h"

void CUserdata::InitServerMap(int id, const std::string& name, const std::string& address,
                              int serverId, int status) {
    serverMap_.emplace(id, serverMapStruct{name, address, serverId, status});
}

bool CUserdata::GetServerList() {
    const std::string url = formatGetServerListUrl();
    kv::log("server list: GET %s", kv::urlForLog(url).c_str());
    const kv::HttpResponse response = kv::httpGetBlocking(url, kServerListTimeoutSeconds);
    if (!response.succeeded) {
        kv::log("server list: transfer failed (%s, status %ld)", kv::httpErrorName(response.error),
                response.statusCode);
        return false;
    }
    const std::optional<ServerListAnswer> answer = ParseServerListAnswer(response.body);
    if (!answer) return false;
    ApplyServerListToGlobalData(*answer);
    cdKeyUrl_ = answer->cdkey;
    for (const ServerListEntry& e : answer->servers)
        InitServerMap(e.id, e.name, e.host, e.id, e.status);
    kv::log("server list: %zu servers", serverMap_.size());
    return true;
}

void CUserdata::resetForTests() {
    userId_ = 0;
    team_.clear();
    serverMap_.clear();
    cdKeyUrl_.clear();
    farmTime_ = 0;
    serverTime_ = 0;
    tick_ = 0;
}

void CUserdata::incTick(float dt) {
    tick_ += dt;
    if (tick_ >= 1.0f) {
        tick_ -= 1.0f;
        ++serverTime_;
    }
}
