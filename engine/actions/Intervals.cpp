/*
 * Changes a node's position, opacity, scale, rotation or color over time, and bends the pace of
 * other actions. Starting an action records the node's current state, and update works out the
 * value for a progress t from that state, so an action must be started before it is updated. The
 * "To" forms of move, scale and rotation find their delta at the start, because it depends on
 * where the node is then. EaseRate changes no node itself: it reshapes t and drives its inner
 * action with the result.
 */
#include "engine/actions/Intervals.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace kv {

DelayTime* DelayTime::create(double duration) {
    return makeAutoreleased<DelayTime>(duration);
}
DelayTime* DelayTime::clone() const {
    return create(duration_);
}
// A wait is the same in both directions.
DelayTime* DelayTime::reverse() const {
    return create(duration_);
}

// --- moves

MoveBy* MoveBy::create(double duration, const Vec2& delta) {
    return makeAutoreleased<MoveBy>(duration, delta);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // previous_ is the position this action last knew, which lets update tell its own moves from
    // those of others.
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever moved the node since our last update (another move) is kept.
    start_ += target_->getPosition() - previous_;
    // Say delta_ is 100 along x from 0, and the node stands at 50 after t = 0.5. If another move
    // shifts it to 60, start_ becomes 10 and t = 0.6 gives 70, so moves running together add up.
    Vec2 now = start_ + delta_ * t;
    target_->setPosition(now);
    previous_ = now;
}

MoveBy* MoveBy::clone() const {
    return create(duration_, delta_);
}
MoveBy* MoveBy::reverse() const {
    return create(duration_, -delta_);
}

MoveTo* MoveTo::create(double duration, const Vec2& position) {
    return makeAutoreleased<MoveTo>(duration, position);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Must follow the base start. From here MoveBy::update does the work, so a shift by another
    // move also shifts where this one ends.
    delta_ = end_ - target->getPosition();
}

MoveTo* MoveTo::clone() const {
    return create(duration_, end_);
}

// --- fades

FadeTo* FadeTo::create(double duration, uint8_t opacity) {
    return makeAutoreleased<FadeTo>(duration, opacity);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    // Going from 0 to 255, t = 0.5 gives 127.5, which is rounded to 128; the cast alone would cut
    // it to 127.
    float value = from_ + (static_cast<float>(to_) - from_) * t;
    target_->setOpacity(static_cast<uint8_t>(std::lround(value)));
}

FadeTo* FadeTo::clone() const {
    return create(duration_, to_);
}

FadeIn* FadeIn::create(double duration) {
    return makeAutoreleased<FadeIn>(duration);
}
FadeIn* FadeIn::clone() const {
    return create(duration_);
}
FadeTo* FadeIn::reverse() const {
    return FadeOut::create(duration_);
}

FadeOut* FadeOut::create(double duration) {
    return makeAutoreleased<FadeOut>(duration);
}
FadeOut* FadeOut::clone() const {
    return create(duration_);
}
FadeTo* FadeOut::reverse() const {
    return FadeIn::create(duration_);
}

// --- scales

ScaleTo* ScaleTo::create(double duration, float scale) {
    return create(duration, scale, scale);
}
ScaleTo* ScaleTo::create(double duration, float sx, float sy) {
    return makeAutoreleased<ScaleTo>(duration, sx, sy);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    // Fixed at the start, so scale changes made by others during the run are overwritten by the
    // next update.
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
    if (!target_) return;
    if (t >= 1.0f)  // land exactly on the end scale
        target_->setScale(startX_ + deltaX_, startY_ + deltaY_);
    else
        target_->setScale(startX_ + deltaX_ * t, startY_ + deltaY_ * t);
}

ScaleTo* ScaleTo::clone() const {
    return create(duration_, endX_, endY_);
}

ScaleBy* ScaleBy::create(double duration, float scale) {
    return create(duration, scale, scale);
}
ScaleBy* ScaleBy::create(double duration, float sx, float sy) {
    return makeAutoreleased<ScaleBy>(duration, sx, sy);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Here endX_ and endY_ are factors, so the deltas the base start made from them as end scales
    // are replaced. A start of 2 with a factor of 3 gives a delta of 4 and ends at 6.
    deltaX_ = startX_ * endX_ - startX_;
    deltaY_ = startY_ * endY_ - startY_;
}

ScaleBy* ScaleBy::clone() const {
    return create(duration_, endX_, endY_);
}
ScaleBy* ScaleBy::reverse() const {
    // The reverse scales by the inverse, so 4 becomes 0.25. A factor of 0 has no inverse and stays
    // 0, which avoids a division by zero.
    return create(duration_, endX_ != 0 ? 1 / endX_ : 0, endY_ != 0 ? 1 / endY_ : 0);
}

// --- rotations

RotateBy* RotateBy::create(double duration, float degrees) {
    return makeAutoreleased<RotateBy>(duration, degrees);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    // Counted from the rotation at the start, so unlike MoveBy it doesn't keep turns made by
    // others in between.
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateBy* RotateBy::clone() const {
    return create(duration_, delta_);
}
RotateBy* RotateBy::reverse() const {
    return create(duration_, -delta_);
}

RotateTo* RotateTo::create(double duration, float degrees) {
    return makeAutoreleased<RotateTo>(duration, degrees);
}

void RotateTo::startWithTarget(Node* target) {
    RotateBy::startWithTarget(target);
    // Drops whole turns and keeps the sign: 730 becomes 10 and -370 becomes -10.
    start_ = std::fmod(start_, 360.0f);
    delta_ = end_ - start_;
    // Takes the short way round: from 350 to 10 the delta is -340, which becomes 20, and the node
    // ends at 370, the same angle as 10.
    if (delta_ > 180) delta_ -= 360;
    if (delta_ < -180) delta_ += 360;
}

RotateTo* RotateTo::clone() const {
    return create(duration_, end_);
}

// --- tint

TintTo* TintTo::create(double duration, uint8_t r, uint8_t g, uint8_t b) {
    return makeAutoreleased<TintTo>(duration, Color3B(r, g, b));
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    auto mix = [t](uint8_t a, uint8_t b) {
        // Each channel moves on its own and is rounded: from 200 to 100, t = 0.25 gives 175.
        return static_cast<uint8_t>(std::lround(a + (static_cast<float>(b) - a) * t));
    };
    target_->setColor({mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)});
}

TintTo* TintTo::clone() const {
    return create(duration_, to_.r, to_.g, to_.b);
}

// --- easing

EaseRate* EaseRate::create(Kind kind, FiniteTimeAction* inner, float rate) {
    // The constructor reads the inner action's duration, so null can't go further.
    if (!inner) return nullptr;
    return makeAutoreleased<EaseRate>(kind, inner, rate);
}

EaseRate::EaseRate(Kind kind, FiniteTimeAction* inner, float rate)
    : ActionInterval(inner->getDuration()), kind_(kind), inner_(inner), rate_(rate) {}

void EaseRate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseRate::update(float t) {
    float shaped = t;
    switch (kind_) {
        case Kind::In:
            // With a rate of 2, t = 0.5 gives 0.25 here and about 0.71 for Out.
            shaped = std::pow(t, rate_);
            break;
        case Kind::Out:
            shaped = std::pow(t, 1 / rate_);
            break;
        case Kind::InOut:
            // Each half has its own curve over 0 to 1. With a rate of 2, t = 0.25 gives 0.125 and
            // t = 0.75 gives 0.875.
            t *= 2;
            shaped = t < 1 ? 0.5f * std::pow(t, rate_) : 1.0f - 0.5f * std::pow(2 - t, rate_);
            break;
    }
    // InOut is left out because its t was doubled and passes 1 at the halfway point.
    if (t >= 1.0f && kind_ != Kind::InOut) shaped = 1.0f;
    // The inner action takes seconds, so the shaped fraction is scaled by its duration as it is
    // now.
    inner_->advance(shaped * inner_->getDuration());
}

void EaseRate::stop() {
    // The inner action's own end is not checked in update, so it is stopped here, along with the
    // easing.
    inner_->stop();
    ActionInterval::stop();
}

EaseRate* EaseRate::clone() const {
    return create(kind_, inner_->clone(), rate_);
}

EaseRate* EaseRate::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    if (!r) return nullptr;
    // In and Out change places: with a rate above 1, a slow start becomes a slow end.
    Kind k = kind_ == Kind::In ? Kind::Out : kind_ == Kind::Out ? Kind::In : Kind::InOut;
    return create(k, r, rate_);
}

}  // namespace kv
