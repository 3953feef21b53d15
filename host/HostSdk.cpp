/*
 * Answers the game's SDK login call on the recording Java bridge. The answer goes through the
 * director's scheduler instead of calling setInfo directly, so the login call has returned before
 * its result arrives.
 */
#include "host/HostSdk.h"

#include "Classes/app/NativeEntries.h"
#include "Classes/app/base/KelvoraActivity.h"
#include "engine/director/Director.h"
#include "engine/log/Log.h"
#include "engine/platform/java/Java.h"
#include "engine/platform/java/recording/RecordingJavaBridge.h"

namespace kvhost {

namespace {

// The scheduler target of the pending answer.
int g_sdkTarget = 0;

}  // namespace

void installDevelopmentSdk() {
    auto* java = dynamic_cast<kv::RecordingJavaBridge*>(&kv::Java::bridge());
    if (!java) return;
    java->respond(KelvoraActivity::kClass, KelvoraActivity::kSdkLogin,
                  [](const kv::JavaCallRecord&) {
                      kv::log("host: SDK login for the development account %s", kDevSdkUser);
                      // Only the address of g_sdkTarget matters, as the timer's key; its value is
                      // not read.
                      kv::Director::instance().getScheduler().scheduleOnce(
                          [](float) { setInfo(kDevSdkUser, kDevSdkToken, kDevSdkChannel); },
                          &g_sdkTarget, "host-sdk-login", 0);
                  });
}

}  // namespace kvhost
