#include "Classes/net/update/UpdateFunctions.h"

#include "Classes/data/TableReload.h"
#include "Classes/net/CGlobalData.h"
#include "Classes/net/update/UpdateHooks.h"
#include "Classes/net/update/UpdateManager.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/script/ScriptHost.h"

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
    director.getScheduler().unscheduleAll();
    // The main scene's per-frame update advances the player's server clock: it must outlive
    // the reset, or every countdown stands still until the next server answer.
    if (kv::Scene* scene = director.getRunningScene()) scene->scheduleUpdate();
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
    kv::ScriptHost::instance().executeString("redo_startup()");
}
