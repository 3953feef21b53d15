/*
 * Answers questions about servers, identity and line-up by forwarding to CUserdata and
 * CGlobalData, and keeps no state of its own. The chosen server is looked up afresh on each call,
 * from the saved "serverID" setting and the server map, so its getters give empty values or 0
 * until that map is filled. The two team setters parse their text first and hand on nothing but a
 * JSON object.
 */
#include "Classes/net/CGlobalData.h"
#include "Classes/player/PlayerCore.h"
#include "Classes/player/Userdata.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/Log.h"
#include "engine/settings/UserSettings.h"

namespace {

// The map's key is separate from serverID, so the search walks the values, and the first match in
// key order wins. The pointer leads into the map and is good only while that entry exists.
const serverMapStruct* chosenServer() {
    const int id = kv::UserSettings::instance().getInteger("serverID", 0);
    // An unset setting reads as 0, so 0 and negative ids both mean that no server is chosen.
    if (id <= 0) return nullptr;
    for (const auto& [key, server] : CUserdata::GetInst()->GetServerMap()) {
        if (server.serverID == id) return &server;
    }
    return nullptr;
}

}  // namespace

std::string PlayerCore::getServerMapJsonStr() {
    kv::JsonDocument doc = kv::JsonDocument::object();
    for (const auto& [key, server] : CUserdata::GetInst()->GetServerMap()) {
        kv::JsonValue entry = doc.setObject(std::to_string(server.serverID));
        entry.setString("serverName", server.serverName);
        entry.setString("serverUrl", server.serverUrl);
        entry.setInt("serverID", server.serverID);
        entry.setInt("status", server.status);
    }
    return doc.toString();
}

std::string PlayerCore::getServerName() {
    const serverMapStruct* s = chosenServer();
    return s ? s->serverName : std::string();
}

std::string PlayerCore::getServerUrl() {
    const serverMapStruct* s = chosenServer();
    return s ? s->serverUrl : std::string();
}

// 0 is also the answer when no server is chosen or the saved id is not in the map.
int PlayerCore::getServerStatus() {
    const serverMapStruct* s = chosenServer();
    return s ? s->status : 0;
}

std::string PlayerCore::getCdKeyCheckUrl() {
    return CUserdata::GetInst()->getCdKeyCheckUrl();
}

// --- identity kept by the login layer

int PlayerCore::getPlayerUID() {
    return CUserdata::GetInst()->GetUserID();
}

std::string PlayerCore::getPlayerOpenID() {
    return CGlobalData::GetInst()->getOpenID();
}

// This id comes from the global data, while getServerName and its siblings go by the saved
// setting.
int PlayerCore::getPlayerServerID() {
    return CGlobalData::GetInst()->getServerID();
}

std::string PlayerCore::getAuthKey() {
    return CGlobalData::GetInst()->getAuthKey();
}

std::string PlayerCore::getFeedbackUrl() {
    return CGlobalData::GetInst()->getFeedbackUrl();
}

// --- line-up and helpers

std::string PlayerCore::getPlayerTeamJson() {
    return CUserdata::GetInst()->GetTeamJson();
}

void PlayerCore::setPlayerTeamByJsonStr(const std::string& text) {
    kv::JsonDocument doc = kv::JsonDocument::parse(text);
    // SetTeamFromJson clears the line-up before filling it, so valid JSON of another kind, such as
    // [1,2], has to stop here. An empty object passes and empties the line-up.
    if (!doc.isObject()) {
        kv::log("setPlayerTeamByJsonStr: not a JSON object, the line-up stays");
        return;
    }
    CUserdata::GetInst()->SetTeamFromJson(doc);
}

std::string PlayerCore::getHelperTeamJson() {
    return CUserdata::GetInst()->GetHelperTeamJson();
}

void PlayerCore::setHelperTeamByJsonStr(const std::string& text) {
    kv::JsonDocument doc = kv::JsonDocument::parse(text);
    if (!doc.isObject()) {
        kv::log("setHelperTeamByJsonStr: not a JSON object, the helpers stay");
        return;
    }
    CUserdata::GetInst()->SetHelperTeamFromJson(doc);
}

bool PlayerCore::isAssignRole(int id) {
    return CUserdata::GetInst()->IsInTeam(id);
}

bool PlayerCore::isRoleHelper(int id) {
    return CUserdata::GetInst()->IsHelper(id);
}
