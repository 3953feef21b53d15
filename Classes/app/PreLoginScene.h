#pragma once

#include "engine/scene/Scene.h"

// The logo scene shown at launch: a white screen with the logo fading in and out (about 3 s),
// then the main scene. The Java side can cut it short (nativeCloseScene); either way it is left
// once.
class CPreLoginScene : public kv::Scene {
public:
    static constexpr const char* kLogoImage = "uires/ui_3rd/logo/logo1.png";

    static CPreLoginScene* create();
    // Builds the main scene, cross-fades to it, forgets the logo scene and starts the SDK login;
    // nothing once the logo scene has been left (or before it exists).
    static void exitScene();

    // The live logo scene; null before it is created and after it has been left.
    static CPreLoginScene* sm_gpPreLogin;

    CPreLoginScene();
    ~CPreLoginScene() override;
};
