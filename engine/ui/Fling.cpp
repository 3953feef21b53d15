/*
 * Smooths timed finger moves into one speed and plays it out as a decaying glide, with `track`
 * called per move between `begin` and `release`, then `step` until it returns false.
 */
#include "engine/ui/Fling.h"

#include <algorithm>
#include <cmath>

namespace kv::ui {

void Fling::begin(double now) {
    velocity_ = Vec2();
    last_ = now;
    gliding_ = false;
}

void Fling::track(const Vec2& delta, double now) {
    // Moves reported within one frame still count as a frame apart.
    double dt = std::max(now - last_, 1.0 / 120.0);
    Vec2 instant = delta / static_cast<float>(dt);
    // Two moves of 500 units per second after `begin` give 300, then 420.
    velocity_ = instant * 0.6f + velocity_ * 0.4f;
    last_ = now;
}

bool Fling::release(double now) {
    gliding_ = now - last_ <= kRestSeconds && velocity_.length() >= kMinSpeed;
    return gliding_;
}

bool Fling::step(float dt, Vec2& move) {
    if (!gliding_) return false;
    move = velocity_ * dt;
    velocity_ = velocity_ * std::exp(-kDecayPerSecond * dt);
    if (velocity_.length() < kMinSpeed) gliding_ = false;
    return true;
}

}  // namespace kv::ui
