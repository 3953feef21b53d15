#pragma once

#include "engine/scene/Node.h"

// The press node of a button: shrinks while pressed and grows back on release (mode 1), or
// grows on press and shrinks back (mode 2), by 0.03 of the scale per frame.
class CCRub : public kv::Node {
public:
    enum State { kIdle = 0, kShrinking = 1, kHeld = 2, kGrowing = 3, kDone = 4 };

    static CCRub* create();

    // Mode 2: factors 1.0 .. 1.1; any other mode is mode 1: 0.9 .. 1.0. On runs the per-frame
    // update, off stops it.
    void setEffectOn(bool on, int mode = 1);
    // Press and release.
    void start();
    void rstart();

    // From outside: the scale becomes the base and the node idle.
    void setScale(float scale) { setScale(scale, scale); }
    void setScale(float sx, float sy);

    int getState() const { return state_; }
    int getMode() const { return mode_; }
    float getFactor() const { return factor_; }
    float getBaseScaleX() const { return baseX_; }
    float getBaseScaleY() const { return baseY_; }

    void update(float dt) override;

protected:
    CCRub();

private:
    void applyScale();

    int state_ = kIdle;
    float baseX_ = 1, baseY_ = 1;
    float factor_ = 1;
    float low_ = 0.9f, high_ = 1.0f;
    int mode_ = 1;
};
