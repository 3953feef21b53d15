/*
 * Supplies the updater's hooks with defaults that work on the running scene or just write a log
 * line. The table is created and reset on first use, and later calls return the same object.
 */
#include "net/UpdateHooks.h"

#include "engine/director/Director.h"
#include "engine/log/Log.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

UpdateHooks& UpdateHooks::instance() {
    static UpdateHooks* hooks = [] {
        auto* h = new UpdateHooks();
        h->reset();
        return h;
    }();
    return *hooks;
}

void UpdateHooks::reset() {
    addClipLayer = [](kv::Layer* layer) {
        kv::Scene* scene = kv::Director::instance().getRunningScene();
        // With no running scene or a null layer the default does nothing.
        if (scene && layer) scene->addChild(layer, layer->getLocalZOrder());
    };
    removeClipLayer = [](kv::Layer* layer) {
        if (layer) layer->removeFromParent();
    };
    closeAllPanels = [] { kv::log("close all panels: no panel manager yet"); };
    leaveGoldMine = [] { kv::log("leave the gold mine: no gold mine yet"); };
}
