/*
 * Creates the update engine when it is first asked for and forwards each of its events unchanged
 * to the UpdateManager. The proxy owns the engine but only points to its target, which holds the
 * proxy as a member and so outlives it.
 */
#include "Classes/net/update/UpdateProxy.h"

#include "Classes/data/LocalText.h"
#include "Classes/net/update/UpdateManager.h"
#include "engine/config/DeploySettings.h"

UpdateProxy::~UpdateProxy() = default;

AssetsManager* UpdateProxy::getAssetsManager() {
    // Both addresses are read once, at creation; a later change to either does not reach an
    // existing engine.
    if (!engine_) {
        std::string url = getResourceServerUri(1);
        while (!url.empty() && (url.back() == '\r' || url.back() == '\n')) url.pop_back();
        engine_ = std::make_unique<AssetsManager>(url, kv::DeploySettings::instance().updateUrl());
        // Read, changed and written back, so the other settings keep the values the engine came
        // with.
        AssetsManager::Settings settings = engine_->settings();
        settings.connectTimeoutSeconds = 3;
        engine_->setSettings(settings);
        engine_->setDelegate(this);
    }
    return engine_.get();
}

void UpdateProxy::onError(int errorCode) {
    target_->onError(errorCode);
}

void UpdateProxy::onProgress(int percent) {
    target_->onProgress(percent);
}

void UpdateProxy::onSuccess() {
    target_->onSuccess();
}

void UpdateProxy::onVersionRead(const std::string& version) {
    target_->onVersionRead(version);
}

void UpdateProxy::onSizeRead(int totalBytes) {
    target_->onSizeRead(totalBytes);
}

void UpdateProxy::onCheckFinished(bool updateNeeded) {
    target_->onCheckFinished(updateNeeded);
}

void UpdateProxy::onDownloadEnded(bool succeeded) {
    target_->onDownloadEnded(succeeded);
}
