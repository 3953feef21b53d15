#pragma once

#include "engine/scene/Layer.h"

// A layer that takes touches, the accelerometer and the keypad (the engine's three listener
// interfaces, through kv::Layer), with the game's reactions to the keys.
class GameLayer : public kv::Layer {
public:
    static GameLayer* create();

    // Asks whether to close the game (a platform dialog with the local text "AND_CLOSE"), then
    // the engine's default handling.
    void keyBackClicked() override;
    // The engine's default handling only.
    void keyMenuClicked() override;
    // A typed character: "q" or "Q" runs the one-key reset, everything else is ignored.
    virtual void charTyped(unsigned ch);
};
