/*
 * Plays a scene change as a scene of its own. onEnter wakes the incoming scene and starts a timed
 * action, which feeds setProgress each step and calls finish at the end. finish queues the
 * incoming scene with the Director, and onExit then settles both scenes once the switch happens.
 * The visit methods draw from the stored progress alone.
 */
#include "engine/director/TransitionScene.h"

#include "engine/actions/Action.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/log/Log.h"

namespace kv {

// Drives the transition's progress; at the end it hands over to the incoming scene.
class TransitionProgressAction : public ActionInterval {
public:
    TransitionProgressAction(TransitionScene* owner, double duration)
        : ActionInterval(duration), owner_(owner) {}
    void update(float t) override {
        owner_->setProgress(t);
        if (t >= 1.0f) owner_->finish();
    }
    TransitionProgressAction* clone() const override {
        return makeAutoreleased<TransitionProgressAction>(owner_, duration_);
    }

private:
    TransitionScene* owner_;
};

// The outgoing scene is whatever runs at construction, not at onEnter, so build the transition
// while that scene is still running. Zero or negative durations become 0.
TransitionScene::TransitionScene(double duration, Scene* incoming)
    : in_(incoming),
      out_(Director::instance().getRunningScene()),
      duration_(duration > 0 ? duration : 0) {
    if (!incoming) log("TransitionScene: no incoming scene");
    if (out_ == incoming) out_.reset();  // replacing a scene with itself: nothing to leave
}

TransitionScene::~TransitionScene() = default;

void TransitionScene::setProgress(float progress) {
    progress_ = progress;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    TouchDispatcher::instance().suspend();
    suspendedTouches_ = true;
    if (out_) out_->onExitTransitionDidStart();
    if (in_ && !in_->isRunning()) in_->onEnter();
    runAction(makeAutoreleased<TransitionProgressAction>(this, duration_));
}

// Only queues the switch, so this scene keeps running until the Director calls onExit. The flag
// makes repeated calls harmless.
void TransitionScene::finish() {
    if (finished_) return;
    finished_ = true;
    progress_ = 1.0f;
    auto& director = Director::instance();
    // Someone may have replaced the transition meanwhile; then that scene wins.
    if (director.getRunningScene() == this && !director.getNextScene() && in_)
        director.replaceScene(in_.get());
}

void TransitionScene::onExit() {
    Scene::onExit();
    // The flag pairs each suspend with exactly one unsuspend.
    if (suspendedTouches_) {
        TouchDispatcher::instance().unsuspend();
        suspendedTouches_ = false;
    }
    if (out_ && out_->isRunning()) out_->onExit();
    if (!in_) return;
    // The incoming scene stays entered only if it is the one taking over; if another scene cut in,
    // it must leave as well.
    if (finished_ && Director::instance().getNextScene() == in_.get()) {
        in_->onEnterTransitionDidFinish();
    } else if (in_->isRunning()) {
        in_->onExitTransitionDidStart();
        in_->onExit();
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (out_ && Director::instance().isSendCleanupToScene()) out_->cleanup();
    // A scene that was handed over is still running and must keep its actions and timers.
    if (in_ && !in_->isRunning()) in_->cleanup();
}

void TransitionScene::visit(NodeVisitor& visitor, const AffineTransform& parentToWorld,
                            float alpha) {
    if (isVisible()) visitScenes(visitor, parentToWorld, alpha);
}

void TransitionScene::visitScenes(NodeVisitor& visitor, const AffineTransform& parentToWorld,
                                  float alpha) {
    if (in_) in_->visit(visitor, parentToWorld, alpha);
}

TransitionCrossFade* TransitionCrossFade::create(double duration, Scene* incoming) {
    if (!incoming) {
        log("TransitionCrossFade: no incoming scene");
        return nullptr;
    }
    return makeAutoreleased<TransitionCrossFade>(duration, incoming);
}

void TransitionCrossFade::visitScenes(NodeVisitor& visitor, const AffineTransform& parentToWorld,
                                      float alpha) {
    // At progress 0.25 and alpha 1, the outgoing scene draws at 0.75, then the incoming one over
    // it at 0.25.
    float p = getProgress();
    if (Scene* out = getOutScene(); out && p < 1.0f)
        out->visit(visitor, parentToWorld, alpha * (1 - p));
    if (Scene* in = getInScene()) in->visit(visitor, parentToWorld, alpha * p);
}

}  // namespace kv
