#pragma once

#include "app/GameLayer.h"

// The login layer: the one long-lived layer of the main scene and the keypad listener of the
// whole game. This is its shell: the login flow (the panel host child layer, the first-login
// flag, InitGame and StartEnteringGame) is added by the login code.
class CMainLayer : public GameLayer {
public:
    // Created on first use and kept for the life of the process.
    static CMainLayer* GetInstance();
    // True once GetInstance has made the layer.
    static bool HasInstance();
    // Drops the instance (tests; the process never does).
    static void DestroyInstance();

    CMainLayer() = default;
};
