#pragma once

#include <random>

#include "engine/actions/Action.h"
#include "engine/base/Types.h"

// Jitters a node around where it stood, at a fixed scale, for a time; then puts position and
// scale back exactly as they were.
class ShakingAround : public kv::ActionInterval {
public:
    static ShakingAround* create(double duration, float scale = 1.0f, int amplitude = 5);
    ShakingAround(double duration, float scale, int amplitude);
    void startWithTarget(kv::Node* target) override;
    void update(float t) override;
    void stop() override;
    ShakingAround* clone() const override;

private:
    kv::Vec2 startPosition_;
    float startScaleX_ = 1, startScaleY_ = 1;
    float scale_;
    int amplitude_;
    std::minstd_rand random_;
};
