/*
 * Follows touches from the shared dispatcher through a layer to its widgets and checks who
 * receives them and in what order. Each box made by the fixture writes its name and event into one
 * trace, and many tests compare that trace as a single string, so a missing, extra or misplaced
 * event fails the comparison. The second half puts the same boxes into scrolling containers, which
 * can take a touch over from a child in mid-gesture; the child then ends with a cancel. Timing
 * comes from frames run by hand at 1/60 s.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/TouchDispatcher.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/UILayer.h"
#include "tests/engine/EngineFixture.h"

namespace {

using kv::Size;
using kv::Vec2;
using kv::ui::Panel;
using kv::ui::ScrollShare;
using kv::ui::TouchEventType;
using kv::ui::Widget;

// The words end up in the trace strings that tests compare. There is no default case, so compilers
// that warn about unhandled enumerators can point out a new event type; the question mark covers
// values outside the enum.
const char* eventName(TouchEventType t) {
    switch (t) {
        case TouchEventType::Began:
            return "began";
        case TouchEventType::Moved:
            return "moved";
        case TouchEventType::Ended:
            return "ended";
        case TouchEventType::Canceled:
            return "canceled";
        case TouchEventType::LongPressBegan:
            return "long";
        case TouchEventType::LongPressEnded:
            return "longend";
    }
    return "?";
}

class WidgetTouchTest : public kvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        layer = kv::ui::UILayer::create();
        scene->addChild(layer);
    }

    // A touch-enabled box with its lower-left corner at (x, y), recording its events.
    Widget* box(const std::string& name, float x, float y, float w, float h,
                kv::Node* parent = nullptr) {
        Widget* b = Widget::create();
        b->setName(name);
        b->setAnchorPoint(Vec2(0, 0));
        b->setPosition(x, y);
        b->setSize(Size(w, h));
        b->setTouchEnabled(true);
        // Captures the fixture and not the box, and reads the name when the event arrives. Inside,
        // w is the widget and hides the width of the same name.
        b->addTouchEventListener([this](Widget* w, TouchEventType t) {
            trace.push_back(w->getName() + ":" + eventName(t));
        });
        // Boxes without a parent join the layer in order of creation, and a later one lies in
        // front of an earlier one at equal z-order.
        if (parent)
            parent->addChild(b);
        else
            layer->addWidget(b);
        return b;
    }

    static kv::TouchDispatcher& touches() { return kv::TouchDispatcher::instance(); }
    std::string joined() const {
        std::string s;
        for (auto& t : trace) s += (s.empty() ? "" : " ") + t;
        return s;
    }

    kv::ui::UILayer* layer = nullptr;
};

TEST_F(WidgetTouchTest, FrontWidgetTakesTheTouchAndSwallowsIt) {
    box("back", 0, 0, 200, 200);
    box("front", 50, 50, 100, 100);
    touches().touchBegan(0, 100, 100);
    touches().touchEnded(0, 100, 100);
    EXPECT_EQ(joined(), "front:began front:ended");

    trace.clear();  // outside the front box only the back one is hit
    touches().touchBegan(0, 10, 10);
    touches().touchEnded(0, 10, 10);
    EXPECT_EQ(joined(), "back:began back:ended");
}

TEST_F(WidgetTouchTest, ChildrenBeforeParentsAndHigherZOrderFirst) {
    Widget* parent = box("parent", 0, 0, 300, 300);
    box("child", 0, 0, 100, 100, parent);
    Widget* low = box("low", 200, 200, 100, 100);
    Widget* high = box("high", 200, 200, 100, 100);
    high->setWidgetZOrder(-1);  // now drawn first, so behind `low`
    (void)low;
    touches().touchBegan(0, 50, 50);
    touches().touchEnded(0, 50, 50);
    // Both boxes and the parent cover (250, 250); low gets the touch although high was added
    // later.
    touches().touchBegan(1, 250, 250);
    touches().touchEnded(1, 250, 250);
    EXPECT_EQ(joined(), "child:began child:ended low:began low:ended");
}

// Hidden, disabled and untouchable widgets let the touch through to what lies behind; an
// exclusive one keeps it even where none of its children is hit.
TEST_F(WidgetTouchTest, WhatLetsTouchesThroughAndWhatBlocksThem) {
    box("back", 0, 0, 400, 400);
    Widget* hidden = box("hidden", 0, 0, 100, 100);
    hidden->setVisible(false);
    Widget* disabledParent = Widget::create();
    disabledParent->setAnchorPoint(Vec2(0, 0));
    disabledParent->setSize(Size(400, 400));
    disabledParent->setEnabled(false);
    layer->addWidget(disabledParent);
    box("inDisabled", 100, 0, 100, 100, disabledParent);
    Widget* plain = box("plain", 200, 0, 100, 100);
    plain->setTouchEnabled(false);
    // One touch each on the hidden box, the child of the disabled parent and the untouchable box,
    // all of which fall through to back.
    for (float x : {50.0f, 150.0f, 250.0f}) {
        touches().touchBegan(0, x, 50);
        touches().touchEnded(0, x, 50);
    }
    EXPECT_EQ(joined(), "back:began back:ended back:began back:ended back:began back:ended");

    trace.clear();
    Widget* modal = Widget::create();
    modal->setAnchorPoint(Vec2(0, 0));
    modal->setSize(Size(400, 400));
    modal->setExclusive(true);
    layer->addWidget(modal);
    box("ok", 0, 0, 50, 50, modal);
    // Hits the modal but not its child. Neither ok nor back may log anything, although back covers
    // the point; the modal has no listener of its own.
    touches().touchBegan(0, 300, 300);
    touches().touchEnded(0, 300, 300);
    touches().touchBegan(0, 10, 10);
    touches().touchEnded(0, 10, 10);
    EXPECT_EQ(joined(), "ok:began ok:ended");
}

TEST_F(WidgetTouchTest, LayerWithoutAHitLetsOtherDelegatesHaveTheTouch) {
    auto* front = kv::ui::UILayer::create();
    // A lower number is asked first, so this layer gets its chance before the fixture's.
    front->setTouchPriority(-1);
    scene->addChild(front);
    box("back", 0, 0, 100, 100);
    Widget* f = box("front", 200, 0, 100, 100, nullptr);
    // box() puts the widget into the fixture's layer, so it is moved over; its listener stays
    // attached.
    f->removeFromParent();
    front->addWidget(f);
    touches().touchBegan(0, 50, 50);  // front layer has nothing there
    touches().touchEnded(0, 50, 50);
    touches().touchBegan(1, 250, 50);  // front layer takes it
    touches().touchEnded(1, 250, 50);
    front->setVisible(false);  // a hidden layer takes nothing
    touches().touchBegan(2, 250, 50);
    touches().touchEnded(2, 250, 50);
    EXPECT_EQ(joined(), "back:began back:ended front:began front:ended");
}

TEST_F(WidgetTouchTest, ReleaseOutsideIsCanceledAndPressedLookFollowsTheFinger) {
    Widget* b = box("b", 0, 0, 100, 100);
    touches().touchBegan(0, 50, 50);
    EXPECT_EQ(b->getDisplayState(), kv::ui::WidgetState::Pressed);
    // Outside the box the press is still followed: the moved event arrives and the look changes
    // back, and lifting here gives canceled in place of ended.
    touches().touchMoved(0, 150, 50);
    EXPECT_EQ(b->getDisplayState(), kv::ui::WidgetState::Normal);
    touches().touchEnded(0, 150, 50);
    EXPECT_EQ(joined(), "b:began b:moved b:canceled");
    EXPECT_EQ(b->getTouchStartPos(), Vec2(50, 50));
    EXPECT_EQ(b->getTouchEndPos(), Vec2(150, 50));
}

TEST_F(WidgetTouchTest, ClippingParentHidesItsChildrenFromTouches) {
    Panel* clip = Panel::create();
    clip->setSize(Size(100, 100));
    clip->setClippingEnabled(true);
    layer->addWidget(clip);
    box("inside", 50, 50, 100, 100, clip);  // half of it sticks out of the panel
    // (120, 120) lies in the child, which covers 50 to 150, but outside the panel's 0 to 100; (80,
    // 80) lies in both.
    touches().touchBegan(0, 120, 120);
    touches().touchEnded(0, 120, 120);
    touches().touchBegan(0, 80, 80);
    touches().touchEnded(0, 80, 80);
    EXPECT_EQ(joined(), "inside:began inside:ended");
}

TEST_F(WidgetTouchTest, LongPressReplacesTheRelease) {
    Widget* b = box("farm", 0, 0, 100, 100);
    b->setLongPressEnabled(true, 0.5f);
    touches().touchBegan(0, 50, 50);
    frames(40);  // 0.67 s
    touches().touchEnded(0, 50, 50);
    touches().touchBegan(0, 50, 50);
    // 10 frames are 0.17 s, short of the 0.5 s limit, so this time the release gives a plain
    // ended.
    frames(10);
    touches().touchEnded(0, 50, 50);
    EXPECT_EQ(joined(), "farm:began farm:long farm:longend farm:began farm:ended");
}

TEST_F(WidgetTouchTest, ListenerMayRemoveItsWidget) {
    Widget* b = box("b", 0, 0, 100, 100);
    // Takes the widget away while its own event is being delivered. After the first touch b may be
    // destroyed, so it is not used again, and the later move and release have no receiver.
    b->addTouchEventListener(TouchEventType::Began, [](Widget* w) { w->removeFromParent(); });
    int destroyed = 0;
    b->setDestroyListener([&](Widget*) { ++destroyed; });
    touches().touchBegan(0, 50, 50);
    touches().touchMoved(0, 60, 50);
    touches().touchEnded(0, 60, 50);
    EXPECT_EQ(joined(), "b:began");
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(layer->activeTouchCount(), 0u);
}

TEST_F(WidgetTouchTest, ResetTouchesCancelsWhatIsHeld) {
    box("b", 0, 0, 100, 100);
    touches().touchBegan(0, 50, 50);
    layer->resetTouches();
    touches().touchEnded(0, 50, 50);  // the layer no longer follows this touch
    EXPECT_EQ(joined(), "b:began b:canceled");
}

TEST_F(WidgetTouchTest, ScrollFocusPansTakingTheTouchFromABuildingAndStaysOnScreen) {
    Widget* map = box("map", 0, 0, 1920, 1280);  // the window is 960 x 640
    box("farm", 100, 100, 100, 100, map);
    layer->setScrollFocus(map);
    // The smallest scale at which the map still covers the window: 960 / 1920 and 640 / 1280 both
    // give 0.5.
    EXPECT_FLOAT_EQ(layer->focusScaleMin(), 0.5f);
    touches().touchBegan(0, 150, 150);
    touches().touchMoved(0, 130, 150);  // 20 left: past the threshold, the map takes it
    touches().touchMoved(0, 100, 140);
    touches().touchEnded(0, 100, 140);
    EXPECT_EQ(joined(), "farm:began farm:moved farm:canceled");
    // The move that takes over pans too: -20 from it, then -30 and -10 from the next one.
    EXPECT_EQ(map->getPosition(), Vec2(-50, -10));
    layer->moveFocusBy(Vec2(-5000, 5000), 0, 1, true);  // stops with its edges on the window's
    EXPECT_EQ(map->getPosition(), Vec2(960 - 1920, 0));
    layer->scaleFocusToMinimum();
    EXPECT_FLOAT_EQ(map->getScale(), 0.5f);
    // At half scale the map is exactly 960 x 640, so one position is left that covers the window.
    EXPECT_EQ(map->getPosition(), Vec2(0, 0));
}

TEST_F(WidgetTouchTest, ScrollFocusGlidesAfterAQuickPan) {
    Widget* map = box("map", -960, -640, 2880, 1920);
    layer->setScrollFocus(map);
    touches().touchBegan(0, 500, 300);
    // Four moves of 20, one per frame, give the pan a speed to glide on with after the release.
    for (int x = 480; x >= 420; x -= 20) {
        frames(1);
        touches().touchMoved(0, float(x), 300);
    }
    touches().touchEnded(0, 420, 300);
    float released = map->getPositionX();
    EXPECT_TRUE(layer->isFocusGliding());
    frames(90);
    EXPECT_LT(map->getPositionX(), released - 100);
    EXPECT_FALSE(layer->isFocusGliding());
    EXPECT_GE(map->getPositionX(), 960 - 2880);  // still covering the window
}

// --- scroll views and their children

class ScrollHandoffTest : public WidgetTouchTest {
protected:
    // Five cards of 100 in a view 300 high leave 200 to scroll. Cards start in the layer, since
    // box() adds them there, and then move to the list, which sets their positions. Of the list's
    // events the bottom one goes into the trace, next to what the cards record.
    void SetUp() override {
        WidgetTouchTest::SetUp();
        list = kv::ui::ListView::create();
        list->setName("list");
        list->setSize(Size(200, 300));
        list->addEventListener([this](kv::ui::ScrollView*, kv::ui::ScrollEvent e) {
            if (e == kv::ui::ScrollEvent::ScrollToBottom) trace.push_back("list:bottom");
        });
        layer->addWidget(list);
        for (int i = 0; i < 5; ++i) {
            Widget* card = box("card" + std::to_string(i), 0, 0, 200, 100, nullptr);
            card->removeFromParent();
            list->pushBackItem(card);
        }
    }
    // -200 shows the top of the content and 0 its bottom; the value grows as the finger moves up.
    float innerY() const { return list->getInnerContainer()->getPositionY(); }
    kv::ui::ListView* list = nullptr;
};

TEST_F(ScrollHandoffTest, ItemsStackFromTheTop) {
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 500));
    EXPECT_FLOAT_EQ(innerY(), -200);  // the top of the content on the view's top
    EXPECT_EQ(list->getItem(0)->getPosition(), Vec2(0, 400));
    EXPECT_EQ(list->getItem(4)->getPosition(), Vec2(0, 0));
}

TEST_F(ScrollHandoffTest, DragOnAChildHandsTheTouchToTheList) {
    touches().touchBegan(0, 100, 250);  // on card0 (inner y 400..500 -> view 200..300)
    touches().touchMoved(0, 100, 255);  // below the drag threshold: the card keeps it
    touches().touchMoved(0, 100, 270);  // past it: the list takes over
    touches().touchMoved(0, 100, 300);
    touches().touchEnded(0, 100, 300);
    // The card sees the move that takes over as its last one; the move to 300 goes to the list
    // alone.
    EXPECT_EQ(joined(), "card0:began card0:moved card0:moved card0:canceled");
    EXPECT_FLOAT_EQ(innerY(), -200 + 45);  // moves after the takeover: 15 + 30
}

TEST_F(ScrollHandoffTest, SharedTouchScrollsTheListAndStillReachesTheChild) {
    Widget* card = list->getItem(0);
    card->setScrollShare(ScrollShare::Share);
    touches().touchBegan(0, 100, 250);
    touches().touchMoved(0, 100, 270);
    touches().touchMoved(0, 100, 280);
    // Mid-gesture the child keeps the rest of the touch to itself.
    card->setScrollShare(ScrollShare::None);
    touches().touchMoved(0, 100, 290);
    touches().touchEnded(0, 100, 290);  // the card moved up with the list: still under the finger
    // No canceled here: while sharing and after it, the card receives each of the three moves and
    // the release.
    EXPECT_EQ(joined(), "card0:began card0:moved card0:moved card0:moved card0:ended");
    EXPECT_FLOAT_EQ(innerY(), -200 + 30);  // 20 + 10, nothing after the switch
}

TEST_F(ScrollHandoffTest, HorizontalDragDoesNotScrollAVerticalList) {
    touches().touchBegan(0, 50, 250);
    // 40 sideways is far more than the list needed in the vertical drag above, but the 2 upward
    // are too little for a list that scrolls vertically.
    touches().touchMoved(0, 90, 252);
    touches().touchEnded(0, 60, 252);
    EXPECT_EQ(joined(), "card0:began card0:moved card0:ended");
    EXPECT_FLOAT_EQ(innerY(), -200);
}

TEST_F(ScrollHandoffTest, DraggingToTheEndReportsTheBottomOnceAndStops) {
    touches().touchBegan(0, 100, 20);
    touches().touchMoved(0, 100, 40);
    // Steps of 20 and 160 leave the content at -20; the next 90 would reach 70 and is cut at 0.
    touches().touchMoved(0, 100, 200);
    touches().touchMoved(0, 100, 290);  // past the end: no bounce, so it stops at 0
    touches().touchEnded(0, 100, 290);
    EXPECT_FLOAT_EQ(innerY(), 0);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "list:bottom"), 1);
}

TEST_F(ScrollHandoffTest, BounceFollowsPastTheEdgeAndSpringsBack) {
    list->setBounceEnabled(true);
    touches().touchBegan(0, 100, 250);
    touches().touchMoved(0, 100, 230);
    touches().touchMoved(0, 100, 210);  // 40 down past the top edge: half speed
    EXPECT_FLOAT_EQ(innerY(), -200 - 20);
    touches().touchEnded(0, 100, 210);
    frames(30);
    EXPECT_FLOAT_EQ(innerY(), -200);
}

TEST_F(ScrollHandoffTest, AQuickReleaseGlidesOnAndARestedOneDoesNot) {
    // Gives the glide room to end before the bottom edge; the second drag of 40 needs some left as
    // well.
    list->setInnerContainerSize(Size(200, 3000));
    const float top = innerY();
    touches().touchBegan(0, 100, 100);
    for (int y = 120; y <= 180; y += 20) {
        frames(1);
        touches().touchMoved(0, 100, float(y));
    }
    touches().touchEnded(0, 100, 180);
    const float released = innerY();
    EXPECT_FLOAT_EQ(released, top + 80);
    EXPECT_TRUE(list->isScrolling());
    frames(120);
    EXPECT_GT(innerY(), released + 100);  // 20 units a frame, slowing down
    EXPECT_FALSE(list->isScrolling());
    EXPECT_LE(innerY(), 0);

    const float before = innerY();
    touches().touchBegan(0, 100, 100);
    frames(1);
    touches().touchMoved(0, 100, 140);
    // The pause wipes out the speed of the move before it, so the list stays where the finger left
    // it: 40 further and no more.
    frames(10);  // the finger rests before it lifts
    touches().touchEnded(0, 100, 140);
    frames(30);
    EXPECT_FLOAT_EQ(innerY(), before + 40);
}

TEST_F(ScrollHandoffTest, PageViewTakesHorizontalDragsFromItsPagesChildren) {
    auto* pages = kv::ui::PageView::create();
    pages->setSize(Size(300, 200));
    pages->setPosition(300, 0);
    layer->addWidget(pages);
    int turns = 0;
    pages->addEventListener([&](kv::ui::PageView*, kv::ui::PageViewEvent) { ++turns; });
    for (int i = 0; i < 3; ++i) {
        Panel* page = Panel::create();
        pages->addPage(page);
        box("slot" + std::to_string(i), 100, 50, 100, 100, page);
    }
    // The page view starts at x = 300 and the slot at 100 within its page, so this lands in the
    // middle of slot0, at (150, 100) of the view.
    touches().touchBegan(0, 450, 100);
    touches().touchMoved(0, 420, 100);
    touches().touchMoved(0, 350, 100);  // 100 left: more than 15 % of the width
    touches().touchEnded(0, 350, 100);
    frames(30);
    EXPECT_EQ(joined(), "slot0:began slot0:moved slot0:canceled");
    EXPECT_EQ(pages->getCurPageIndex(), 1);
    EXPECT_EQ(turns, 1);
    EXPECT_FLOAT_EQ(pages->getPage(1)->getPositionX(), 0);

    trace.clear();  // a tap on the new page's slot reaches it
    touches().touchBegan(0, 450, 100);
    touches().touchEnded(0, 450, 100);
    EXPECT_EQ(joined(), "slot1:began slot1:ended");
}

}  // namespace
