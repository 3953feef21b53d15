/*
 * Passes calls from the Java side on to hooks, the user settings, the notification scripts and the
 * logo scene.
 */
#include "Classes/app/NativeEntries.h"

#include "Classes/app/NotificationHelper.h"
#include "Classes/app/PreLoginScene.h"
#include "Classes/app/base/AppHooks.h"
#include "engine/settings/UserSettings.h"

// Null texts become empty ones before they reach the hook.
void setInfo(const char* uid, const char* token, const char* channel) {
    // Seam: `Third::setInfo` (the SDK bridge).
    AppHooks::call(AppHooks::instance().sdkSetInfo, "SDK login result (Third::setInfo)",
                   uid ? uid : "", token ? token : "", channel ? channel : "");
}

void setDeviceId(const char* id) {
    // BuildLoginArgs later reads this key and sends it as "mac"; a null id leaves the stored one
    // unchanged.
    if (id) kv::UserSettings::instance().setString("deviceSingleId", id);
}

void paySuccess() {
    // Seam: `CPayMgr::StartRequest` (the payment poller).
    AppHooks::call(AppHooks::instance().startPayPolling, "payment polling (CPayMgr)");
}

void sendNotification() {
    CNotificationHelper::sharedHelper()->getNotificationFromLua();
}

void quitPreLoginScene() {
    CPreLoginScene::exitScene();
}
