/*
 * Asks Java to open the SDK login after a short delay, builds login signatures and order ids, and
 * ends the process once a login box is confirmed. One lasting object holds the identity strings,
 * which stay empty until a login result fills them. Payment notices go on to CPayMgr, which does
 * the polling.
 */
#include "Classes/net/login/Third.h"

#include <cstdio>
#include <ctime>

#include "Classes/app/base/KelvoraActivity.h"
#include "Classes/data/LocalText.h"
#include "Classes/net/CGlobalData.h"
#include "Classes/net/MessageHooks.h"
#include "Classes/net/pay/PayMgr.h"
#include "engine/config/DeploySettings.h"
#include "engine/crypto/Md5.h"
#include "engine/director/Director.h"
#include "engine/log/Log.h"
#include "engine/settings/UserSettings.h"

namespace {

constexpr const char* kShowLoginKey = "Third::ShowLogin";
constexpr float kShowLoginDelay = 0.5f;

}  // namespace

Third* Third::Inst() {
    static Third* sdk = new Third();  // the creator's reference keeps it for the process
    return sdk;
}

// The key and this object together name the pending job; resetForTests cancels it with the same
// pair.
void Third::ShowLogin() {
    kv::Director::instance().getScheduler().scheduleOnce(
        [](float) {
            kv::log("SDK login: opening the SDK's login");
            KelvoraActivity::call(KelvoraActivity::kSdkLogin, KelvoraActivity::kSdkLoginSig);
        },
        this, kShowLoginKey, kShowLoginDelay);
}

void Third::setDeviceSingleId(const std::string& id) {
    kv::UserSettings::instance().setString("deviceSingleId", id);
}

void Third::ShowLoginMessageBox(bool success) {
    MessageHooks::instance().messageBox(
        getLocalStringValue(success ? "E_STR_LOGIN_SUCC" : "E_STR_LOGIN_FAIL"),
        [] { MessageHooks::instance().exitProcess(0); });
}

void Third::exitGame() {
    MessageHooks::instance().exitProcess(0);
}

void Third::updateCash() {
    CPayMgr::GetInst()->StartRequest();
}

std::string Third::createOrder() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    // The tm fields count years from 1900 and months from 0, so tm_mon 0 prints as 01. The stamp
    // is 14 digits and fits the buffer with its terminator.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    const CGlobalData* data = CGlobalData::GetInst();
    return std::to_string(data->getServerID()) + "-" + data->getOpenID() + "-" + stamp;
}

std::string Third::makeSign(const std::string& channel) {
    // Channel and sign word are joined before lowering, so both halves are folded: "Ab" with the
    // word "Cd" is hashed as "abcd". Only ASCII letters change, whatever the locale.
    std::string text = channel + kv::DeploySettings::instance().signWord();
    for (char& ch : text) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    return kv::md5Hex(text);
}

void Third::resetForTests() {
    kv::Director::instance().getScheduler().unschedule(kShowLoginKey, this);
    uid_.clear();
    token_.clear();
    channel_.clear();
    sign_.clear();
}
