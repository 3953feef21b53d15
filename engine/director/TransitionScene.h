#pragma once

#include "engine/scene/Scene.h"

namespace kv {

// A scene that plays the change from the running scene to a new one. Run it with
// Director::replaceScene. On enter, the outgoing scene is told that it is leaving
// (onExitTransitionDidStart) and the incoming one enters (onEnter); both keep running while the
// transition plays, and touches are suspended. At the end the incoming scene becomes the
// running scene: the outgoing one gets onExit (and cleanup), the incoming one
// onEnterTransitionDidFinish.
class TransitionScene : public Scene {
public:
    TransitionScene(double duration, Scene* incoming);
    ~TransitionScene() override;

    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    double getDuration() const { return duration_; }
    float getProgress() const { return progress_; }
    bool isFinished() const { return finished_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(NodeVisitor& visitor, const AffineTransform& parentToWorld, float alpha) override;

protected:
    // Draws both scenes for the current progress; the base draws only the incoming scene.
    virtual void visitScenes(NodeVisitor& visitor, const AffineTransform& parentToWorld,
                             float alpha);

private:
    friend class TransitionProgressAction;
    void setProgress(float progress);
    void finish();

    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
    double duration_;
    float progress_ = 0;
    bool finished_ = false;
    bool suspendedTouches_ = false;
};

// Cross-fade: the outgoing scene fades out while the incoming one fades in (DrawState::alpha).
class TransitionCrossFade : public TransitionScene {
public:
    static TransitionCrossFade* create(double duration, Scene* incoming);
    TransitionCrossFade(double duration, Scene* incoming) : TransitionScene(duration, incoming) {}

protected:
    void visitScenes(NodeVisitor& visitor, const AffineTransform& parentToWorld,
                     float alpha) override;
};

}  // namespace kv
