/*
 * Checks the order in which the director does things: switching scenes, running the parts of a
 * frame, pausing, scaling time and fitting the design size into the window. Scene changes are only
 * requested by the calls and happen inside a later frame, so a test asks for one, steps frames and
 * compares what probe scenes wrote into a shared trace. Motion serves as a clock: most moves are
 * chosen so that one frame of 1/60 s gives a round distance. The last test drives the director's
 * own real-time loop instead of stepping it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/director/TransitionScene.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/NodeVisitor.h"
#include "tests/engine/EngineFixture.h"

namespace {

using kvtest::EngineTest;
using namespace kv;

class SceneProbe : public Scene {
public:
    SceneProbe(std::vector<std::string>* log, std::string name) : log_(log) { setName(name); }
    // The log is not owned and is written even from here, so it has to outlive the scene.
    ~SceneProbe() override { log_->push_back(getName() + ".dead"); }
    void onEnter() override {
        // In each hook the base class runs first, so an entry means that the scene's own work for
        // this step is done.
        Scene::onEnter();
        log_->push_back(getName() + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        log_->push_back(getName() + ".entered");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        log_->push_back(getName() + ".leaving");
    }
    void onExit() override {
        Scene::onExit();
        log_->push_back(getName() + ".exit");
    }
    void cleanup() override {
        Scene::cleanup();
        log_->push_back(getName() + ".cleanup");
    }

private:
    std::vector<std::string>* log_;
};

class DirectorTest : public EngineTest {
protected:
    void SetUp() override {
        // The director is shared by the whole process, so each test starts from a reset one.
        Director::instance().reset();
        a = makeAutoreleased<SceneProbe>(&trace, "A");
        Director::instance().runWithScene(a);
        // Cleared once A is running, so the expected lists begin with what the test itself causes.
        trace.clear();
    }
    Director& director = Director::instance();
    SceneProbe* a = nullptr;
};

TEST_F(DirectorTest, CrossFadeEntersTheNewSceneFirstAndLeavesTheOldAtTheEnd) {
    auto* b = makeAutoreleased<SceneProbe>(&trace, "B");
    director.replaceScene(TransitionCrossFade::create(0.05, b));
    EXPECT_EQ(director.getRunningScene(), a) << "takes effect in the next frame";
    frames(1);
    // Both scenes are alive during the fade: A has been told that it is leaving but has not
    // exited, and B has entered but not finished entering.
    EXPECT_EQ(trace, (std::vector<std::string>{"A.leaving", "B.enter"}));
    EXPECT_FALSE(TouchDispatcher::instance().isDispatching()) << "touches wait for the end";
    // 0.05 s: three frames of 1/60 after the one that started it.
    frames(2);
    // Two frames make 0.033 s, short of 0.05 s. Until the fade ends, the running scene is not B.
    EXPECT_NE(director.getRunningScene(), b);
    frames(1);
    EXPECT_EQ(director.getRunningScene(), b);
    // A exits before B hears that its entry is complete. Only then is A cleaned up and released,
    // all within the frame that ends the fade.
    EXPECT_EQ(trace, (std::vector<std::string>{"A.leaving", "B.enter", "A.exit", "B.entered",
                                               "A.cleanup", "A.dead"}));
    EXPECT_TRUE(TouchDispatcher::instance().isDispatching());
    EXPECT_TRUE(b->isRunning());
}

TEST_F(DirectorTest, CrossFadeDrawsBothScenesWithComplementaryAlpha) {
    struct Alphas : NodeVisitor {
        void draw(Node& n, const DrawState& s) override {
            // The alpha is written as a whole percentage, cut and not rounded.
            seen.push_back(n.getName() + "=" + std::to_string(static_cast<int>(s.alpha * 100)));
        }
        std::vector<std::string> seen;
    } walk;
    auto* b = makeAutoreleased<SceneProbe>(&trace, "B");
    director.replaceScene(TransitionCrossFade::create(0.5, b));
    frames(1);
    // The frame before only started the fade, so these 15 give 0.25 s of 0.5 s.
    frames(15);  // half way
    director.visitRunningScene(walk);
    EXPECT_EQ(walk.seen, (std::vector<std::string>{"A=50", "B=50"}));
}

TEST_F(DirectorTest, PlainReplaceLeavesThenEnters) {
    auto* b = makeAutoreleased<SceneProbe>(&trace, "B");
    director.replaceScene(b);
    frames(1);
    // Without a transition the old scene is left and cleaned up completely before the new one
    // enters. A is destroyed last, so it stays alive through the switch.
    EXPECT_EQ(trace, (std::vector<std::string>{"A.leaving", "A.exit", "A.cleanup", "B.enter",
                                               "B.entered", "A.dead"}));
}

TEST_F(DirectorTest, PushKeepsTheSceneBelowAndPopReturnsToIt) {
    Node* n = Node::create();
    a->addChild(n);
    // 60 units in one second is one unit a frame, so the position counts the frames in which A was
    // active.
    n->runAction(MoveBy::create(1.0, Vec2(60, 0)));
    auto* b = makeAutoreleased<SceneProbe>(&trace, "B");
    director.pushScene(b);
    frames(10);  // the push takes effect after the actions of its first frame
    EXPECT_FLOAT_EQ(n->getPositionX(), 1.0f) << "the covered scene is paused";
    EXPECT_EQ(director.getSceneStackSize(), 2u);
    director.popScene();
    frames(1);
    EXPECT_EQ(director.getRunningScene(), a);
    // A pushed-over scene exits without cleanup, which is why its move can go on later. The popped
    // scene does get cleanup and is destroyed.
    EXPECT_EQ(trace,
              (std::vector<std::string>{"A.leaving", "A.exit", "B.enter", "B.entered", "B.leaving",
                                        "B.exit", "B.cleanup", "A.enter", "A.entered", "B.dead"}));
    // The pop, like the push, came after the actions of its frame, so A moves again only in this
    // one: from 1 to 2.
    frames(1);
    EXPECT_FLOAT_EQ(n->getPositionX(), 2.0f);
    director.popScene();  // nothing below: ignored
    frames(1);
    EXPECT_EQ(director.getRunningScene(), a);
}

TEST_F(DirectorTest, StoppedAnimationOnlyDrainsThePool) {
    Node* n = Node::create();
    a->addChild(n);
    n->runAction(MoveBy::create(1.0, Vec2(60, 0)));
    int listened = 0;
    director.addFrameListener([&](float) { ++listened; });
    director.stopAnimation();
    int deaths = 0;
    struct Mortal : Ref {
        int* d;
        explicit Mortal(int* d_) : d(d_) {}
        ~Mortal() override { ++*d; }
    };
    // Nothing but the pool holds this object, so its death proves that the pool was drained while
    // the animation was stopped.
    makeAutoreleased<Mortal>(&deaths);
    frames(5);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(listened, 0);
    EXPECT_EQ(n->getPositionX(), 0);
    // Frames stepped while stopped are not counted either.
    EXPECT_EQ(director.getTotalFrames(), 0u);
    director.startAnimation();
    frames(1);
    EXPECT_EQ(listened, 1);
    EXPECT_FLOAT_EQ(n->getPositionX(), 1.0f);
}

TEST_F(DirectorTest, FrameOrderIsListenersSchedulerActionsSceneSwitchDraw) {
    std::vector<std::string> order;
    Node* n = Node::create();
    a->addChild(n);
    director.addFrameListener([&](float) { order.push_back("listener"); });
    n->schedule([&](float) { order.push_back("timer"); }, "t");
    // The sequence takes no time and repeats forever, yet its callback runs just once in the
    // frame.
    n->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(0), CallFunc::create([&] { order.push_back("action"); }))));
    director.setDrawHook([&](Scene& s) { order.push_back("draw " + s.getName()); });
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"listener", "timer", "action", "draw A"}));
}

TEST_F(DirectorTest, TimeScaleAppliesToActionsAndTimersNotListeners) {
    Node* n = Node::create();
    a->addChild(n);
    n->runAction(MoveBy::create(1.0, Vec2(100, 0)));
    float listenerDt = 0;
    director.addFrameListener([&](float dt) { listenerDt = dt; });
    director.getScheduler().setTimeScale(0.5f);
    // One second of real time is half a second for the scheduler and the actions, hence 50 of 100
    // units. The listener still gets the unscaled 1/60.
    frames(60);
    EXPECT_NEAR(n->getPositionX(), 50, 1e-3);
    EXPECT_FLOAT_EQ(listenerDt, 1.0f / 60);
}

TEST_F(DirectorTest, PausedNodesHoldTheirActionsAndTimers) {
    Node* n = Node::create();
    a->addChild(n);
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "t", 0.1f);
    n->runAction(MoveBy::create(1.0, Vec2(60, 0)));
    // Six frames are 0.1 s: one tick of the timer and 6 of the 60 units.
    frames(6);
    n->pause();
    frames(30);
    EXPECT_EQ(ticks, 1);
    EXPECT_FLOAT_EQ(n->getPositionX(), 6);
    n->runAction(MoveBy::create(0.1, Vec2(0, 10)));  // joins paused
    // Ten frames would be enough to finish the new 0.1 s move, so a height of 0 shows that it
    // never started.
    frames(10);
    EXPECT_EQ(n->getPositionY(), 0);
    n->resume();
    // Another 0.1 s of active time: the second tick falls due, the first move goes from 6 to 12,
    // and the short one runs to its end.
    frames(6);
    EXPECT_EQ(ticks, 2);
    EXPECT_FLOAT_EQ(n->getPositionX(), 12);
    EXPECT_FLOAT_EQ(n->getPositionY(), 10);
}

// One row of the table: the policy and the two sizes put in, then the results expected. The
// viewport is in window units; the window size, visible size and origin are in design units.
struct PolicyCase {
    ResolutionPolicy policy;
    Size frame, design;
    Size win, visible;
    Vec2 origin;
    Rect viewport;
};

class PolicyTest : public EngineTest, public ::testing::WithParamInterface<PolicyCase> {};

TEST_P(PolicyTest, FitsTheDesignIntoTheFrame) {
    const PolicyCase& c = GetParam();
    auto& d = Director::instance();
    d.setFrameSize(c.frame.width, c.frame.height);
    d.setDesignResolutionSize(c.design.width, c.design.height, c.policy);
    EXPECT_EQ(d.getWinSize(), c.win);
    EXPECT_EQ(d.getVisibleSize(), c.visible);
    EXPECT_EQ(d.getVisibleOrigin(), c.origin);
    EXPECT_EQ(d.getViewport(), c.viewport);
}

// Worked through for NO_BORDER: the scale is the larger of 1200/600 = 2 and 640/400 = 1.6. At 2
// the design is 800 high in a window of 640, so 80 is cut off at each end (viewport y -80). That
// leaves 640/2 = 320 design units visible, starting at 80/2 = 40. SHOW_ALL takes the smaller
// scale, 1, and leaves bars of (1200 - 960)/2 = 120. The two FIXED policies keep one side of the
// design and take the other from the window's shape.
INSTANTIATE_TEST_SUITE_P(Policies, PolicyTest,
                         ::testing::Values(PolicyCase{ResolutionPolicy::EXACT_FIT,
                                                      {1136, 640},
                                                      {568, 320},
                                                      {568, 320},
                                                      {568, 320},
                                                      {0, 0},
                                                      {0, 0, 1136, 640}},
                                           PolicyCase{ResolutionPolicy::SHOW_ALL,
                                                      {1200, 640},
                                                      {960, 640},
                                                      {960, 640},
                                                      {960, 640},
                                                      {0, 0},
                                                      {120, 0, 960, 640}},
                                           PolicyCase{ResolutionPolicy::NO_BORDER,
                                                      {1200, 640},
                                                      {600, 400},
                                                      {600, 400},
                                                      {600, 320},
                                                      {0, 40},
                                                      {0, -80, 1200, 800}},
                                           PolicyCase{ResolutionPolicy::FIXED_HEIGHT,
                                                      {1200, 640},
                                                      {960, 640},
                                                      {1200, 640},
                                                      {1200, 640},
                                                      {0, 0},
                                                      {0, 0, 1200, 640}},
                                           PolicyCase{ResolutionPolicy::FIXED_WIDTH,
                                                      {960, 720},
                                                      {960, 640},
                                                      {960, 720},
                                                      {960, 720},
                                                      {0, 0},
                                                      {0, 0, 960, 720}}));

TEST_F(DirectorTest, ExactFitIsPolicyZeroAndFramePointsMapToDesign) {
    // Pins the number itself, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(ResolutionPolicy::EXACT_FIT), 0);
    director.setFrameSize(800, 480);
    director.setDesignResolutionSize(1066.67f, 640, ResolutionPolicy::EXACT_FIT);
    Vec2 p = director.convertToGL(Vec2(400, 0));  // top middle of the window
    // 400 of 800 is half of 1066.67. Window points count down from the top and design points up
    // from the bottom, so y 0 becomes 640.
    EXPECT_NEAR(p.x, 533.335f, 1e-2);
    EXPECT_NEAR(p.y, 640, 1e-3);
}

TEST_F(DirectorTest, ReplacingDuringATransitionLetsTheLaterSceneWin) {
    auto* b = makeAutoreleased<SceneProbe>(&trace, "B");
    director.replaceScene(TransitionCrossFade::create(0.5, b));
    // Well inside the 0.5 s fade, so the next replace arrives while A and B are both still
    // entered.
    frames(5);
    auto* c = makeAutoreleased<SceneProbe>(&trace, "C");
    director.replaceScene(c);
    // 40 frames are 0.67 s, longer than the whole fade.
    frames(40);
    EXPECT_EQ(director.getRunningScene(), c);
    // The fade had switched touches off, and they must come back although its own target scene did
    // not stay.
    EXPECT_TRUE(TouchDispatcher::instance().isDispatching());
    // B and A both left; nothing of theirs still runs.
    EXPECT_NE(std::find(trace.begin(), trace.end(), "B.exit"), trace.end());
    EXPECT_NE(std::find(trace.begin(), trace.end(), "A.exit"), trace.end());
    EXPECT_NE(std::find(trace.begin(), trace.end(), "C.entered"), trace.end());
}

}  // namespace

namespace {

using kvtest::EngineTest;
using RealTimeTest = EngineTest;

TEST_F(RealTimeTest, RunsUntilThePredicateOrEnd) {
    auto& director = kv::Director::instance();
    int seen = 0;
    // The predicate is asked before each frame: it says no three times and yes on the fourth call,
    // so three frames are played.
    uint64_t played = director.runRealTime(1000.0, [&] { return ++seen > 3; });
    EXPECT_EQ(played, 3u);
    director.addFrameListener([&](float) {
        // The frame count carries on from the first run, so the listener sees 3, 4 and 5. The
        // count goes up after the listeners have run, and the frame that calls end() is still
        // included in the result.
        if (director.getTotalFrames() >= 5) director.end();
    });
    EXPECT_EQ(director.runRealTime(1000.0), 3u);  // frames 3, 4, 5
    EXPECT_TRUE(director.isEnded());
}

}  // namespace
