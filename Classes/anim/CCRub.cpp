/*
 * Scales a pressed button by a factor kept between low_ and high_. setEffectOn picks the range and
 * schedules the updates; start and rstart only choose the direction, and nothing moves on screen
 * until update runs.
 */
#include "Classes/anim/CCRub.h"

namespace {
const float kStep = 0.03f;
}

CCRub::CCRub() {
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

CCRub* CCRub::create() {
    auto* n = new CCRub();
    n->autorelease();
    return n;
}

void CCRub::setEffectOn(bool on, int mode) {
    mode_ = mode == 2 ? 2 : 1;
    low_ = mode_ == 2 ? 1.0f : 0.9f;
    high_ = mode_ == 2 ? 1.1f : 1.0f;
    if (on) {
        scheduleUpdate();
    } else {
        unscheduleUpdate();
    }
}

void CCRub::start() {
    if (mode_ == 1) {
        // A second press while shrinking or held is ignored.
        if (state_ == kIdle || state_ == kGrowing || state_ == kDone) {
            factor_ = high_;
            state_ = kShrinking;
        }
    } else if (state_ != kGrowing && state_ != kDone) {
        factor_ = low_;
        state_ = kGrowing;
    }
}

void CCRub::rstart() {
    // The factor stays as it is, so a release in mid-press turns back from the current size.
    state_ = mode_ == 2 ? kShrinking : kGrowing;
}

void CCRub::setScale(float sx, float sy) {
    baseX_ = sx;
    baseY_ = sy;
    state_ = kIdle;
    factor_ = 1;
    Node::setScale(sx, sy);
}

void CCRub::update(float dt) {
    (void)dt;
    if (state_ == kShrinking) {
        factor_ -= kStep;
        // Mode 1 shrinks in four updates: 0.97, 0.94, 0.91, then 0.88, which is clamped to 0.9.
        if (factor_ <= low_ + 1e-4f) {
            factor_ = low_;
            state_ = kHeld;
        }
    } else if (state_ == kGrowing) {
        factor_ += kStep;
        if (factor_ >= high_ - 1e-4f) {
            factor_ = high_;
            state_ = kDone;
        }
    } else {
        return;
    }
    applyScale();
}

void CCRub::applyScale() {
    Node::setScale(factor_ * baseX_, factor_ * baseY_);
}
