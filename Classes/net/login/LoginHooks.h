#pragma once

#include <functional>
#include <string>

namespace kv {
class JsonDocument;
}  // namespace kv

// Where the login hands a server list's version data to the resource updater, and a login
// answer and the reset before it to the user data. Each seam logs "<what>: not available yet" while
// it is empty, so a missing piece shows in the log of a run; Classes/app/Wiring.cpp installs them,
// tests install recording ones.
struct LoginHooks {
    // The version data of the server list, as JSON text (`SetVersionData`).
    std::function<void(const std::string& json)> setVersionData;
    // Clears the player data before a login's data is read (`CUserdata::ReLoadClearData`).
    std::function<void()> reloadClearData;
    // Reads a login answer into the player model (`CUserdata::ParseJsonUserData`); the
    // dictionary is the whole answer and dies when the call returns.
    std::function<void(kv::JsonDocument& answer)> ingestUserData;

    static LoginHooks& instance();
    // Every seam back to empty.
    void reset() { *this = LoginHooks(); }

    void SetVersionData(const std::string& json) const;
    void ReLoadClearData() const;
    void IngestUserData(kv::JsonDocument& answer) const;
};
