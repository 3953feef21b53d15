/*
 * Feeds mouse, key and text events to the host's input translator and checks what reaches the
 * engine's touch, keypad and application callbacks. A recorder registered with both dispatchers
 * turns each callback into a short text, so a test compares whole event sequences, order included.
 * The window is wider than the design area, which makes the coordinate conversion visible in the
 * results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/Application.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "host/WindowInput.h"

namespace {

struct Recorder : kv::TouchDelegate, kv::KeypadDelegate {
    std::vector<std::string> events;
    void note(const char* what, kv::Touch* t) {
        kv::Vec2 p = t->getLocation();
        events.push_back(std::string(what) + " " + std::to_string(int(p.x)) + "," +
                         std::to_string(int(p.y)));
    }
    bool onTouchBegan(kv::Touch* t) override {
        // Returning true claims the touch, so its later moves and its end or cancel come here as
        // well.
        note("began", t);
        return true;
    }
    void onTouchMoved(kv::Touch* t) override { note("moved", t); }
    void onTouchEnded(kv::Touch* t) override { note("ended", t); }
    void onTouchCancelled(kv::Touch* t) override { note("cancelled", t); }
    void keyBackClicked() override { events.push_back("back"); }
    void keyMenuClicked() override { events.push_back("menu"); }
};

struct TypingApp : kv::Application {
    std::vector<unsigned> typed;
    bool applicationDidFinishLaunching() override { return true; }
    void applicationCharTyped(unsigned ch) override { typed.push_back(ch); }
};

class WindowInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& d = kv::Director::instance();
        d.reset();
        // A 200x100 window showing a 100x100 design area in the middle.
        d.setFrameSize(200, 100);
        // The scale is min(200/100, 100/100) = 1, leaving a 50 pixel bar on each side. Window y
        // runs down and design y up, so window (150, 100) becomes design (100, 0).
        d.setDesignResolutionSize(100, 100, kv::ResolutionPolicy::SHOW_ALL);
        kv::TouchDispatcher::instance().addTargetedDelegate(&rec, 0, true);
        kv::KeypadDispatcher::instance().addDelegate(&rec);
    }
    void TearDown() override { kv::Director::instance().reset(); }
    Recorder rec;
    kvhost::WindowInput input;
};

TEST_F(WindowInputTest, MouseIsTouchZeroInDesignCoordinates) {
    input.mouseMove(10, 10);  // no button: nothing
    input.mouseDown(50, 0);   // window top left of the design area -> design (0, 100)
    input.mouseDown(60, 0);   // a second press while held is ignored
    input.mouseMove(100, 50);
    input.mouseUp(150, 100);
    // The touch is already over, so this second release must add no event.
    input.mouseUp(150, 100);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"began 0,100", "moved 50,50", "ended 100,0"}));

    rec.events.clear();
    input.mouseDown(100, 50);
    EXPECT_TRUE(input.isPressed());
    input.focusLost();
    EXPECT_FALSE(input.isPressed());
    input.mouseUp(100, 50);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"began 50,50", "cancelled 50,50"}));
}

TEST_F(WindowInputTest, KeysAndTypedTextReachTheGame) {
    input.backKey();
    input.menuKey();
    EXPECT_EQ(rec.events, (std::vector<std::string>{"back", "menu"}));
    input.text("q");  // no application yet: dropped
    TypingApp app;
    // The bytes C3 A9 are one UTF-8 character, delivered as the single code point 0xE9.
    input.text("q\xC3\xA9");
    input.text(nullptr);
    EXPECT_EQ(app.typed, (std::vector<unsigned>{'q', 0xE9}));
}

}  // namespace
