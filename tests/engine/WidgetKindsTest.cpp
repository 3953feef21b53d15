/*
 * Drives single widget kinds on a live scene and checks their pictures, sizes, events and child
 * placement. The fixture writes small images of known size into a temporary directory, points the
 * file system at it and puts a fresh layer on the scene, so the numbers in the assertions follow
 * from those sizes. Touches go through the shared dispatcher to the layer and from there to the
 * widget, so a widget has to join the layer before it can be tapped. Checks of size or picture
 * alone also work on widgets that were not added.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/log/LogCapture.h"
#include "engine/texture/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/LabelAtlas.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScriptCallbacks.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextButton.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UILayer.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/ImageFixture.h"
#include "tests/support/SavedFileSystem.h"
#include "tests/support/TempDir.h"

namespace {

using kv::Rect;
using kv::Size;
using kv::Vec2;
using namespace kv::ui;

class WidgetKindsTest : public kvtest::EngineTest {
protected:
    // The base fixture comes first, as the scene the layer joins belongs to it. File names repeat
    // from test to test while the directory changes, so the texture cache is emptied before the
    // first load; a texture cached under the same name could otherwise stand in for the new file.
    void SetUp() override {
        EngineTest::SetUp();
        kv::FileSystem::instance().setSearchPaths({dir_.path()});
        kv::TextureCache::instance().removeAllTextures();
        for (const char* name :
             {"ui/normal.png", "ui/pressed.png", "ui/disabled.png", "ui/box.png", "ui/box_on.png",
              "ui/box_off.png", "ui/cross.png", "ui/cross_off.png", "ui/ball.png"})
            kvtest::writeImage(dir_.file(name), 60, 30);
        kvtest::writeImage(dir_.file("ui/nine.png"), 30, 30);
        kvtest::writeImage(dir_.file("ui/bar.png"), 100, 10);
        kvtest::writeImage(dir_.file("ui/digits.png"), 110, 20);
        layer = UILayer::create();
        scene->addChild(layer);
    }
    void TearDown() override {
        kv::TextureCache::instance().removeAllTextures();
        saved_.restore();
        EngineTest::TearDown();
    }
    // Adds the widget with its lower-left corner at the origin.
    template <class W>
    W* place(W* w) {
        // With the anchor at the lower-left corner and the position left alone, layer coordinates
        // equal coordinates inside the widget, which lets tests tap at points like (10, 10).
        w->setAnchorPoint(Vec2(0, 0));
        layer->addWidget(w);
        return w;
    }
    static void tap(float x, float y) {
        kv::TouchDispatcher::instance().touchBegan(0, x, y);
        kv::TouchDispatcher::instance().touchEnded(0, x, y);
    }

    kvtest::TempDir dir_;
    kvtest::SavedFileSystem saved_;
    UILayer* layer = nullptr;
};

TEST_F(WidgetKindsTest, ButtonShowsThePictureOfItsState) {
    Button* b = place(Button::create("ui/normal.png", "ui/pressed.png", "ui/disabled.png"));
    EXPECT_EQ(b->getSize(), Size(60, 30));
    EXPECT_EQ(b->getShownRenderer(), b->getNormalRenderer());
    kv::TouchDispatcher::instance().touchBegan(0, 10, 10);
    EXPECT_EQ(b->getShownRenderer(), b->getPressedRenderer());
    kv::TouchDispatcher::instance().touchEnded(0, 10, 10);
    b->setBright(false);
    EXPECT_EQ(b->getShownRenderer(), b->getDisabledRenderer());
    b->setState(WidgetState::Pressed);  // a selected tab
    EXPECT_EQ(b->getShownRenderer(), b->getPressedRenderer());

    Button* bare = Button::create("ui/normal.png");  // states without a picture show the normal one
    bare->setBright(false);
    EXPECT_EQ(bare->getShownRenderer(), bare->getNormalRenderer());
}

TEST_F(WidgetKindsTest, NineSliceSizeAppliesOnlyToNineSliceKinds) {
    Button* plain = Button::create("ui/nine.png");
    plain->setSize(Size(200, 80));
    EXPECT_EQ(plain->getSize(), Size(30, 30));

    Button* nine = Button::create();
    nine->setScale9Enabled(true);  // switched on before the images, as layouts do
    nine->loadTextures("ui/nine.png", "ui/pressed.png", "");
    EXPECT_EQ(nine->getSize(), Size(30, 30));  // no size asked for: the image's
    // The new size has to reach the pressed picture as well as the shown one. Its file is 60 x 30,
    // so without that the button would change size when pressed.
    nine->setSize(Size(200, 80));
    EXPECT_EQ(nine->getSize(), Size(200, 80));
    EXPECT_EQ(nine->getNormalRenderer()->getContentSize(), Size(200, 80));
    EXPECT_EQ(nine->getPressedRenderer()->getContentSize(), Size(200, 80));

    ImageView* view = ImageView::create("ui/nine.png");
    view->setScale9Enabled(true);
    // A width of 0 counts as a size that was asked for and does not fall back to the image's
    // width.
    view->setSize(Size(0, 50));
    EXPECT_EQ(view->getSize(), Size(0, 50));
    view->setScale9Enabled(false);
    EXPECT_EQ(view->getSize(), Size(30, 30));
}

TEST_F(WidgetKindsTest, NineSliceKeepsCornersAndStretchesTheRest) {
    auto* n = ImageNode::create();
    n->setImage("ui/nine.png");
    n->setScale9Enabled(true);
    // Cuts the 30 x 30 image into three columns and three rows of 10. A box of 100 x 50 then has a
    // centre of 100 - 20 = 80 by 50 - 20 = 30.
    n->setCapInsets(Rect(10, 10, 10, 10));
    n->setPreferredSize(Size(100, 50));
    auto pieces = n->pieces();
    ASSERT_EQ(pieces.size(), 9u);
    // Top-left corner of the texture lands at the top-left of the box, unscaled.
    EXPECT_EQ(pieces[0].region, Rect(0, 0, 10, 10));
    // Regions count y down from the top of the image, local boxes count y up from the bottom, so
    // the top row sits at 50 - 10 = 40.
    EXPECT_EQ(pieces[0].local, Rect(0, 40, 10, 10));
    // The centre stretches both ways.
    EXPECT_EQ(pieces[4].region, Rect(10, 10, 10, 10));
    EXPECT_EQ(pieces[4].local, Rect(10, 10, 80, 30));
    // Bottom-right corner.
    EXPECT_EQ(pieces[8].local, Rect(90, 0, 10, 10));

    n->setPreferredSize(Size(10, 10));  // smaller than the corners: they shrink
    pieces = n->pieces();
    ASSERT_FALSE(pieces.empty());
    // Two corners of 10 need 20 where 10 are available, so each is halved to 5 and the top row
    // starts at 10 - 5 = 5.
    EXPECT_EQ(pieces[0].local, Rect(0, 5, 5, 5));
}

TEST_F(WidgetKindsTest, ImagesEmptyPathChangesNothingMissingFileLogsOnceAndShowsNothing) {
    kv::LogCapture log;
    ImageView* v = ImageView::create("ui/normal.png");
    v->loadTexture("");
    EXPECT_EQ(v->getImagePath(), "ui/normal.png");
    EXPECT_EQ(log.lines().size(), 0u);

    ImageView* a = ImageView::create("ui/missing.png");
    ImageView* b = ImageView::create("ui/missing.png");
    // Two views ask for the same missing file and the log names it once, so the report belongs to
    // the path and not to each load.
    EXPECT_EQ(log.count("ui/missing.png"), 1u);
    EXPECT_EQ(a->getSize(), Size(0, 0));
    EXPECT_TRUE(a->getRenderer()->pieces().empty());
    EXPECT_FALSE(b->getRenderer()->hasImage());
}

TEST_F(WidgetKindsTest, CheckBoxPicturesFollowSelectionAndBrightness) {
    CheckBox* c = place(CheckBox::create());
    c->loadTextures("ui/box.png", "ui/box_on.png", "ui/cross.png", "ui/box_off.png",
                    "ui/cross_off.png");
    auto shows = [&](const char* bg, const char* cross) {
        EXPECT_EQ(c->getShownBackground()->getImagePath(), bg);
        EXPECT_EQ(c->getShownCross() ? c->getShownCross()->getImagePath() : "", cross);
    };
    shows("ui/box.png", "");
    std::vector<CheckBoxEvent> events;
    c->addEventListener([&](CheckBox*, CheckBoxEvent e) { events.push_back(e); });
    tap(10, 10);
    shows("ui/box_on.png", "ui/cross.png");
    c->setBright(false);
    shows("ui/box_off.png", "ui/cross_off.png");
    tap(10, 10);  // a disabled-looking box does not toggle
    c->setBright(true);
    // Selection outlived the dimmed phase, so this tap unselects. Had the tap before it counted,
    // the box would end up selected.
    tap(10, 10);
    shows("ui/box.png", "");
    EXPECT_EQ(events,
              (std::vector<CheckBoxEvent>{CheckBoxEvent::Selected, CheckBoxEvent::Unselected}));
}

// Widgets know no script engine: they hand their handles to whatever is installed.
struct RecordingCallbacks : ScriptCallbacks {
    std::vector<std::string> calls;
    void call(int handler, const ScriptSender& sender) override {
        calls.push_back(std::to_string(handler) + "(" + sender.type + ")");
    }
    void call(int handler, const ScriptSender& sender, int event) override {
        calls.push_back(std::to_string(handler) + "(" + sender.type + "," + std::to_string(event) +
                        ")");
    }
    void release(int handler) override { calls.push_back("release " + std::to_string(handler)); }
};

TEST_F(WidgetKindsTest, ScriptHandlersGoThroughTheInstalledCallbacks) {
    ScriptCallbacks* before = ScriptCallbacks::installed();
    RecordingCallbacks callbacks;
    // Installs the address of a local object, so the previous callbacks have to be back in place
    // before this function returns.
    ScriptCallbacks::install(&callbacks);
    CheckBox* c = place(CheckBox::create());
    c->loadTextures("ui/box.png", "ui/box_on.png", "ui/cross.png", "ui/box_off.png",
                    "ui/cross_off.png");
    c->addScriptTouchHandler(7);
    c->setScriptTapHandler(8);
    c->addScriptEventHandler(9);
    tap(10, 10);
    // Replacing a handler gives up the old one at once, which puts release 8 ahead of the releases
    // made at destruction.
    c->setScriptTapHandler(10);
    layer->removeWidget(c);
    // The check box may live on until the pool lets go of it. Draining while the recorder is still
    // installed makes the releases of 9, 7 and 10 land in its list.
    kv::AutoreleasePool::instance().drain();
    ScriptCallbacks::install(before);
    // The event source goes with the check box, before the widget's own handlers.
    EXPECT_EQ(callbacks.calls,
              (std::vector<std::string>{"7(kv::ui::CheckBox,0)", "7(kv::ui::CheckBox,2)",
                                        "8(kv::ui::CheckBox)", "9(kv::ui::CheckBox,0)", "release 8",
                                        "release 9", "release 7", "release 10"}));
}

TEST_F(WidgetKindsTest, LoadingBarShowsItsPercentFromEitherSide) {
    LoadingBar* bar = LoadingBar::create();
    bar->loadTexture("ui/bar.png");
    bar->setPercent(30);
    auto piece = [&] { return bar->getRenderer()->pieces().at(0); };
    EXPECT_EQ(piece().local, Rect(0, 0, 30, 10));
    bar->setDirection(LoadingBarDirection::Right);
    // The visible part now ends at the image's right edge: 30 of 100 wide, so it starts at 100 -
    // 30 = 70.
    EXPECT_EQ(piece().region, Rect(70, 0, 30, 10));
    bar->loadTexture("ui/normal.png");  // a new image keeps the percentage
    // 30 percent of 60 is 18, so the part starts at 60 - 18 = 42.
    EXPECT_EQ(piece().region, Rect(42, 0, 18, 30));
    bar->setPercent(250);
    EXPECT_FLOAT_EQ(bar->getPercent(), 100);
    scene->addChild(bar);
    bar->runToPercent(50, 0.5f);
    // 15 frames of 1/60 s are half of the 0.5 s run, so the bar is midway between 100 and 50. The
    // 30 frames after that go past the end, and the value has to stay at 50.
    frames(15);
    EXPECT_NEAR(bar->getPercent(), 75, 1);
    frames(30);
    EXPECT_FLOAT_EQ(bar->getPercent(), 50);
}

TEST_F(WidgetKindsTest, SliderBallFollowsTheFinger) {
    Slider* s = place(Slider::create());
    s->loadBarTexture("ui/bar.png");
    s->loadSlidBallTextures("ui/ball.png", "", "");
    std::vector<int> seen;
    s->addEventListener([&](Slider* sl, SliderEvent) { seen.push_back(sl->getPercent()); });
    // The bar is 100 wide and starts at x = 0, so x reads directly as a percentage. The press
    // itself already moves the ball and reports 25.
    kv::TouchDispatcher::instance().touchBegan(0, 25, 5);
    kv::TouchDispatcher::instance().touchMoved(0, 80, 5);
    kv::TouchDispatcher::instance().touchMoved(0, 300, 5);
    kv::TouchDispatcher::instance().touchEnded(0, 300, 5);
    EXPECT_EQ(seen, (std::vector<int>{25, 80, 100}));
    EXPECT_EQ(s->getShownBall()->getPosition(), Vec2(100, 5));
}

TEST_F(WidgetKindsTest, TextFieldLimitsMasksAndReports) {
    TextField* f = place(TextField::create());
    f->setSize(Size(200, 40));
    f->setPlaceHolder("name");
    EXPECT_EQ(f->getShownText(), "name");
    std::vector<TextFieldEvent> events;
    f->addEventListener([&](TextField*, TextFieldEvent e) { events.push_back(e); });
    tap(10, 10);
    EXPECT_TRUE(f->isAttached());
    f->setMaxLengthEnabled(true);
    f->setMaxLength(4);
    f->insertText("ab\xE4\xB8\x89");  // three characters, one of them three bytes
    f->insertText("cde");             // only one more fits
    // The literal is split because a hex escape takes in as many hex digits as follow it: written
    // in one piece, the c would become part of the escape before it.
    EXPECT_EQ(f->getStringValue(),
              "ab\xE4\xB8\x89"
              "c");
    f->insertText("x");  // full: nothing changes, nothing is reported
    f->setPasswordEnabled(true);
    // One star per character, not per byte: the four characters take six bytes here.
    EXPECT_EQ(f->getShownText(), "****");
    f->deleteBackward();
    // The second deletion removes the three-byte character whole, which leaves ab.
    f->deleteBackward();
    EXPECT_EQ(f->getStringValue(), "ab");
    f->detachWithIME();
    EXPECT_EQ(events, (std::vector<TextFieldEvent>{
                          TextFieldEvent::Attach, TextFieldEvent::InsertText,
                          TextFieldEvent::InsertText, TextFieldEvent::DeleteBackward,
                          TextFieldEvent::DeleteBackward, TextFieldEvent::Detach}));
    EXPECT_EQ(f->getSize(), Size(200, 40));
}

TEST_F(WidgetKindsTest, TextKindsTakeTheirTextSize) {
    Label* l = Label::create("hello", "", 20);
    EXPECT_GT(l->getSize().width, 0);
    EXPECT_EQ(l->getSize(), l->getRenderer()->getContentSize());
    l->setTextAreaSize(Size(300, 100));
    EXPECT_EQ(l->getSize(), Size(300, 100));
    l->setColor(kv::Color3B(10, 20, 30));
    EXPECT_EQ(l->getRenderer()->getDisplayedColor(), kv::Color3B(10, 20, 30));

    LabelAtlas* digits = LabelAtlas::create();
    digits->setProperty("123", "ui/digits.png", 11, 20, "0");
    // Cells are 11 wide and 20 high, and the 110 wide sheet holds ten of them starting at 0. Three
    // digits take 33, five take 55.
    EXPECT_EQ(digits->getSize(), Size(33, 20));
    digits->setStringValue("12345");
    EXPECT_EQ(digits->getSize(), Size(55, 20));

    TextButton* t = TextButton::create();
    t->loadTextures("ui/normal.png", "", "");
    t->setTitleText("OK");
    kv::Rect title = t->getTitleRenderer()->getBoundingBox();
    // The title's box is measured from the children's origin, so that origin is added before
    // comparing with the centre of the 60 x 30 button.
    EXPECT_EQ(Vec2(title.getMidX(), title.getMidY()) + t->getChildrenOrigin(), Vec2(30, 15));
}

TEST_F(WidgetKindsTest, LabelGrowsWhileTouchedWhenAsked) {
    Label* l = place(Label::create("press", "", 20));
    l->setTouchEnabled(true);
    l->setTouchScaleChangeEnabled(true);
    kv::TouchDispatcher::instance().touchBegan(0, 5, 5);
    EXPECT_FLOAT_EQ(l->getScaleX(), 1.1f);
    kv::TouchDispatcher::instance().touchEnded(0, 5, 5);
    EXPECT_FLOAT_EQ(l->getScaleX(), 1.0f);
}

// Layouts place the children of an image around its anchor point, and those of a panel from its
// lower-left corner.
TEST_F(WidgetKindsTest, ChildrenOfImagesSitAroundTheAnchorChildrenOfPanelsAtTheCorner) {
    Panel* root = place(Panel::create());
    root->setSize(Size(400, 300));
    root->setPosition(10, 20);
    ImageView* frame = ImageView::create("ui/normal.png");  // 60 x 30, anchored at its centre
    frame->setPosition(200, 150);
    root->addChild(frame);
    Button* ok = Button::create("ui/normal.png");
    ok->setPosition(0, -40);
    frame->addChild(ok);
    Panel* corner = Panel::create();
    corner->setPosition(5, 5);
    root->addChild(corner);
    // Panel and frame offsets add up, with the child's -40 counted from the frame's anchor: 10 +
    // 200 + 0 and 20 + 150 - 40.
    EXPECT_EQ(ok->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(210, 130));
    EXPECT_EQ(corner->convertToWorldSpace(Vec2(0, 0)), Vec2(15, 25));
    EXPECT_EQ(frame->getRenderer()->getBoundingBox(), kv::Rect(-30, -15, 60, 30));
    frame->setAnchorPoint(Vec2(0, 0));  // the picture follows: it still fills the box
    EXPECT_EQ(frame->getRenderer()->getBoundingBox(), kv::Rect(0, 0, 60, 30));
    // The button's own anchor is still at (210, 130) after the frame's anchor moved. It takes the
    // touch although the point lies outside the frame's box.
    kv::TouchDispatcher::instance().touchBegan(0, 212, 132);
    EXPECT_TRUE(ok->isHighlighted());
    kv::TouchDispatcher::instance().touchEnded(0, 212, 132);
}

TEST_F(WidgetKindsTest, LookupsPicturesAndTheDestroyListener) {
    Panel* root = place(Panel::create());
    root->setBackGroundColorType(PanelColorType::Solid);
    root->setBackGroundImage("ui/normal.png");
    Panel* frame = Panel::create();
    frame->setName("frame");
    root->addChild(frame);
    Button* ok = Button::create("ui/normal.png");
    ok->setName("ok_btn");
    ok->setTag(7);
    frame->addChild(ok);
    // The search goes down through frame, while getWidgetChildren below lists direct widget
    // children and leaves out grandchildren and pictures.
    EXPECT_EQ(root->findChildByName("ok_btn"), ok);
    EXPECT_EQ(root->findChildByTag(7), ok);
    EXPECT_EQ(root->findChildByName("nothing"), nullptr);
    EXPECT_EQ(root->getWidgetChildren(), (std::vector<Widget*>{frame}));

    root->removeAllChildren();  // the pictures stay
    EXPECT_NE(root->getBackGroundColorNode(), nullptr);
    EXPECT_EQ(root->getBackGroundColorNode()->getParent(), root);
    EXPECT_EQ(root->getBackGroundImage()->getParent(), root);
    EXPECT_TRUE(root->getWidgetChildren().empty());

    int fired = 0;
    root->setDestroyListener([&](Widget* w) {
        ++fired;
        EXPECT_EQ(w, root);
    });
    // The listener runs during the removal, before a frame passes. It captures fired by reference,
    // so it must not run after this test returns.
    layer->removeWidget(root, true);
    EXPECT_EQ(fired, 1);
}

// A kind with many pictures (more than widgets usually have).
class ManyPictures : public Widget {
public:
    static ManyPictures* create() { return kv::makeAutoreleased<ManyPictures>(); }
    kv::Node* add() {
        kv::Node* n = kv::Node::create();
        // Registers the node as a picture: it becomes a child of the widget but stays out of
        // getWidgetChildren and survives removeAllChildren.
        addRenderer(n);
        return n;
    }
    void remove(kv::Node* n) { removeRenderer(n); }
};

TEST_F(WidgetKindsTest, EveryPictureStaysAPictureHoweverMany) {
    ManyPictures* w = ManyPictures::create();
    std::vector<kv::Node*> pictures;
    for (int i = 0; i < 9; ++i) pictures.push_back(w->add());
    Widget* child = Widget::create();
    w->addChild(child);
    EXPECT_EQ(w->getWidgetChildren(), (std::vector<Widget*>{child}));

    w->remove(pictures[1]);  // one of the first, then one of the last
    w->remove(pictures[8]);
    w->remove(pictures[8]);  // no longer a picture: nothing happens
    EXPECT_EQ(pictures[1]->getParent(), nullptr);
    w->removeAllChildren();
    EXPECT_EQ(w->getChildrenCount(), 7u);  // the pictures left, not the widget
    for (int i : {0, 2, 3, 4, 5, 6, 7}) EXPECT_EQ(pictures[size_t(i)]->getParent(), w);
    // Removes from both ends of what is left, then repeats the clearing with five pictures, so the
    // bookkeeping is checked after it has shrunk.
    w->remove(pictures[7]);
    w->remove(pictures[0]);
    EXPECT_EQ(w->getChildrenCount(), 5u);
    w->addChild(child);
    w->removeAllChildren();
    EXPECT_EQ(w->getChildrenCount(), 5u);
}

}  // namespace
