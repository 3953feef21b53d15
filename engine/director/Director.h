#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scheduler/Scheduler.h"

namespace kv {

class Scene;
class NodeVisitor;

// How the design resolution is fitted into the frame (the device's pixels).
enum class ResolutionPolicy {
    EXACT_FIT = 0,  // stretch both ways
    NO_BORDER,      // fill, crop the overflow
    SHOW_ALL,       // fit inside, bars at the sides
    FIXED_HEIGHT,   // keep the design height, widen or narrow the design width
    FIXED_WIDTH,    // keep the design width, adjust the height
};

// Runs the game: owns the scheduler and the action manager, holds the scene stack and steps one
// frame per mainLoop(dt):
//
//   frame listeners -> scheduler tick -> actions -> scene switch -> draw hook -> autorelease drain
//
// With the animation stopped, mainLoop only drains the autorelease pool. Everything is
// deterministic for a given sequence of deltas; runRealTime is the host's clock-driven loop.
//
// Services that need the main thread each frame (HTTP answers, queued messages) add a frame
// listener; listeners see the real delta (not time-scaled) before the scheduler ticks.
class Director {
public:
    static Director& instance();

    // --- view
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // The window is the design area; nodes are laid out in its units.
    Size getWinSize() const { return designSize_; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Where the design area lands in the frame, in frame pixels (origin lower left).
    Rect getViewport() const { return viewport_; }
    // A frame point (pixels, origin top left, as windows report them) in design coordinates.
    Vec2 convertToGL(const Vec2& framePoint) const;

    // --- scenes. replace/push/pop take effect in the scene-switch step of the next frame;
    // runWithScene starts the first scene at once.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    Scene* getRunningScene() const { return running_.get(); }
    Scene* getNextScene() const { return next_.get(); }
    size_t getSceneStackSize() const { return stack_.size(); }
    // Whether the scene being replaced is cleaned up (false for push).
    bool isSendCleanupToScene() const { return sendCleanup_; }

    // --- frame loop
    void mainLoop(double dt);
    // Steps frames with the measured delta until stop() returns true or end() is called.
    // Sleeps to hold `fps`. Returns the number of frames played.
    uint64_t runRealTime(double fps, const std::function<bool()>& stop = {});
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Asks runRealTime to return after the current frame.
    void end() { ended_ = true; }
    bool isEnded() const { return ended_; }

    int addFrameListener(std::function<void(float dt)> fn);
    void removeFrameListener(int id);
    // False once removed (or dropped by reset): services that need one every frame re-add it.
    bool hasFrameListener(int id) const;
    // Called after the scene switch with the running scene (renderers hook in here).
    void setDrawHook(std::function<void(Scene&)> fn) { drawHook_ = std::move(fn); }
    // Walks the running scene in draw order (nothing without a scene).
    void visitRunningScene(NodeVisitor& visitor);

    // Wall-clock seconds the last frame spent in its parts (the on-screen profiler).
    struct FrameTimes {
        double update = 0;  // frame listeners (answers, input), timers and actions
        double draw = 0;    // the draw hook
    };
    const FrameTimes& getLastFrameTimes() const { return frameTimes_; }

    uint64_t getTotalFrames() const { return frames_; }
    double getTotalTime() const { return totalTime_; }
    float getDeltaTime() const { return static_cast<float>(delta_); }

    // --- services
    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actionManager_; }
    // The global touch switch (panels switch it off during their transitions).
    void setTouchDispatchEnabled(bool enabled);
    bool isTouchDispatchEnabled() const;

    // Leaves and drops every scene, timer, action, input delegate and listener; restores the
    // defaults (tests; the host at shutdown).
    void reset();

private:
    Director();
    void setNextScene();
    void updateViewport();

    Scheduler scheduler_;
    ActionManager actionManager_;

    Size frameSize_{960, 640};
    Size designSize_{960, 640};
    Size requestedDesign_{960, 640};
    ResolutionPolicy policy_ = ResolutionPolicy::EXACT_FIT;
    float scaleX_ = 1, scaleY_ = 1;
    Rect viewport_{0, 0, 960, 640};

    std::vector<RefPtr<Scene>> stack_;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    bool sendCleanup_ = false;

    struct Listener {
        int id;
        std::function<void(float)> fn;
        bool dead = false;
    };
    std::vector<Listener> listeners_;
    int nextListenerId_ = 1;
    std::function<void(Scene&)> drawHook_;

    bool animating_ = true;
    bool ended_ = false;
    bool inLoop_ = false;
    uint64_t frames_ = 0;
    double totalTime_ = 0;
    double delta_ = 0;
    FrameTimes frameTimes_;
};

}  // namespace kv
