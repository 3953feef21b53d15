// The countdown label: its text, one second per frame at most, hidden with its handler called
// once at zero, and the same through the script binding; the number editor beside it.
#include <gtest/gtest.h>

#include "Classes/app/bindings/GameBindings.h"
#include "Classes/ui/NumEditorAct.h"
#include "Classes/ui/UICDLabel.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/script/ScriptHost.h"
#include "engine/ui/Panel.h"
#include "tests/support/ScriptEval.h"

namespace {

// Gives a test a fresh script host with a global onZero() that counts its calls in `fired`, and a
// label the fixture owns. create() hands over a reference, so a test that releases the label
// itself must set `label_` to null.
class CountdownLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        kv::Director::instance().reset();
        host().reset();
        ASSERT_TRUE(openGameBindings());
        ASSERT_TRUE(host().executeString("fired = 0 function onZero() fired = fired + 1 end"));
        label_ = UICDLabel::create();
        ASSERT_NE(label_, nullptr);
    }
    void TearDown() override {
        // Released before the host is reset, because the label's destruction unregisters its
        // handler there.
        if (label_) label_->release();
        kv::Director::instance().reset();
        host().reset();
    }
    static kv::ScriptHost& host() { return kv::ScriptHost::instance(); }
    // Registers the global function `global` and returns the handler's number. Registering the
    // same function twice gives two numbers that are released separately. The pop removes the
    // function that lua_getglobal pushed.
    static int handlerFor(const char* global) {
        lua_State* L = host().state();
        lua_getglobal(L, global);
        const int h = host().handlers().registerHandler(L, -1);
        lua_pop(L, 1);
        return h;
    }
    static int fired() {
        lua_State* L = host().state();
        lua_getglobal(L, "fired");
        const int n = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 1);
        return n;
    }
    std::string text() const { return label_->getStringValue(); }

    UICDLabel* label_ = nullptr;
};

TEST_F(CountdownLabelTest, TextIsHoursMinutesSecondsWithoutWrappingTheHours) {
    struct Case {
        int seconds;
        const char* text;
    } cases[] = {{0, "00:00:00"},
                 {59, "00:00:59"},
                 {3661, "01:01:01"},
                 {360000, "100:00:00"},
                 {2147483647, "596523:14:07"}};
    // 3661 is 3600 + 60 + 1. For the largest int, 596523 hours are 2147482800 s, and the 847 s
    // left are 14 minutes and 7 seconds.
    for (const Case& c : cases) {
        label_->setTime(c.seconds);
        EXPECT_EQ(text(), c.text) << c.seconds;
        EXPECT_EQ(label_->getCurrentTime(), c.seconds);
    }
    UICDLabel* own = UICDLabel::create();
    EXPECT_EQ(own->refCount(), 1);  // the caller's own reference, no pool's
    own->release();
}

TEST_F(CountdownLabelTest, HiddenWithItsHandlerCalledOnceAtZero) {
    label_->registerTimeoutHandler(handlerFor("onZero"));
    label_->setTime(2);
    // Half seconds add up: the second update takes the label to 1, the fourth to 0, where it hides
    // and calls the handler.
    for (int i = 0; i < 4; ++i) label_->update(0.5f);
    EXPECT_EQ(text(), "00:00:00");
    EXPECT_FALSE(label_->isVisible());
    EXPECT_EQ(fired(), 1);
    for (int i = 0; i < 5; ++i) label_->update(1.0f);
    EXPECT_EQ(fired(), 1);
    // Counting again only after a new positive time; zero shows, stays visible, never fires.
    label_->setTime(0);
    EXPECT_TRUE(label_->isVisible());
    for (int i = 0; i < 3; ++i) label_->update(1.0f);
    EXPECT_EQ(fired(), 1);
    // The handler stays registered after it has fired, so a new countdown calls it again.
    label_->setTime(1);
    label_->update(1.0f);
    EXPECT_EQ(fired(), 2);
}

TEST_F(CountdownLabelTest, ALongFrameTakesOneSecondAndTheRestFollowOneAFrame) {
    label_->setTime(10);
    // 2.5 s take one second off and leave 1.5. The next update, though it adds nothing, takes
    // another and leaves 0.5, and the last 0.5 makes up a full second. These fractions are exact
    // in binary, so the sums reach 1 exactly.
    label_->update(2.5f);
    EXPECT_EQ(label_->getCurrentTime(), 9);
    label_->update(0.0f);
    EXPECT_EQ(label_->getCurrentTime(), 8);
    label_->update(0.0f);  // 0.5 s left over: below a second
    EXPECT_EQ(label_->getCurrentTime(), 8);
    label_->update(0.5f);
    EXPECT_EQ(label_->getCurrentTime(), 7);
    EXPECT_EQ(text(), "00:00:07");
}

TEST_F(CountdownLabelTest, ANewHandlerReleasesTheOldOneAndDestructionTheLast) {
    const int first = handlerFor("onZero");
    const int second = handlerFor("onZero");
    // The label owns the number it is given: a new one releases the old, and 0 releases it without
    // a successor.
    label_->registerTimeoutHandler(first);
    label_->registerTimeoutHandler(second);
    EXPECT_FALSE(host().handlers().isRegistered(first));
    EXPECT_TRUE(host().handlers().isRegistered(second));
    label_->registerTimeoutHandler(0);
    EXPECT_FALSE(host().handlers().isRegistered(second));
    const int third = handlerFor("onZero");
    label_->registerTimeoutHandler(third);
    label_->release();
    // That was the last reference; null keeps TearDown from releasing it again.
    label_ = nullptr;
    EXPECT_FALSE(host().handlers().isRegistered(third));
}

TEST_F(CountdownLabelTest, AttachedToTheCentreOfAWidgetOneAbove) {
    kv::ui::Panel* a = kv::ui::Panel::create();
    // Holds the panel for the length of the test, matched by the release at the end.
    a->retain();
    a->setSize(kv::Size(200, 80));
    a->setWidgetZOrder(4);
    label_->attachToWidget(nullptr);
    EXPECT_EQ(label_->getParent(), nullptr);
    label_->attachToWidget(a);
    EXPECT_EQ(label_->getParent(), a);
    // The middle of 200 x 80 is (100, 40), and the order is the panel's 4 plus 1.
    EXPECT_EQ(label_->getPosition().x, 100);
    EXPECT_EQ(label_->getPosition().y, 40);
    EXPECT_EQ(label_->getWidgetZOrder(), 5);
    EXPECT_EQ(label_->getAnchorPoint().x, 0.5f);
    label_->setFontColor(kv::Color3B(10, 20, 30));
    EXPECT_EQ(label_->getColor().g, 20);
    // The label may outlive its panel, as the fixture still holds a reference to it.
    a->release();
}

TEST_F(CountdownLabelTest, ScriptsCountDownOnFrames) {
    kv::Director& director = kv::Director::instance();
    director.runWithScene(kv::Scene::create());
    // A frame of no length lets the director bring the scene in before the script asks for the
    // running one, without using up countdown time.
    director.mainLoop(0.0);
    // `cd` is global so that the later expressions can reach it.
    ASSERT_TRUE(host().executeString(R"(
        local holder = kv.ui.Panel:create()
        kv.Director:instance():getRunningScene():addChild(holder)
        cd = UICDLabel:create()
        cd:attachToWidget(holder)
        cd:setTime(2)
        cd:registerTimeoutHandler(onZero)
    )"));
    // Six halves make 3 s, one more than the countdown, so a second call of the handler would
    // show.
    for (int i = 0; i < 6; ++i) director.mainLoop(0.5);
    EXPECT_EQ(fired(), 1);
    EXPECT_EQ(kvtest::evalProtected("cd:getCurrentTime()"), "0");
    EXPECT_EQ(kvtest::evalProtected("cd:isVisible()"), "false");
    // The label itself is argument 1 of a colon call, so the wrong value is reported as argument
    // 2.
    EXPECT_EQ(kvtest::evalProtected("cd:registerTimeoutHandler(5)"),
              "error in function 'registerTimeoutHandler'.\n"
              "     argument #2 is 'number'; 'function' expected.\n");
}

}  // namespace

namespace {

// The number editor: one step a tap, steps that repeat while held, stop ends them.
TEST_F(CountdownLabelTest, NumberEditorStepsOnceOrWhileHeld) {
    // Steps up count 1 and steps down count 10, so the total tells which handler ran.
    ASSERT_TRUE(host().executeString(R"(
        count = 0
        local editor = CNumEditorAct:getInst()
        editor:registerScriptNumAddHandler(function() count = count + 1 end)
        editor:registerScriptNumDecHandler(function() count = count - 10 end)
    )"));
    auto count = [] { return std::stoi(kvtest::evalProtected("count")); };
    kv::Director& director = kv::Director::instance();
    director.runWithScene(kv::Scene::create());
    CNumEditorAct* editor = CNumEditorAct::getInst();
    editor->numAddOnce();
    EXPECT_EQ(count(), 1);
    editor->numAdd();  // one step at once, the repeats after the hold delay
    EXPECT_EQ(count(), 2);
    // 0.3 s is still within the hold delay. The four frames after it bring the total to 0.7 s, by
    // which at least one repeat is due; the exact number is left open.
    director.mainLoop(0.3);
    EXPECT_EQ(count(), 2);
    for (int i = 0; i < 4; ++i) director.mainLoop(0.1);
    EXPECT_GE(count(), 3);
    const int held = count();
    editor->stop();
    // Half a second more would bring further repeats if the stop had not ended them.
    for (int i = 0; i < 5; ++i) director.mainLoop(0.1);
    EXPECT_EQ(count(), held);
    editor->numDecOnce();
    EXPECT_EQ(count(), held - 10);
    // The editor is a shared instance that outlives this test, so it gives up its handlers before
    // TearDown resets the host they are registered with.
    editor->registerScriptNumAddHandler(0);
    editor->registerScriptNumDecHandler(0);
}

}  // namespace
