/*
 * Moves a node by a random offset on each update and restores it at the end. The start position
 * and scale saved in startWithTarget are the base for each offset, so jitter does not add up to
 * drift.
 */
#include "Classes/anim/ShakingAround.h"

#include "engine/scene/Node.h"

ShakingAround* ShakingAround::create(double duration, float scale, int amplitude) {
    return kv::makeAutoreleased<ShakingAround>(duration, scale, amplitude);
}

ShakingAround::ShakingAround(double duration, float scale, int amplitude)
    : ActionInterval(duration),
      scale_(scale),
      amplitude_(amplitude),
      random_(std::random_device{}()) {}

void ShakingAround::startWithTarget(kv::Node* target) {
    ActionInterval::startWithTarget(target);
    startPosition_ = target->getPosition();
    startScaleX_ = target->getScaleX();
    startScaleY_ = target->getScaleY();
    target->setScale(scale_);
}

void ShakingAround::update(float t) {
    (void)t;
    if (!target_) return;
    const int dx = static_cast<int>(random_() % 3) - 1;
    const int dy = static_cast<int>(random_() % 3) - 1;
    // Both axes share one reach: amplitude 5 gives 5 to 11, and dx = -1, dy = 1 moves diagonally.
    // With both 0 the node sits at its start.
    const int reach = static_cast<int>(random_() % 7) + amplitude_;
    target_->setPosition(startPosition_ + kv::Vec2(float(dx * reach), float(dy * reach)));
}

void ShakingAround::stop() {
    if (target_) {
        target_->setPosition(startPosition_);
        target_->setScale(startScaleX_, startScaleY_);
    }
    ActionInterval::stop();
}

ShakingAround* ShakingAround::clone() const {
    return create(duration_, scale_, amplitude_);
}
