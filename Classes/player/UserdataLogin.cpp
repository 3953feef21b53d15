// The server list of the user data: fetched at the SDK login and read into the login record,
// the server map and the gift-code address.
#include "Classes/net/ServerList.h"
#include "Classes/player/Userdata.h"
#include "engine/log/Log.h"
#include "engine/net/HttpBlocking.h"
#include "engine/net/UrlEncode.h"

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
