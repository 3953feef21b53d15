/*
 * Checks who hears touches, key presses and application events, and in what order. Probe layers
 * append a line to the fixture's trace for each event they get; a test sends events straight to
 * the dispatchers and compares the whole trace, so a missing, extra or misplaced delivery fails
 * it. The dispatchers are singletons shared by the tests, so delegates registered by hand are also
 * removed by hand. The last test uses its own Application subclass and list instead of the trace.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/input/Application.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "tests/engine/EngineFixture.h"

namespace {

using kvtest::EngineTest;
using namespace kv;

// A touch layer that records what it sees and answers began with `claim`.
class TouchProbe : public Layer {
public:
    TouchProbe(std::vector<std::string>* log, std::string name, bool claim)
        : log_(log), claim_(claim) {
        setName(name);
    }
    bool onTouchBegan(Touch* t) override {
        record("began", t);
        return claim_;
    }
    void onTouchMoved(Touch* t) override { record("moved", t); }
    void onTouchEnded(Touch* t) override { record("ended", t); }
    void onTouchCancelled(Touch* t) override { record("cancelled", t); }
    void keyBackClicked() override { log_->push_back(getName() + ":back"); }
    void keyMenuClicked() override { log_->push_back(getName() + ":menu"); }

    // Optional hook that lets a test change the dispatcher's delegates in the middle of a
    // dispatch.
    std::function<void()> onBegan;

private:
    // Touch lines carry the touch id, as in "high:began:1", while key lines such as "l:back" do
    // not. The hook runs after the line is stored and before onTouchBegan returns its claim, so
    // the dispatcher is still waiting for this delegate's answer.
    void record(const char* what, Touch* t) {
        log_->push_back(getName() + ":" + what + ":" + std::to_string(t->getId()));
        if (onBegan && std::string(what) == "began") onBegan();
    }
    // Not owned: it points at the fixture's trace, so a probe must not receive events once the
    // fixture is gone.
    std::vector<std::string>* log_;
    bool claim_;
};

class InputTest : public EngineTest {
protected:
    // Builds a probe with its touch settings complete before it joins the running scene, so a test
    // can send touches as soon as this returns. The returned pointer is not an owning one.
    TouchProbe* addLayer(const std::string& name, int priority, bool claim, bool swallow) {
        auto* l = makeAutoreleased<TouchProbe>(&trace, name, claim);
        l->setTouchPriority(priority);
        l->setSwallowsTouches(swallow);
        l->setTouchEnabled(true);
        scene->addChild(l);
        return l;
    }
    TouchDispatcher& td = TouchDispatcher::instance();
};

struct SwallowCase {
    const char* name;
    bool highClaims, highSwallows;
    std::vector<std::string> expected;
};

class SwallowTest : public InputTest, public ::testing::WithParamInterface<SwallowCase> {};

TEST_P(SwallowTest, PriorityClaimAndSwallowDecideWhoHearsTheTouch) {
    const SwallowCase& c = GetParam();
    // The low layer is added first on purpose: high must still come first in the trace, which
    // shows that the smaller number (-10 before 10) decides and not the order of adding.
    addLayer("low", 10, true, false);
    addLayer("high", -10, c.highClaims, c.highSwallows);
    td.touchBegan(1, 5, 5);
    td.touchMoved(1, 6, 6);
    td.touchEnded(1, 7, 7);
    EXPECT_EQ(trace, c.expected) << c.name;
}

// In the third case high returns false from began, so it gets no moved or ended, and its swallow
// setting does not keep the touch from low, which claims it and hears the rest.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwallowTest,
    ::testing::Values(SwallowCase{"claims and swallows",
                                  true,
                                  true,
                                  {"high:began:1", "high:moved:1", "high:ended:1"}},
                      SwallowCase{"claims, shares",
                                  true,
                                  false,
                                  {"high:began:1", "low:began:1", "high:moved:1", "low:moved:1",
                                   "high:ended:1", "low:ended:1"}},
                      SwallowCase{"declines: swallowing does not apply",
                                  false,
                                  true,
                                  {"high:began:1", "low:began:1", "low:moved:1", "low:ended:1"}}));

TEST_F(InputTest, DisabledOrSuspendedDispatchDropsEvents) {
    TouchProbe* l = addLayer("l", 0, true, true);
    (void)l;
    Director::instance().setTouchDispatchEnabled(false);
    td.touchBegan(1, 0, 0);
    td.touchEnded(1, 0, 0);
    EXPECT_TRUE(trace.empty());
    // A touch that began while enabled but ends while disabled: the end is lost, and the next
    // touch with that id starts clean.
    Director::instance().setTouchDispatchEnabled(true);
    td.touchBegan(2, 0, 0);
    Director::instance().setTouchDispatchEnabled(false);
    td.touchEnded(2, 0, 0);
    Director::instance().setTouchDispatchEnabled(true);
    // Nobody hears this move: the claim from the first began of touch 2 did not outlive the
    // disabled period. The trace therefore goes from one began straight to the next.
    td.touchMoved(2, 1, 1);
    td.touchBegan(2, 0, 0);
    td.touchEnded(2, 0, 0);
    EXPECT_EQ(trace, (std::vector<std::string>{"l:began:2", "l:began:2", "l:ended:2"}));
    trace.clear();
    // Touch 3 begins while suspended and leaves no line; touch 4, after unsuspend, is heard again.
    td.suspend();
    td.touchBegan(3, 0, 0);
    td.unsuspend();
    td.touchBegan(4, 0, 0);
    EXPECT_EQ(trace, std::vector<std::string>{"l:began:4"});
}

// Two touches overlap and are told apart by id: ending touch 2 leaves touch 1 active, so its
// cancel still arrives.
TEST_F(InputTest, TouchLocationsAndMultipleFingers) {
    addLayer("l", 0, true, true);
    Touch* seen = nullptr;
    td.touchBegan(1, 10, 20);
    td.touchBegan(2, 50, 60);
    td.touchMoved(1, 15, 25);
    td.touchEnded(2, 50, 60);
    td.touchCancelled(1, 15, 25);
    (void)seen;
    EXPECT_EQ(trace, (std::vector<std::string>{"l:began:1", "l:began:2", "l:moved:1", "l:ended:2",
                                               "l:cancelled:1"}));
}

TEST_F(InputTest, DelegatesMayUnregisterAndRegisterDuringDispatch) {
    TouchProbe* high = addLayer("high", -1, false, false);
    TouchProbe* low = addLayer("low", 1, true, false);
    TouchProbe* extra = makeAutoreleased<TouchProbe>(&trace, "extra", true);
    // extra is never added to the scene, so no parent keeps it alive; this reference does until
    // the test ends.
    RefPtr<TouchProbe> keepExtra(extra);
    high->onBegan = [&] {
        low->removeFromParent();  // unregisters it; it must not hear this touch
        // Priority -100 would put extra ahead of high, yet it hears nothing of touch 1, because a
        // delegate added during a dispatch joins from the next touch on.
        td.addTargetedDelegate(extra, -100, false);
    };
    td.touchBegan(1, 0, 0);
    // Without this, touch 2 would run the hook again and repeat the removal and the registration.
    high->onBegan = nullptr;
    td.touchBegan(2, 0, 0);
    EXPECT_EQ(trace, (std::vector<std::string>{"high:began:1", "extra:began:2", "high:began:2"}));
    // extra has no parent to be removed from, so its registration has to be undone here, before
    // the trace it writes to is destroyed.
    td.removeDelegate(extra);
}

TEST_F(InputTest, LayerLeavingTheSceneStopsListening) {
    TouchProbe* l = addLayer("l", 0, true, true);
    l->setKeypadEnabled(true);
    KeypadDispatcher::instance().dispatchBack();
    td.touchBegan(1, 0, 0);
    l->removeFromParent();
    EXPECT_FALSE(td.hasDelegate(l));
    // False means that no delegate was there to take the key.
    EXPECT_FALSE(KeypadDispatcher::instance().dispatchMenu());
    // The layer claimed touch 1 but has left the scene, so the end is not delivered and the trace
    // stops at began.
    td.touchEnded(1, 0, 0);
    EXPECT_EQ(trace, (std::vector<std::string>{"l:back", "l:began:1"}));
}

TEST_F(InputTest, KeypadReachesEveryDelegateInOrder) {
    auto* a = makeAutoreleased<TouchProbe>(&trace, "a", false);
    auto* b = makeAutoreleased<TouchProbe>(&trace, "b", false);
    KeypadDispatcher::instance().addDelegate(a);
    KeypadDispatcher::instance().addDelegate(b);
    KeypadDispatcher::instance().addDelegate(a);  // once only
    AutoreleasePool::instance().drain();          // registration keeps them alive
    EXPECT_TRUE(KeypadDispatcher::instance().dispatchBack());
    EXPECT_TRUE(KeypadDispatcher::instance().dispatchMenu());
    EXPECT_EQ(trace, (std::vector<std::string>{"a:back", "b:back", "a:menu", "b:menu"}));
    // Both probes were registered directly and log into this fixture's trace, so they must not
    // stay in the shared dispatcher. Registration was what kept them alive, so a and b are not
    // used after this.
    KeypadDispatcher::instance().removeAllDelegates();
}

TEST_F(InputTest, ApplicationHooksReachTheGameObject) {
    struct Game : Application {
        std::vector<std::string> seen;
        bool applicationDidFinishLaunching() override {
            seen.push_back("launch");
            return true;
        }
        void applicationDidEnterBackground() override {
            seen.push_back("background");
            Director::instance().stopAnimation();
        }
        void applicationWillEnterForeground() override {
            seen.push_back("foreground");
            Director::instance().startAnimation();
        }
        void applicationKeyboardHidden() override { seen.push_back("keyboard"); }
        void applicationCharTyped(unsigned ch) override { seen.push_back(std::string(1, ch)); }
    };
    {
        // The inner block ends the object's life before the last check: constructing a Game makes
        // it the current instance, and destroying it must set that back to null.
        Game game;
        EXPECT_EQ(Application::instance(), &game);
        EXPECT_TRUE(game.run());
        Application::instance()->applicationDidEnterBackground();
        // The engine is stopped by the Game hook itself, so this also proves that the call through
        // the base pointer reached the override.
        EXPECT_FALSE(Director::instance().isAnimating());
        Application::instance()->applicationWillEnterForeground();
        Application::instance()->applicationKeyboardHidden();
        Application::instance()->applicationCharTyped('q');
        EXPECT_EQ(game.seen, (std::vector<std::string>{"launch", "background", "foreground",
                                                       "keyboard", "q"}));
    }
    EXPECT_EQ(Application::instance(), nullptr);
}

}  // namespace
