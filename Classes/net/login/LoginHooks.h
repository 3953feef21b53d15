#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kv {
class JsonDocument;
}  // namespace kv

// Where the login reaches parts of the game that live in other subsystems and may arrive
// later: the resource updater and the user-data ingest. Each seam logs
// "<what>: not available yet" while it is empty, so a missing piece shows in the log of a run;
// the owners install their functions when they start, tests install recording ones.
struct LoginHooks {
    // The version data of the server list, as JSON text (`SetVersionData`).
    std::function<void(const std::string& json)> setVersionData;
    // The reset before the login is shown again (`preCloseAll`).
    std::function<void()> preCloseAll;
    // Clears the player data before a login's data is read (`CUserdata::ReLoadClearData`).
    std::function<void()> reloadClearData;
    // Reads a login answer into the player model (`CUserdata::ParseJsonUserData`); the
    // dictionary is the whole answer and dies when the call returns.
    std::function<void(kv::JsonDocument& answer)> ingestUserData;
    // The player data's server time (`CUserdata`).
    std::function<void(int64_t serverTime)> setServerTime;

    static LoginHooks& instance();
    // Every seam back to empty.
    void reset() { *this = LoginHooks(); }

    void SetVersionData(const std::string& json) const;
    void PreCloseAll() const;
    void ReLoadClearData() const;
    void IngestUserData(kv::JsonDocument& answer) const;
    void SetServerTime(int64_t serverTime) const;
};
