/*
 * Passes local notifications from the scripts to the Java activity; getNotificationFromLua starts
 * the script that registers them.
 */
#include "Classes/app/NotificationHelper.h"

#include "Classes/app/base/KelvoraActivity.h"
#include "engine/log/Log.h"
#include "engine/script/ScriptHost.h"

CNotificationHelper* CNotificationHelper::sharedHelper() {
    // Made on first use and never deleted, so it stays usable during static destruction at exit.
    static CNotificationHelper* helper = new CNotificationHelper();
    return helper;
}

void CNotificationHelper::registerNotification(int id, const std::string& title,
                                               const std::string& content, int utcTime) {
    kv::log("Register notification title: %s", title.c_str());
    kv::log("Register notification content: %s", content.c_str());
    kv::log("Register notification utcTime: %d", utcTime);
    // Here the time comes before the texts, unlike in this method's own parameters; the order has
    // to match the Java signature.
    KelvoraActivity::call(KelvoraActivity::kSendNotification, KelvoraActivity::kSendNotificationSig,
                          id, utcTime, title, content);
}

void CNotificationHelper::getNotificationFromLua() {
    kv::ScriptHost::instance().executeString(kRegisterSnippet);
}
