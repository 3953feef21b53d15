/*
 * Runs one download at a time for the scripts and passes the engine's events on to them.
 * startUpdating asks the engine to begin, then blocks touches and schedules a poll;
 * onDownloadEnded merely records the outcome, and the poll finds it and calls endUpdating, which
 * undoes the blocking. `updating_` spans that whole time, so it is still true after the engine's
 * last message until the poll has run.
 */
#include "Classes/net/update/UpdateManager.h"

#include <memory>

#include "Classes/app/base/ScriptBridge.h"
#include "Classes/data/TableReload.h"
#include "Classes/net/CLoadingAction.h"
#include "Classes/net/update/AssetsStorage.h"
#include "Classes/net/update/UpdateHooks.h"
#include "engine/director/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"
#include "engine/scene/Layer.h"
#include "engine/script/ScriptHost.h"

namespace {

constexpr const char* kPollKey = "UpdateManager.poll";

}  // namespace

// The destructor of UpdateManager is private and this type is its friend. It must stay outside the
// unnamed namespace, or it would be a different type from the one the header befriends.
struct UpdateManagerDeleter {
    void operator()(UpdateManager* m) const { delete m; }
};

namespace {

std::unique_ptr<UpdateManager, UpdateManagerDeleter>& slot() {
    static std::unique_ptr<UpdateManager, UpdateManagerDeleter> instance;
    return instance;
}

}  // namespace

UpdateManager* UpdateManager::GetInst() {
    auto& s = slot();
    if (!s) s.reset(new UpdateManager());
    return s.get();
}

void UpdateManager::purge() {
    slot().reset();
}

// Looks without creating, so preCloseAll can ask about a download without bringing a manager to
// life through GetInst.
bool UpdateManager::exists() {
    return slot() != nullptr;
}

// The scheduled callback captures `this`, so it must be gone before the object is.
UpdateManager::~UpdateManager() {
    kv::Director::instance().getScheduler().unschedule(kPollKey, this);
    if (blocker_) UpdateHooks::instance().removeClipLayer(blocker_.get());
}

void UpdateManager::setVersionData(const std::string& text) {
    assets()->setupVersionData(text);
}

void UpdateManager::startCheckNewVersion() {
    assets()->checkUpdateAsync();
}

void UpdateManager::startUpdating(bool showLoading, bool delayed) {
    // A second start would replace the blocker and reset the outcome flags of the running
    // download, so it is turned away before the engine is asked.
    if (updating_) {
        kv::log("update already in progress");
        return;
    }
    if (!assets()->processUpdate(AssetsManager::kPackIncremental)) {
        // Nothing was started, so nothing will end it: tell the scripts now.
        executeVoidFunc("loginMgr_checkUpdateUi", "b", 0);
        return;
    }
    updating_ = true;
    ended_ = false;
    succeeded_ = false;
    rearmPoll();
    kv::Size win = kv::Director::instance().getWinSize();
    // Alpha 0 makes the layer invisible while it covers the window. Its z-order is set before the
    // hook call because the default hook passes getLocalZOrder() to addChild.
    blocker_ = kv::LayerColor::create(kv::Color4B(0, 0, 0, 0), win.width, win.height);
    blocker_->setLocalZOrder(kBlockerZOrder);
    UpdateHooks::instance().addClipLayer(blocker_.get());
    kv::Director::instance().setTouchDispatchEnabled(false);
    loadingShown_ = showLoading;
    // The loading indicator has a single delay of its own; the delayed flag changes nothing.
    (void)delayed;
    if (showLoading) CLoadingAction::GetInst()->start();
}

void UpdateManager::rearmPoll() {
    if (!updating_) return;
    kv::Director::instance().getScheduler().schedule([this](float) { poll(); }, this, kPollKey,
                                                     kPollInterval);
}

// Ending happens here rather than inside the engine's callback, so input can stay blocked for
// about one kPollInterval (0.3 s) after the last message.
void UpdateManager::poll() {
    if (ended_) endUpdating();
}

void UpdateManager::endUpdating() {
    kv::Director& director = kv::Director::instance();
    director.getScheduler().unschedule(kPollKey, this);
    updating_ = false;
    if (blocker_) {
        UpdateHooks::instance().removeClipLayer(blocker_.get());
        blocker_.reset();
    }
    // Stops the indicator only if this download started it; startUpdating stored its showLoading
    // argument here.
    if (loadingShown_) CLoadingAction::GetInst()->stop();
    loadingShown_ = false;
    executeVoidFunc("loginMgr_checkUpdateUi", "b", succeeded_ ? 1 : 0);
    director.setTouchDispatchEnabled(true);
}

bool UpdateManager::isBaseOutOfDate() {
    return assets()->isBaseOutOfDate();
}

// Reads the stored name directly instead of through assets(), so asking for the version does not
// create the engine.
std::string UpdateManager::getCurrentVersion() {
    AssetsStorage storage(kv::FileSystem::instance().writableDir());
    std::optional<std::string> v = storage.readVersionName();
    return v ? *v : std::string(kClientVersion);
}

// Logs and changes no state: the blocking ends with onDownloadEnded, which also carries the
// outcome.
void UpdateManager::onError(int errorCode) {
    kv::log("update error %d", errorCode);
}

void UpdateManager::onProgress(int percent) {
    executeVoidFunc("loginMgr_onProgress", "d", percent);
}

// The tables are dropped before the holders are rebuilt, so that the holders do not keep records
// of the old content, and the startup script comes last to run on the result. Input stays blocked
// throughout, since `updating_` is not touched here.
void UpdateManager::onSuccess() {
    kv::log("Update completed.");
    TableReload& reload = TableReload::instance();
    reload.dropTables();
    reload.rebuildHolders();
    kv::ScriptHost::instance().executeString("redo_startup()");
}

void UpdateManager::onVersionRead(const std::string& version) {
    executeVoidFunc("loginMgr_onVersionRead", "s", version.c_str());
}

void UpdateManager::onSizeRead(int totalBytes) {
    executeVoidFunc("loginMgr_onSizeRead", "d", totalBytes);
}

void UpdateManager::onCheckFinished(bool updateNeeded) {
    executeVoidFunc("loginMgr_onCheckVersionUpdateFinished", "b", updateNeeded ? 1 : 0);
}

void UpdateManager::onDownloadEnded(bool succeeded) {
    // The poll ends on this, the download's own last message, so the outcome it reports is
    // the one the scripts have just been told about.
    ended_ = true;
    succeeded_ = succeeded;
}
