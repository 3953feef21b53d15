/*
 * Sweeps a light up to 1 and back to 0, one step of speed_ per frame. Both ways of starting end in
 * goLight's state, updating_ set and update scheduled, and updateLight stops itself at the bottom.
 */
#include "Classes/anim/XSpriteShift.h"

namespace {
const char* const kOpeningKey = "XSpriteShift.opening";
}

XSpriteShift* XSpriteShift::create(XSpriteShiftOwner* owner) {
    auto* s = new XSpriteShift();
    s->owner_ = owner;
    s->autorelease();
    return s;
}

void XSpriteShift::setLightUpdateArgs(float r, float g, float b, float speed) {
    lightColor_[0] = r;
    lightColor_[1] = g;
    lightColor_[2] = b;
    speed_ = speed;
    setAmbients(r, g, b);
}

void XSpriteShift::startLightUpdate(float r, float g, float b, float speed) {
    setLightUpdateArgs(r, g, b, speed);
    updating_ = true;
    scheduleUpdate();
}

void XSpriteShift::startOpening(float r, float g, float b, float speed, float delay) {
    setLightUpdateArgs(r, g, b, speed);
    opening_ = true;
    if (delay <= 0) {
        goLight(0);
        return;
    }
    // The key lets stopLightUpdate cancel a start that is still waiting, which matters because the
    // callback holds this.
    scheduleOnce([this](float t) { goLight(t); }, delay, kOpeningKey);
}

void XSpriteShift::goLight(float t) {
    (void)t;
    updating_ = true;
    scheduleUpdate();
}

void XSpriteShift::stopLightUpdate() {
    updating_ = false;
    unscheduleUpdate();
    unschedule(kOpeningKey);
}

void XSpriteShift::updateLight(float t) {
    (void)t;
    if (!updating_) return;
    float v = getAmbients()[0] + speed_;
    if (speed_ > 0 && v > 1) {
        // The way down is slower: a speed of 0.1 turns into -0.0667, about 15 frames instead of
        // 10.
        speed_ = -0.667f * speed_;
        v = 1;
        if (opening_) setProgramName(kDefaultProgram);
        if (owner_ && owner_->isShifting()) owner_->nextPicture();
    } else if (speed_ <= 0 && v < 0) {
        speed_ = 0;
        v = 0;
        opening_ = false;
        stopLightUpdate();
    }
    setAmbients(v, v, v);
}

void XSpriteShift::onExit() {
    stopLightUpdate();
    XSprite::onExit();
}
