#pragma once

#include "engine/scene/Node.h"

// An image that wobbles like jelly once per start: six stages of a few frames each, each
// stage moving the scale linearly from one pair to the next, back to the base scale at the end.
class CCJeally : public kv::Node {
public:
    static CCJeally* create();

    // Only when idle.
    void start();
    bool isJellyRunning() const { return stage_ != 0; }
    int getStage() const { return stage_; }

    // From outside: stops the jelly; the scale becomes the base.
    void setScale(float scale) { setScale(scale, scale); }
    void setScale(float sx, float sy);
    // While running, the base scale.
    float getScaleX() const { return stage_ ? baseX_ : Node::getScaleX(); }
    float getScaleY() const { return stage_ ? baseY_ : Node::getScaleY(); }
    float getScale() const { return getScaleX(); }

    void update(float dt) override;

protected:
    CCJeally();

private:
    int stage_ = 0;
    int frame_ = 0;
    float baseX_ = 1, baseY_ = 1;
};
