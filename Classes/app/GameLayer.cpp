/*
 * Gives the game's reaction to the back key and to typed characters, leaving the rest of the key
 * handling to the engine layer.
 */
#include "Classes/app/GameLayer.h"

#include "Classes/app/base/AppHooks.h"
#include "Classes/data/LocalText.h"
#include "engine/log/Log.h"
#include "engine/platform/java/Java.h"

GameLayer* GameLayer::create() {
    return kv::makeAutoreleased<GameLayer>();
}

void GameLayer::keyBackClicked() {
    kv::Java::bridge().showDialog("", getLocalStringValue("AND_CLOSE"));
    kv::Layer::keyBackClicked();
}

void GameLayer::keyMenuClicked() {
    kv::Layer::keyMenuClicked();
}

void GameLayer::charTyped(unsigned ch) {
    // Clearing bit 0x20 folds lower case onto upper: 0x71 ("q") becomes 0x51 ("Q"), so one
    // comparison covers both.
    if ((ch & ~0x20u) != 0x51u) return;
    kv::log("one-key reset");
    AppHooks::call(AppHooks::instance().oneKeyReset, "one-key reset (login)");
}
