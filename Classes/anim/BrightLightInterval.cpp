/*
 * Flashes an XoSprite: startWithTarget switches it to the grey program, update drives its ambient
 * light up and down, and stop forgets the sprite.
 */
#include "Classes/anim/BrightLightInterval.h"

#include "Classes/anim/XoSprite.h"

BrightLightInterval* BrightLightInterval::create(double duration, float amplitude,
                                                 bool restoreShader) {
    return kv::makeAutoreleased<BrightLightInterval>(duration, amplitude, restoreShader);
}

BrightLightInterval::BrightLightInterval(double duration, float amplitude, bool restoreShader)
    : ActionInterval(duration), amplitude_(amplitude), restoreShader_(restoreShader) {}

void BrightLightInterval::startWithTarget(kv::Node* target) {
    ActionInterval::startWithTarget(target);
    // Reset for each run, so a repeated action restores the program again.
    restored_ = false;
    sprite_ = dynamic_cast<XoSprite*>(target);
    if (sprite_) sprite_->setProgramName(XoSprite::kGrayProgram);
}

void BrightLightInterval::update(float t) {
    if (!sprite_) return;
    if (t >= 0.5f) {
        if (!restored_ && restoreShader_) sprite_->setProgramName(kv::Sprite::kDefaultProgram);
        // Limits the program switch to the first update of the second half.
        restored_ = true;
        // Folds the second half back: with amplitude 1, both t = 0.25 and t = 0.75 give a light of
        // 0.5.
        t = 1.0f - t;
    }
    const float light = 2.0f * t * amplitude_;
    sprite_->setAmbients(light, light, light);
}

void BrightLightInterval::stop() {
    sprite_ = nullptr;
    ActionInterval::stop();
}

BrightLightInterval* BrightLightInterval::clone() const {
    return create(duration_, amplitude_, restoreShader_);
}
