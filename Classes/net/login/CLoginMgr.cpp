/*
 * Forwards login screen calls to global script functions by name. The native side keeps only the
 * username and the login panel flag, and none of the forwarding calls read or change them.
 * OpenLogin and OpenFirst combine these calls into the steps that bring the login up.
 */
#include "Classes/net/login/CLoginMgr.h"

#include "Classes/app/base/ScriptBridge.h"
#include "Classes/net/MessageHooks.h"
#include "Classes/ui/PanelFunctions.h"
#include "engine/director/Director.h"

CLoginMgr* CLoginMgr::GetInst() {
    static CLoginMgr* mgr = new CLoginMgr();
    return mgr;
}

void CLoginMgr::showLoginPanel() {
    executeVoidFunc("loginMgr_showLoginPanel", "");
}

void CLoginMgr::registerLoginSchedule() {
    executeVoidFunc("loginMgr_registerLoginSchedule", "");
}

void CLoginMgr::hideLoginBar() {
    executeVoidFunc("loginMgr_hideLoginBar", "");
}

void CLoginMgr::ShowInputNamePanel() {
    executeVoidFunc("loginMgr_showInputNamePanel", "");
}

void CLoginMgr::HideInputNamePanel() {
    executeVoidFunc("loginMgr_hideInputNamePanel", "");
}

void CLoginMgr::setServerInfo() {
    executeVoidFunc("loginMgr_setServerInfo", "");
}

void CLoginMgr::isMaintenance() {
    executeVoidFunc("loginMgr_isMaintenance", "");
}

void CLoginMgr::checkDynamicUpdate() {
    executeVoidFunc("loginMgr_checkDynamicUpdate", "");
}

void CLoginMgr::showMainTainPanel() {
    executeVoidFunc("loginMgr_showMainTainPanel", "");
}

void CLoginMgr::checkUpdateUi(bool show) {
    // The "b" describes the single boolean argument, which is handed over as 1 or 0.
    executeVoidFunc("loginMgr_checkUpdateUi", "b", show ? 1 : 0);
}

void CLoginMgr::ExitGame() {
    // Goes through the hook, so a test can record the status instead of ending its process.
    MessageHooks::instance().exitProcess(-1);
}

void CLoginMgr::resetForTests() {
    username_.clear();
    loginPanel_ = false;
}

void OpenLogin() {
    CLoginMgr::GetInst()->showLoginPanel();
    CLoginMgr::GetInst()->ShowInputNamePanel();
}

// Closing comes before opening, as the other order could close the login panels just shown.
// Touches are switched on last, whatever their state was before.
void OpenFirst() {
    CloseAllPanels();
    OpenLogin();
    kv::Director::instance().setTouchDispatchEnabled(true);
}
