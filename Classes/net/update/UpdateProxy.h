#pragma once

#include <memory>

#include "Classes/net/update/AssetsManager.h"

class UpdateManager;

// Adapter between the update engine and the script-facing manager: it creates the engine on
// first use and hands its events to the manager.
class UpdateProxy : public AssetsManagerDelegateProtocol {
public:
    explicit UpdateProxy(UpdateManager* target) : target_(target) {}
    ~UpdateProxy() override;

    // The engine, created on first use: the version file URL is the resource URI of platform 1
    // of the platform table without trailing line breaks, the content root fallback is the
    // "update_url" deployment setting, the storage path is empty, the connect time-out 3 s.
    AssetsManager* getAssetsManager();
    bool hasAssetsManager() const { return engine_ != nullptr; }

    void onError(int errorCode) override;
    void onProgress(int percent) override;
    void onSuccess() override;
    void onVersionRead(const std::string& version) override;
    void onSizeRead(int totalBytes) override;
    void onCheckFinished(bool updateNeeded) override;
    void onDownloadEnded(bool succeeded) override;

private:
    UpdateManager* target_;
    std::unique_ptr<AssetsManager> engine_;
};
