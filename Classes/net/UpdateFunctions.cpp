/*
 * Free functions that forward to the shared UpdateManager, plus preCloseAll, which clears the
 * running game for a fresh start. The forwards keep no state of their own. The reset goes through
 * UpdateHooks for the panels and the gold mine, and finishes by restarting the scripts.
 */
#include "net/UpdateFunctions.h"

#include "data/TableReload.h"
#include "engine/director/Director.h"
#include "engine/script/ScriptHost.h"
#include "net/CGlobalData.h"
#include "net/UpdateHooks.h"
#include "net/UpdateManager.h"

void SetVersionData(const std::string& text) {
    UpdateManager::GetInst()->setVersionData(text);
}

void StartCheckUpdateVersion() {
    UpdateManager::GetInst()->startCheckNewVersion();
}

void StartUpdatingVersionForNow(bool showLoading, bool delayed) {
    UpdateManager::GetInst()->startUpdating(showLoading, delayed);
}

bool IsBaseOutOfDate() {
    return UpdateManager::GetInst()->isBaseOutOfDate();
}

std::string getCurrentGameVersion() {
    return UpdateManager::GetInst()->getCurrentVersion();
}

void registerUpdateProgressDelegate(UpdateProgressDelegate* delegate) {
    UpdateManager::GetInst()->registerUpdateProgressDelegate(delegate);
}

void unregisterUpdateProgressDelegate() {
    UpdateManager::GetInst()->unregisterUpdateProgressDelegate();
}

void preCloseAll() {
    UpdateHooks& hooks = UpdateHooks::instance();
    kv::Director& director = kv::Director::instance();
    hooks.closeAllPanels();
    // This drops every scheduled callback, the updater's poll included, which is why a running
    // download has to arm its poll again below.
    director.getScheduler().unscheduleAll();
    hooks.leaveGoldMine();
    CGlobalData::GetInst()->setFirstLogin(true);
    // A download keeps input blocked until it ends, and its poll must survive the reset.
    bool updating = UpdateManager::exists() && UpdateManager::GetInst()->isUpdating();
    if (updating) {
        UpdateManager::GetInst()->rearmPoll();
    } else {
        director.setTouchDispatchEnabled(true);
    }
    TableReload::instance().rebuildHolders();
    // The script restart comes last, so it runs with the panels closed, the first-login flag set
    // and the table holders rebuilt.
    kv::ScriptHost::instance().executeString("redo_startup()");
}
