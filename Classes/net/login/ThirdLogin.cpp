// The SDK login result: the first step of the login chain.
#include "Classes/net/CGlobalData.h"
#include "Classes/net/login/CLoginMgr.h"
#include "Classes/net/login/Third.h"
#include "Classes/player/Userdata.h"
#include "engine/log/Log.h"
#include "engine/settings/UserSettings.h"

// Without the login panel nothing is stored, so an early result leaves the old identity and
// settings as they were.
void Third::setInfo(const std::string& uid, const std::string& token, const std::string& channel) {
    CLoginMgr* login = CLoginMgr::GetInst();
    if (!login->getIsLoginPanel()) {
        kv::log("SDK login: the login panel is not up");
        ShowLoginMessageBox(true);
        return;
    }
    // The identity must be complete before GetServerList runs, because the request carries uid,
    // token, channel and sign as query values.
    uid_ = uid;
    token_ = token;
    channel_ = channel;
    sign_ = makeSign(channel);

    kv::UserSettings& settings = kv::UserSettings::instance();
    settings.setString("userID", uid);
    settings.setString("UID", uid);
    CGlobalData::GetInst()->SetName(uid);
    login->setUsername(uid);
    kv::log("SDK login: user %s on channel %s", uid.c_str(), channel.c_str());

    // This call blocks until the answer or the timeout. The steps below work on what the answer
    // filled in, so a failure ends the chain here, with the identity already stored.
    if (!CUserdata::GetInst()->GetServerList()) {
        kv::log("server error");
        return;
    }
    login->setServerInfo();
    login->showMainTainPanel();
    login->checkDynamicUpdate();
    login->isMaintenance();
}
