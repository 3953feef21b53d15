#pragma once

#include <string>

#include "engine/base/Ref.h"

// The native half of the platform SDK: the login trigger and its result, the SDK identity,
// the player information and payment calls into Java. Main thread only.
class Third : public kv::Ref {
public:
    // Created on first use; lives for the process.
    static Third* Inst();

    // Opens the SDK's login through Java ("SDKLogin") once, 0.5 s from now.
    void ShowLogin();
    // The SDK login result: keeps the identity and its sign, remembers the user, fetches the
    // server list and lets the login scripts go on. Before the scripts show the login panel it
    // only shows the login box that ends the game.
    void setInfo(const std::string& uid, const std::string& token, const std::string& channel);
    // The device id in the user settings ("deviceSingleId").
    void setDeviceSingleId(const std::string& id);

    const std::string& getUid() const { return uid_; }
    // A secret of the SDK session: never log it.
    const std::string& getSdkToken() const { return token_; }
    const std::string& getChannel() const { return channel_; }
    const std::string& getSign() const { return sign_; }

    // A message box with "E_STR_LOGIN_SUCC" (true) or "E_STR_LOGIN_FAIL"; confirming it ends
    // the process with status 0.
    void ShowLoginMessageBox(bool success);
    void exitGame();
    // A payment went through: poll the server for the new cash.
    void updateCash();
    // Tells the SDK about the player ("updatePlayerInfo").
    void updatePlayerInfo(bool first);
    // Starts a purchase ("SdkPay"); the four values come from the script and pass unchanged.
    void setBuyCashNum(int a, int b, const std::string& text1, const std::string& text2);
    // A new order id: "<server id>-<open id>-<local time as YYYYMMDDhhmmss>".
    std::string createOrder();
    // Bound for scripts; this SDK has no user centre.
    void ShowSdkCenter() {}

    // The login signature of a channel: MD5 (32 lowercase hex digits) of the channel followed
    // by the deployment's sign word, all in lower case.
    static std::string makeSign(const std::string& channel);

    // Back to the starting state (tests).
    void resetForTests();

private:
    Third() = default;

    std::string uid_;
    std::string token_;
    std::string channel_;
    std::string sign_;
};
