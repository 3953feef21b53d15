#include "Classes/player/PlayerCore.h"
#include "Classes/player/Userdata.h"
#include "engine/json/JsonDocument.h"
#include "engine/settings/UserSettings.h"

namespace {

const serverMapStruct* chosenServer() {
    const int id = kv::UserSettings::instance().getInteger("serverID", 0);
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

int PlayerCore::getServerStatus() {
    const serverMapStruct* s = chosenServer();
    return s ? s->status : 0;
}
