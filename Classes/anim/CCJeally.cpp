/*
 * Wobbles a node by stepping its scale through a fixed table, one step per update whatever dt is,
 * so the duration follows the frame rate. start() records the base scale and schedules the
 * updates, which end themselves after the last stage.
 */
#include "Classes/anim/CCJeally.h"

namespace {

struct Stage {
    int frames;
    float x, y;  // the scale at the stage's start
};
// Stage k runs from kStages[k - 1] to kStages[k]; the last pair is where the run ends.
const Stage kStages[] = {{7, 1.0f, 1.0f},   {7, 1.07f, 0.93f}, {7, 0.88f, 1.05f},
                         {8, 1.05f, 0.95f}, {9, 0.91f, 1.03f}, {10, 1.03f, 0.97f},
                         {0, 1.0f, 1.0f}};
const int kLastStage = 6;

}  // namespace

CCJeally::CCJeally() {
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

CCJeally* CCJeally::create() {
    auto* n = new CCJeally();
    n->autorelease();
    return n;
}

void CCJeally::start() {
    if (stage_ != 0) return;
    baseX_ = Node::getScaleX();
    baseY_ = Node::getScaleY();
    frame_ = 0;
    stage_ = 1;
    scheduleUpdate();
}

void CCJeally::setScale(float sx, float sy) {
    if (stage_ != 0) {
        stage_ = 0;
        unscheduleUpdate();
    }
    Node::setScale(sx, sy);
}

void CCJeally::update(float dt) {
    (void)dt;
    if (stage_ == 0) return;
    const Stage& from = kStages[stage_ - 1];
    const Stage& to = kStages[stage_];
    // frame_ runs from 0 to from.frames inclusive, so a stage of 7 takes 8 updates and ends with t
    // exactly 1.
    float t = float(frame_) / float(from.frames);
    // The Node version is called because this class's own setScale would stop the run.
    Node::setScale(baseX_ * (from.x + t * (to.x - from.x)),
                   baseY_ * (from.y + t * (to.y - from.y)));
    ++frame_;
    if (frame_ > from.frames) {
        frame_ = 0;
        if (++stage_ > kLastStage) {
            stage_ = 0;
            unscheduleUpdate();
            Node::setScale(baseX_, baseY_);
        }
    }
}
