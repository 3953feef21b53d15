/*
 * Fetches the server list and spreads it over the game's state. FetchServerList builds the URL
 * from the SDK's login values, blocks on the GET and parses the body into a plain
 * ServerListAnswer. Only after a successful parse are the login record, the updater's version data
 * and the player's server map changed. Parsing touches no shared state, so it can be used on its
 * own.
 */
#include "Classes/net/login/ServerList.h"

#include "Classes/data/GameDataMgr.h"
#include "Classes/net/CGlobalData.h"
#include "Classes/net/login/LoginHooks.h"
#include "Classes/net/login/Third.h"
#include "Classes/player/Userdata.h"
#include "engine/config/DeploySettings.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/Log.h"
#include "engine/net/HttpBlocking.h"
#include "engine/net/UrlEncode.h"

namespace {

constexpr int kServerListPlatform = 4;

// Keeps an absent key apart from an empty text, so that applying the answer can leave the old
// value alone when the key is missing.
std::optional<std::string> optionalText(const kv::JsonValue& answer, const char* key) {
    if (!answer.has(key)) return std::nullopt;
    return answer.getString(key);
}

}  // namespace

std::string formatGetServerListUrl() {
    std::string base = kv::DeploySettings::instance().serverListUrl();
    // The deployment's URL wins; the game data's entry is used only when that one is empty.
    if (base.empty()) base = CGameDataMgr::GetInst()->GetServerListUrl(kServerListPlatform);
    const Third* sdk = Third::Inst();
    std::string url = base;
    // The base must not carry a query of its own, since "?" is added here. Values are escaped so
    // that they cannot split the query: a token "a&b" goes out as "a%26b".
    url += "?uid=" + kv::urlEncode(sdk->getUid());
    url += "&token=" + kv::urlEncode(sdk->getSdkToken());
    url += "&channel=" + kv::urlEncode(sdk->getChannel());
    url += "&sign=" + kv::urlEncode(sdk->getSign());
    url += "&mac=android&device=android&greenversion=1";
    return url;
}

std::optional<ServerListAnswer> ParseServerListAnswer(std::string_view body) {
    std::string error;
    const kv::JsonDocument doc = kv::JsonDocument::parseQuiet(body, &error);
    if (!doc.isObject()) {
        // A body such as [1] parses without an error text yet is no object, so the log needs its
        // own wording for that case.
        kv::log("server list: the answer is not a JSON object (%s)",
                error.empty() ? "not an object" : error.c_str());
        return std::nullopt;
    }
    ServerListAnswer out;
    out.bulletin = doc.getString("bulletin");
    out.openid = doc.getString("openid");
    out.openkey = doc.getString("openkey");
    out.cdkeytype = doc.getInt("cdkeytype", 0);
    out.roll = doc.getInt("roll", 0);
    out.cdkey = doc.getString("cdkey");
    out.white = doc.getInt("white", 0);
    out.platform = optionalText(doc, "platform");
    out.feedback = optionalText(doc, "feedback");
    const kv::JsonValue version = doc.get("version");
    // The version may come as JSON text or as a nested object; both end up as text for the
    // updater. Any other type leaves it unset, and the updater is then not called.
    if (version.isString()) {
        out.version = version.asString();
    } else if (version.isObject()) {
        out.version = version.toString();
    }
    const kv::JsonValue list = doc.getArray("server_list");
    for (size_t k = 0; k < list.size(); ++k) {
        const kv::JsonValue item = list.objectAt(k);
        // List elements that are not objects are skipped, and the rest of the list still counts.
        if (!item) continue;
        ServerListEntry e;
        // An entry without an id or status is kept with -1 in its place.
        e.id = item.getInt("id", -1);
        e.name = item.getString("name");
        e.host = item.getString("host");
        e.status = item.getInt("status", -1);
        out.servers.push_back(std::move(e));
    }
    return out;
}

void ApplyServerListToGlobalData(const ServerListAnswer& answer) {
    CGlobalData* data = CGlobalData::GetInst();
    data->setNoticeContent(answer.bulletin);
    data->setOpenID(answer.openid);
    data->setOpenKey(answer.openkey);
    data->SetCdkeyType(answer.cdkeytype);
    data->setRoll(answer.roll);
    data->setWhiteFlag(answer.white);
    // Platform and feedback URL keep their earlier values when the answer lacks them, while the
    // fields above are overwritten each time.
    if (answer.platform) data->SetServerPlatform(*answer.platform);
    if (answer.feedback) data->setFeedbackUrl(*answer.feedback);
    if (answer.version) LoginHooks::instance().SetVersionData(*answer.version);
}

bool FetchServerList(CUserdata& userdata) {
    const std::string url = formatGetServerListUrl();
    kv::log("server list: GET %s", kv::urlForLog(url).c_str());
    // A server list is a few kilobytes; its own cap keeps a hostile answer from filling memory.
    const int cap = kv::DeploySettings::instance().getInt(kv::DeploySettings::kServerListMaxBytes);
    const kv::HttpResponse response =
        kv::httpGetBlocking(url, kServerListTimeoutSeconds, cap > 0 ? uint64_t(cap) : 1u << 20);
    if (!response.succeeded) {
        kv::log("server list: transfer failed (%s, status %ld)", kv::httpErrorName(response.error),
                response.statusCode);
        return false;
    }
    const std::optional<ServerListAnswer> answer = ParseServerListAnswer(response.body);
    // Nothing has been stored up to this point, so a failed transfer or an unreadable body leaves
    // the earlier login record and server map as they were.
    if (!answer) return false;
    ApplyServerListToGlobalData(*answer);
    userdata.setCdKeyCheckUrl(answer->cdkey);
    for (const ServerListEntry& e : answer->servers)
        userdata.InitServerMap(e.id, e.name, e.host, e.id, e.status);
    kv::log("server list: %zu servers", userdata.GetServerMap().size());
    return true;
}
