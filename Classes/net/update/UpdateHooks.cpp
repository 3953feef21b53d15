/*
 * Holds the default hooks through which the updater and preCloseAll reach the panel manager. The
 * defaults ask for an existing CUIManager on each call and never create one, so they work before
 * it exists and switch to it afterwards.
 */
#include "Classes/net/update/UpdateHooks.h"

#include "Classes/ui/PanelFunctions.h"
#include "Classes/ui/root_ui_impl.h"
#include "engine/director/Director.h"
#include "engine/log/Log.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

UpdateHooks& UpdateHooks::instance() {
    // Allocated and never deleted: the UpdateManager in its static slot may be destroyed at exit,
    // and its destructor still calls removeClipLayer.
    static UpdateHooks* hooks = [] {
        auto* h = new UpdateHooks();
        h->reset();
        return h;
    }();
    return *hooks;
}

void UpdateHooks::reset() {
    addClipLayer = [](kv::Layer* layer) {
        if (!layer) return;
        CUIManager* ui = CUIManager::existingInstance();
        if (ui && ui->getHostLayer()) {
            ui->AddCCLayer(layer);
            return;
        }
        kv::Scene* scene = kv::Director::instance().getRunningScene();
        if (scene) scene->addChild(layer, layer->getLocalZOrder());
    };
    removeClipLayer = [](kv::Layer* layer) {
        if (!layer) return;
        if (CUIManager* ui = CUIManager::existingInstance()) ui->RemoveCCLayer(layer);
        // Covers a layer that addClipLayer put straight into the running scene, even if a panel
        // manager has appeared since.
        if (layer->getParent()) layer->removeFromParent();
    };
    closeAllPanels = [] {
        if (CUIManager::existingInstance()) {
            CloseAllPanels();
        } else {
            kv::log("close all panels: no panel manager yet");
        }
    };
    leaveGoldMine = [] { kv::log("leave the gold mine: no gold mine yet"); };
}
