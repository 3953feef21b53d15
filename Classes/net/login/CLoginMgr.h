#pragma once

#include <string>

// The login screens' contract with native code: each hook calls the login script's global
// function of the same name ("loginMgr_showLoginPanel", ...); the scripts keep the username
// and tell whether their login panel is up. Main thread only.
class CLoginMgr {
public:
    // Created on first use; lives for the process.
    static CLoginMgr* GetInst();

    void showLoginPanel();
    void registerLoginSchedule();
    void hideLoginBar();
    void ShowInputNamePanel();
    void HideInputNamePanel();
    void setServerInfo();
    void isMaintenance();
    void checkDynamicUpdate();
    void showMainTainPanel();
    // Whether the update screen shows ("loginMgr_checkUpdateUi" with one boolean).
    void checkUpdateUi(bool show);

    const std::string& GetUsername() const { return username_; }
    void setUsername(const std::string& name) { username_ = name; }
    // Set by the scripts while their login panel is up; the SDK's result waits for it.
    void SetIsLoginPanel(bool on) { loginPanel_ = on; }
    bool getIsLoginPanel() const { return loginPanel_; }
    // Ends the process with status -1.
    void ExitGame();

    // Back to the starting state (tests).
    void resetForTests();

private:
    CLoginMgr() = default;

    std::string username_;
    bool loginPanel_ = false;
};

// The login panel, then the name-input panel.
void OpenLogin();
// Back to the first screen: every panel closed, the login open, touches on again.
void OpenFirst();
