/*
 * Holds the shared login layer and passes the frame time to the player clock hook.
 */
#include "Classes/app/MasterScene.h"

#include "Classes/app/MainLayer.h"
#include "Classes/app/base/AppHooks.h"
#include "engine/log/Log.h"

MasterScene* MasterScene::create() {
    return kv::makeAutoreleased<MasterScene>();
}

MasterScene* MasterScene::createWithMainLayer() {
    MasterScene* scene = create();
    CMainLayer* layer = CMainLayer::GetInstance();
    // The layer may still hang in the scene of an earlier login cycle. It is detached without
    // cleanup because it goes on living in the new scene.
    if (layer->getParent()) layer->removeFromParentAndCleanup(false);
    scene->addChild(layer);
    return scene;
}

MasterScene::MasterScene() {
    scheduleUpdate();
}

void MasterScene::onEnter() {
    kv::Scene::onEnter();
    kv::log("main scene: entered");
}

void MasterScene::update(float dt) {
    // Seam: `CUserdata::incTick(dt)` once the player data exists.
    AppHooks& hooks = AppHooks::instance();
    // The hook is optional; while none is set, frames pass without a tick.
    if (hooks.playerClockTick) hooks.playerClockTick(dt);
}
