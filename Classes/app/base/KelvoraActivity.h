#pragma once

#include <utility>

#include "engine/platform/java/Java.h"

// The game's Java activity and the instance methods native code calls on it. Every call first
// asks the class for its activity object ("getInstance"), then calls the method on it; a
// missing method is skipped with a log line (the bridge's rule).
namespace KelvoraActivity {

constexpr const char* kClass = "com/tarvik/vexa/kelvora";
constexpr const char* kGetInstance = "getInstance";
constexpr const char* kGetInstanceSig = "()Lcom/tarvik/vexa/kelvora;";

// Opens the platform SDK's login.
constexpr const char* kSdkLogin = "SDKLogin";
constexpr const char* kSdkLoginSig = "()V";
// server id, server name, player name, uid, level, VIP, cash, legion name, creation time,
// first login, fight force, legion id, legion member uid, legion role.
constexpr const char* kUpdatePlayerInfo = "updatePlayerInfo";
constexpr const char* kUpdatePlayerInfoSig =
    "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;IIILjava/lang/String;"
    "Ljava/lang/String;ZIIILjava/lang/String;)V";
// server id, server name, player name, uid, level, VIP, cash, legion name, order id, text1,
// a, b, text2.
constexpr const char* kSdkPay = "SdkPay";
constexpr const char* kSdkPaySig =
    "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;IIILjava/lang/String;"
    "Ljava/lang/String;Ljava/lang/String;IILjava/lang/String;)V";
// id, utc time, title, content.
constexpr const char* kSendNotification = "sendNotification";
constexpr const char* kSendNotificationSig = "(IILjava/lang/String;Ljava/lang/String;)V";

// False when the call was skipped.
template <class... A>
bool call(const char* method, const char* sig, A&&... args) {
    return kv::Java::bridge().callStaticObjectThen(kClass, kGetInstance, kGetInstanceSig, method,
                                                   sig, std::forward<A>(args)...);
}

}  // namespace KelvoraActivity
