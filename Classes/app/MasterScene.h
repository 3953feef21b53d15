#pragma once

#include "engine/scene/Scene.h"

// The game's long-lived scene: it holds the login layer and advances the player data clock on
// every frame. A new one is built for each login cycle.
class MasterScene : public kv::Scene {
public:
    static MasterScene* create();
    // A MasterScene holding the CMainLayer instance (moved from its previous scene, if any).
    static MasterScene* createWithMainLayer();

    MasterScene();
    void onEnter() override;
    void update(float dt) override;
};
