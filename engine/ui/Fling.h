#pragma once

#include "engine/base/Types.h"

namespace kv::ui {

// The speed of a drag and the glide that follows its release: the glide starts at the speed the
// finger had (unless it rested before lifting) and slows down until it stops.
class Fling {
public:
    static constexpr float kDecayPerSecond = 4.0f;  // speed falls by e^-4 each second
    static constexpr float kMinSpeed = 30.0f;       // units per second
    static constexpr double kRestSeconds = 0.08;    // a finger still this long lifts at rest

    // A new drag at time `now` (seconds).
    void begin(double now);
    // The finger moved by `delta` at time `now`.
    void track(const Vec2& delta, double now);
    // The finger lifted at `now`: true when a glide starts.
    bool release(double now);
    // Advances the glide by `dt`: how far to move now; false once it has stopped.
    bool step(float dt, Vec2& move);
    void stop() { gliding_ = false; }
    bool isGliding() const { return gliding_; }
    const Vec2& velocity() const { return velocity_; }

private:
    Vec2 velocity_;
    double last_ = 0;
    bool gliding_ = false;
};

}  // namespace kv::ui
