#pragma once

#include "Classes/anim/XSprite.h"

// The image view a light sweep belongs to: in shifting mode it shows its next picture each time
// the sweep peaks.
class XSpriteShiftOwner {
public:
    virtual ~XSpriteShiftOwner() = default;
    virtual bool isShifting() const = 0;
    virtual void nextPicture() = 0;
};

// A lit picture whose light sweeps up to full and back down to none, once per start.
class XSpriteShift : public XSprite {
public:
    // The owner is not retained (it holds the sprite); null for none.
    static XSpriteShift* create(XSpriteShiftOwner* owner = nullptr);

    // Sets the light and the speed (light per frame) without starting.
    void setLightUpdateArgs(float r, float g, float b, float speed);
    void startLightUpdate(float r, float g, float b, float speed);
    // The same after `delay` seconds, as an opening (the standard program comes back at the peak).
    void startOpening(float r, float g, float b, float speed, float delay);
    // The delayed start of an opening.
    void goLight(float t);
    void stopLightUpdate();
    // One frame of the sweep.
    void updateLight(float t);

    bool isUpdating() const { return updating_; }
    bool isOpening() const { return opening_; }
    float getSpeed() const { return speed_; }
    void setOwner(XSpriteShiftOwner* owner) { owner_ = owner; }

    void update(float dt) override { updateLight(dt); }
    void onExit() override;

protected:
    XSpriteShift() = default;

private:
    float lightColor_[3] = {0, 0, 0};
    float speed_ = 0;
    bool opening_ = false;
    bool updating_ = false;
    XSpriteShiftOwner* owner_ = nullptr;
};
