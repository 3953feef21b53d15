/*
 * Runs the frame loop, switches scenes and maps the window to design units. A frame calls the
 * listeners, the scheduler and the actions, then performs a pending scene switch, draws, and
 * drains the autorelease pool. While a scene is running, replaceScene, pushScene and popScene only
 * change the stack and record the target in next_; setNextScene does the actual switch later in
 * the frame, so a scene is not torn down in the middle of its own update. The very first scene is
 * entered at once.
 */
#include "engine/director/Director.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/TransitionScene.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"

namespace kv {

Director& Director::instance() {
    // Never destroyed: nodes released during static destruction still reach it.
    static Director* director = new Director();
    return *director;
}

Director::Director() {
    updateViewport();
}

// --- view

void Director::setFrameSize(float width, float height) {
    // Written as a negation so that NaN is refused too. The sizes must stay positive because
    // updateViewport divides by values derived from them.
    if (!(width > 0) || !(height > 0)) {
        log("Director: frame size %gx%g ignored", width, height);
        return;
    }
    frameSize_ = Size(width, height);
    updateViewport();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!(width > 0) || !(height > 0)) {
        log("Director: design resolution %gx%g ignored", width, height);
        return;
    }
    // Kept apart from designSize_, which a policy may stretch, so that each recomputation starts
    // from the size that was asked for.
    requestedDesign_ = Size(width, height);
    policy_ = policy;
    updateViewport();
}

// Derives scales, design size and viewport from the frame, the requested design and the policy,
// and has to run after a change to any of them. For a 1920x1080 frame and a 960x640 design the raw
// scales are 2 and 1.6875. SHOW_ALL takes 1.6875 and gives a 1620x1080 viewport at x 150, leaving
// bars at the sides; NO_BORDER takes 2 and gives 1920x1280 at y -100, cropping top and bottom.
void Director::updateViewport() {
    float sx = frameSize_.width / requestedDesign_.width;
    float sy = frameSize_.height / requestedDesign_.height;
    Size design = requestedDesign_;
    switch (policy_) {
        case ResolutionPolicy::NO_BORDER:
            sx = sy = std::max(sx, sy);
            break;
        case ResolutionPolicy::SHOW_ALL:
            sx = sy = std::min(sx, sy);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            sx = sy;
            // Rounded up so that the design covers the whole frame: 1920 / 1.6875 is 1137.8 and
            // becomes 1138.
            design.width = std::ceil(frameSize_.width / sx);
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            sy = sx;
            design.height = std::ceil(frameSize_.height / sy);
            break;
        case ResolutionPolicy::EXACT_FIT:
            break;
    }
    scaleX_ = sx;
    scaleY_ = sy;
    designSize_ = design;
    float vw = design.width * sx, vh = design.height * sy;
    viewport_ = Rect((frameSize_.width - vw) / 2, (frameSize_.height - vh) / 2, vw, vh);
}

Size Director::getVisibleSize() const {
    // Only NO_BORDER pushes part of the design off the frame. In the 1920x1080 example 960x540 of
    // the 960x640 units stay visible, and getVisibleOrigin gives (0, 50).
    if (policy_ == ResolutionPolicy::NO_BORDER)
        return {frameSize_.width / scaleX_, frameSize_.height / scaleY_};
    return designSize_;
}

Vec2 Director::getVisibleOrigin() const {
    Size visible = getVisibleSize();
    return {(designSize_.width - visible.width) / 2, (designSize_.height - visible.height) / 2};
}

// Frame points count y down from the top, design points up from the bottom, hence the flip before
// the viewport offset is removed. With the SHOW_ALL example, frame point (150, 1080) maps to (0,
// 0).
Vec2 Director::convertToGL(const Vec2& framePoint) const {
    return {(framePoint.x - viewport_.origin.x) / scaleX_,
            (frameSize_.height - framePoint.y - viewport_.origin.y) / scaleY_};
}

// --- scenes

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director: runWithScene with a null scene ignored");
        return;
    }
    if (running_ || next_) {
        log("Director: runWithScene while a scene runs; replacing it");
        replaceScene(scene);
        return;
    }
    // The stack and running_ are set before onEnter, so a scene change requested from inside it is
    // queued like any other and does not start a second first scene.
    stack_.push_back(scene);
    running_ = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director: replaceScene with a null scene ignored");
        return;
    }
    if (!running_ && !next_) {
        runWithScene(scene);
        return;
    }
    if (stack_.empty())
        stack_.push_back(scene);
    else
        stack_.back() = scene;
    // The outgoing scene stays alive through running_ until the switch, even though its stack slot
    // may already be overwritten.
    next_ = scene;
    sendCleanup_ = true;
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        log("Director: pushScene with a null scene ignored");
        return;
    }
    if (!running_ && !next_) {
        runWithScene(scene);
        return;
    }
    stack_.push_back(scene);
    next_ = scene;
    // The covered scene stays on the stack and may return, so it exits without cleanup.
    sendCleanup_ = false;
}

void Director::popScene() {
    // The bottom scene cannot be popped, so there is a scene to return to after each pop.
    if (stack_.size() <= 1) {
        log("Director: popScene without a scene below, ignored");
        return;
    }
    stack_.pop_back();
    next_ = stack_.back();
    sendCleanup_ = true;
}

void Director::setNextScene() {
    // next_ stays set while the old scene exits: a finishing transition checks it.
    RefPtr<Scene> next = next_;
    bool newIsTransition = dynamic_cast<TransitionScene*>(next.get()) != nullptr;
    // A second reference keeps the old scene alive through its exit callbacks and past the
    // assignment to running_.
    RefPtr<Scene> old = running_;
    if (old && old != next.get() && !newIsTransition) {
        // A transition leaves the outgoing scene itself, when it ends.
        if (old->isRunning()) {
            old->onExitTransitionDidStart();
            old->onExit();
        }
        if (sendCleanup_) old->cleanup();
    }
    // The exit callbacks may have requested yet another scene. That request is kept, and the next
    // frame carries it out.
    if (next_ == next.get()) next_.reset();
    running_ = next;
    // The incoming scene of a finished transition is already running.
    if (!running_->isRunning()) {
        running_->onEnter();
        running_->onEnterTransitionDidFinish();
    }
}

// --- frame loop

void Director::mainLoop(double dt) {
    // A nested call would drain the autorelease pool while the outer frame may still be using
    // objects from it.
    if (inLoop_) {
        log("Director: mainLoop re-entered, ignored");
        return;
    }
    inLoop_ = true;
    // While not animating, time stands still and nothing is drawn, but the pool below is still
    // drained.
    if (animating_) {
        // Catches NaN as well as negative steps.
        if (!(dt >= 0)) dt = 0;
        delta_ = dt;
        using Clock = std::chrono::steady_clock;
        const Clock::time_point started = Clock::now();
        actionManager_.beginFrame();

        // The count is fixed up front, so a listener added during this loop first runs in the next
        // frame.
        for (size_t i = 0, n = listeners_.size(); i < n; ++i) {
            if (listeners_[i].dead) continue;
            auto fn = listeners_[i].fn;  // a listener may add listeners (vector growth)
            fn(static_cast<float>(dt));
        }
        // Removal only marks a listener dead, which keeps the indexes valid during the loop above;
        // the entries are erased here.
        listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                        [](const Listener& l) { return l.dead; }),
                         listeners_.end());

        scheduler_.update(static_cast<float>(dt));
        // The scale is read after the scheduler ran, so a change made there affects the actions of
        // the same frame. Listeners and totalTime_ get the unscaled step.
        actionManager_.update(dt * scheduler_.getTimeScale());
        // Switching after the updates and before drawing means that this frame already shows the
        // new scene.
        if (next_) setNextScene();
        const Clock::time_point updated = Clock::now();
        if (drawHook_ && running_) drawHook_(*running_);
        frameTimes_.update = std::chrono::duration<double>(updated - started).count();
        frameTimes_.draw = std::chrono::duration<double>(Clock::now() - updated).count();

        actionManager_.endFrame();
        ++frames_;
        totalTime_ += dt;
    }
    AutoreleasePool::instance().drain();
    inLoop_ = false;
}

uint64_t Director::runRealTime(double fps, const std::function<bool()>& stop) {
    using Clock = std::chrono::steady_clock;
    auto interval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(fps > 0 ? 1.0 / fps : 1.0 / 60.0));
    // Clears the flag left by an earlier run, which would otherwise end the loop at once.
    ended_ = false;
    uint64_t played = 0;
    auto last = Clock::now();
    while (!ended_ && !(stop && stop())) {
        auto start = Clock::now();
        double dt = std::chrono::duration<double>(start - last).count();
        last = start;
        // A long stall (debugger, suspended process) is not replayed in one giant step.
        mainLoop(std::min(dt, 0.25));
        ++played;
        // Sleeps only for what is left of the interval: at 50 fps a frame that took 5 ms waits 15
        // ms more. A frame that overran does not wait, and the next dt carries the real time.
        std::this_thread::sleep_until(start + interval);
    }
    return played;
}

int Director::addFrameListener(std::function<void(float)> fn) {
    if (!fn) return 0;
    int id = nextListenerId_++;
    listeners_.push_back({id, std::move(fn)});
    return id;
}

void Director::removeFrameListener(int id) {
    for (Listener& l : listeners_)
        if (l.id == id) l.dead = true;
}

bool Director::hasFrameListener(int id) const {
    // A removed listener counts as gone at once, even before the frame loop erases it.
    for (const Listener& l : listeners_)
        if (l.id == id && !l.dead) return true;
    return false;
}

void Director::visitRunningScene(NodeVisitor& visitor) {
    if (running_) running_->visit(visitor, AffineTransform(), 1.0f);
}

// --- services

void Director::setTouchDispatchEnabled(bool enabled) {
    TouchDispatcher::instance().setDispatchEvents(enabled);
}

bool Director::isTouchDispatchEnabled() const {
    return TouchDispatcher::instance().isDispatchEvents();
}

void Director::reset() {
    if (inLoop_) log("Director: reset from inside a frame");
    // The scenes move into locals and the members are emptied first, so exit and cleanup callbacks
    // find no running scene.
    RefPtr<Scene> old = running_;
    std::vector<RefPtr<Scene>> stack;
    stack.swap(stack_);
    running_.reset();
    next_.reset();
    sendCleanup_ = true;
    if (old) {
        if (old->isRunning()) {
            old->onExitTransitionDidStart();
            old->onExit();
        }
        old->cleanup();
    }
    // The running scene usually sits on the stack too and has already been cleaned up above.
    for (auto& s : stack)
        if (s != old.get()) s->cleanup();
    stack.clear();
    old.reset();

    scheduler_.unscheduleAll();
    scheduler_.setTimeScale(1.0f);
    actionManager_.removeAllActions();
    TouchDispatcher::instance().reset();
    KeypadDispatcher::instance().removeAllDelegates();
    AccelerometerDispatcher::instance().removeAllDelegates();
    listeners_.clear();
    drawHook_ = nullptr;
    animating_ = true;
    ended_ = false;
    frames_ = 0;
    totalTime_ = 0;
    delta_ = 0;
    frameTimes_ = {};
    sendCleanup_ = false;
    frameSize_ = Size(960, 640);
    requestedDesign_ = Size(960, 640);
    policy_ = ResolutionPolicy::EXACT_FIT;
    updateViewport();
    // Drained last, so that objects autoreleased during the teardown are let go as well.
    AutoreleasePool::instance().drain();
}

}  // namespace kv
