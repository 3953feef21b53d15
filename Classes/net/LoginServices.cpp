/*
 * Fills the hook tables of the application shell, the login and the player. Each lambda fetches
 * its singleton when it is called, so installing the hooks does not itself touch the SDK bridge or
 * the player data.
 */
#include "Classes/net/LoginServices.h"

#include <algorithm>
#include <cstdint>

#include "Classes/app/AppHooks.h"
#include "Classes/app/Third.h"
#include "Classes/net/CLoginMgr.h"
#include "Classes/net/LoginHooks.h"
#include "Classes/player/PlayerHooks.h"
#include "Classes/player/Userdata.h"

void installLoginServices() {
    AppHooks& app = AppHooks::instance();
    app.showSdkLogin = [] { Third::Inst()->ShowLogin(); };
    app.sdkSetInfo = [](const std::string& uid, const std::string& token,
                        const std::string& channel) {
        Third::Inst()->setInfo(uid, token, channel);
    };
    app.startPayPolling = [] { Third::Inst()->updateCash(); };
    app.oneKeyReset = [] {
        // The reset goes first: it closes panels, so running it after OpenFirst could take the
        // login down again.
        LoginHooks::instance().PreCloseAll();
        OpenFirst();
    };
    // The login answer's time as it is (0 when absent), kept within the clock's range.
    LoginHooks::instance().setServerTime = [](int64_t t) {
        // Clamping before the cast stops a wide value from wrapping: 3000000000 is stored as
        // 2147483647, not as a negative number.
        CUserdata::GetInst()->setServerTime(
            static_cast<int>(std::clamp<int64_t>(t, INT32_MIN, INT32_MAX)));
    };
    PlayerHooks::instance().refreshPlatformPlayerInfo = [] {
        Third::Inst()->updatePlayerInfo(false);
    };
}
