#include "net/LoginServices.h"

#include "Classes/player/PlayerHooks.h"
#include "Classes/player/Userdata.h"
#include "app/AppHooks.h"
#include "app/Third.h"
#include "net/CLoginMgr.h"
#include "net/LoginHooks.h"
#include "net/MessageHooks.h"

void installLoginServices() {
    AppHooks& app = AppHooks::instance();
    app.showSdkLogin = [] { Third::Inst()->ShowLogin(); };
    app.sdkSetInfo = [](const std::string& uid, const std::string& token,
                        const std::string& channel) {
        Third::Inst()->setInfo(uid, token, channel);
    };
    app.startPayPolling = [] { Third::Inst()->updateCash(); };
    app.oneKeyReset = [] {
        LoginHooks::instance().PreCloseAll();
        OpenFirst();
    };
    app.playerClockTick = [](float dt) { CUserdata::GetInst()->incTick(dt); };

    MessageHooks::instance().setServerTime = [](int64_t t) {
        CUserdata::GetInst()->setServerTime(static_cast<int>(t));
        CUserdata::GetInst()->reTick();
    };
    LoginHooks::instance().setServerTime = [](int64_t t) {
        CUserdata::GetInst()->setServerTime(static_cast<int>(t));
    };
    PlayerHooks::instance().refreshPlatformPlayerInfo = [] {
        Third::Inst()->updatePlayerInfo(false);
    };
}
