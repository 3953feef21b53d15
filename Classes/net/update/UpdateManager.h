#pragma once

#include <string>

#include "Classes/net/update/UpdateProxy.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

// What the scripts may register to follow an update; only stored.
class UpdateProgressDelegate {
public:
    virtual ~UpdateProgressDelegate() = default;
};

// The script-facing side of the resource update. It starts the check and the download, blocks
// input while downloading, and turns the engine's events into the login scripts' calls:
//
//   version read   -> "loginMgr_onVersionRead" (s)
//   size read      -> "loginMgr_onSizeRead" (d)
//   progress       -> "loginMgr_onProgress" (d)
//   check finished -> "loginMgr_onCheckVersionUpdateFinished" (b)
//   success        -> tables dropped, record holders rebuilt, "redo_startup()"
//   download over  -> input unblocked, "loginMgr_checkUpdateUi" (b) with the outcome
//
// Main thread only.
class UpdateManager {
public:
    static UpdateManager* GetInst();
    // Stops the engine's workers and discards the manager (shutdown, tests).
    static void purge();
    static bool exists();

    static constexpr int kBlockerZOrder = 9999999;
    static constexpr float kPollInterval = 0.3f;

    void setVersionData(const std::string& text);
    void startCheckNewVersion();
    // Starts the download and blocks input until its last message has been handled.
    void startUpdating(bool showLoading, bool delayed);
    bool isBaseOutOfDate();
    // The installed content version ("hash/version.dat"), or kClientVersion.
    std::string getCurrentVersion();
    void registerUpdateProgressDelegate(UpdateProgressDelegate* delegate) {
        progressDelegate_ = delegate;
    }
    void unregisterUpdateProgressDelegate() { progressDelegate_ = nullptr; }
    UpdateProgressDelegate* progressDelegate() const { return progressDelegate_; }

    AssetsManager* assets() { return proxy_.getAssetsManager(); }
    // Input is blocked by a download.
    bool isUpdating() const { return updating_; }
    kv::LayerColor* blocker() const { return blocker_.get(); }
    // Schedules the end-of-download poll again (a reset stops every scheduled callback).
    void rearmPoll();

    // Events from the proxy.
    void onError(int errorCode);
    void onProgress(int percent);
    void onSuccess();
    void onVersionRead(const std::string& version);
    void onSizeRead(int totalBytes);
    void onCheckFinished(bool updateNeeded);
    void onDownloadEnded(bool succeeded);

private:
    UpdateManager() : proxy_(this) {}
    ~UpdateManager();
    friend struct UpdateManagerDeleter;

    void poll();
    void endUpdating();

    UpdateProxy proxy_;
    kv::RefPtr<kv::LayerColor> blocker_;
    UpdateProgressDelegate* progressDelegate_ = nullptr;
    bool updating_ = false;
    bool loadingShown_ = false;
    bool ended_ = false;
    bool succeeded_ = false;
};
