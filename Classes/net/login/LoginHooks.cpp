/*
 * Gives each login seam a method that calls it through AppHooks::call with a label. The label is
 * what the log shows when the seam is still empty, so it names the missing piece.
 */
#include "Classes/net/login/LoginHooks.h"

#include "Classes/app/base/AppHooks.h"

LoginHooks& LoginHooks::instance() {
    static LoginHooks* hooks = new LoginHooks();
    return *hooks;
}

void LoginHooks::SetVersionData(const std::string& json) const {
    AppHooks::call(setVersionData, "version data (SetVersionData)", json);
}

void LoginHooks::ReLoadClearData() const {
    AppHooks::call(reloadClearData, "player data reset (CUserdata::ReLoadClearData)");
}

void LoginHooks::IngestUserData(kv::JsonDocument& answer) const {
    AppHooks::call(ingestUserData, "user data ingest (CUserdata::ParseJsonUserData)", answer);
}
