/*
 * Follows a panel from its first show to its deletion, through a holder, through the manager and
 * on its own, and checks the fitting of a background to the window. The trace is the main
 * evidence: it must hold exactly the expected lines in the expected order, so an extra or missing
 * callback fails a test. It is cleared between phases so that each comparison covers one step.
 */
#include <gtest/gtest.h>

#include "Classes/ui/AdaptWindow.h"
#include "Classes/ui/SceneObjEx.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "tests/ui/PanelFixture.h"

namespace {

using paneltest::PanelTest;
using paneltest::trace;
using Lines = std::vector<std::string>;

PANELTEST_PANEL(PanelA, "A", true);
// The fixture writes no layout of this name, so loading it fails.
PANELTEST_PANEL(Missing, "no_such_layout", true);

TEST_F(PanelTest, HolderMakesItsPanelOnShowAndAFreshOneAfterAHide) {
    PanelAHolder holder;
    holder.HideUi(0, false);  // nothing held: nothing happens
    EXPECT_TRUE(trace().empty());

    ShowUiObject(&holder, 0, 0);
    PanelA* first = holder.getPanel();
    ASSERT_NE(first, nullptr);
    ShowUiObject(&holder, 0, 0);
    EXPECT_EQ(holder.getPanel(), first);
    // The second show keeps the panel and its tree: there is another show line but no second init.
    EXPECT_EQ(trace(), (Lines{"A:init", "A:show", "A:show"}));
    EXPECT_EQ(first->GetRawPanel()->getParent(), ui->getUiLayer());
    EXPECT_TRUE(first->GetRawPanel()->isExclusive());

    trace().clear();
    HideUiObject(&holder, 0);
    EXPECT_EQ(holder.getPanel(), nullptr);
    // No frame runs in between, so the whole way from hide to deletion is finished when
    // HideUiObject returns.
    EXPECT_EQ(trace(), (Lines{"A:hide", "A:destroyed", "A:deleted"}));
    EXPECT_TRUE(log_.contains("A is destroyed"));

    trace().clear();
    ShowUiObject(&holder, 0, 0);
    // Not compared with first: the new panel may get the same address as the deleted one. The init
    // line below proves that it is fresh.
    EXPECT_NE(holder.getPanel(), nullptr);
    EXPECT_EQ(trace(), (Lines{"A:init", "A:show"}));
}

TEST_F(PanelTest, APanelWhoseLayoutCannotBeReadIsNotShown) {
    MissingHolder missing;
    PanelAHolder a;
    ShowUiObject(&a, 0, 0);
    trace().clear();

    ShowUiObject(&missing, 1, 1);
    EXPECT_EQ(missing.getPanel(), nullptr);
    // The panel object was made and then deleted without hearing init, show or hide.
    EXPECT_EQ(trace(), (Lines{"no_such_layout:deleted"}));
    EXPECT_EQ(ui->shownObjectCount(), 1u);
    EXPECT_EQ(ui->getOrder().getTopMostName(), "A");
    // The failed show must leave no transition open and no touch lock behind, or the panel that is
    // still shown could not be used.
    EXPECT_FALSE(ui->isInTransition());
    EXPECT_TRUE(kv::Director::instance().isTouchDispatchEnabled());
    EXPECT_TRUE(visible(3));
    EXPECT_TRUE(log_.contains("no_such_layout is not shown"));
    HideUiObject(&missing, 0);  // nothing held

    // A script holder follows the same rule: it is left without a panel, and hiding it afterwards
    // does not disturb A.
    SceneObjEx* script = SceneObjEx::createObj("panel/none.json", "none", false, false, true);
    ui->ShowObject(script, 0, 0);
    EXPECT_EQ(script->getPanelObj(), nullptr);
    EXPECT_FALSE(ui->IsPanelPresent("none"));
    ui->HideObject(script, 0);
    EXPECT_EQ(ui->getOrder().getTopMostName(), "A");
}

TEST_F(PanelTest, TheTreeIsKeptUntilDestroyedAndCanBeHandedOver) {
    // Made without a holder, so this test owns the reference from new and gives it up with
    // release() at the end.
    auto* panel = new PanelA();
    EXPECT_EQ(panel->GetRawPanel(), nullptr);
    EXPECT_EQ(panel->GetChilderByName("A_btn"), nullptr);
    // GetSelf builds the tree on its first call and returns the same root later; GetRawPanel and
    // GetChilderByName only look at what is already there, hence the null results above.
    kv::ui::Widget* root = panel->GetSelf();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(panel->GetSelf(), root);
    EXPECT_EQ(trace(), (Lines{"A:init"}));
    EXPECT_NE(panel->GetChilderByName("A_btn"), nullptr);
    frames(1);  // the pool drains: the panel still has its tree
    EXPECT_EQ(panel->GetRawPanel(), root);

    // The tree passes to the caller, and the RefPtr keeps it alive when it is taken off the host
    // again.
    kv::RefPtr<kv::ui::Widget> detached = panel->DetachSelf();
    EXPECT_EQ(panel->GetRawPanel(), nullptr);
    host->addChild(detached.get());
    detached->removeFromParentAndCleanup(true);  // not the panel's any more: it hears nothing
    EXPECT_EQ(trace(), (Lines{"A:init"}));
    panel->release();
}

TEST_F(PanelTest, AdaptForFullScreenInTheWindowSize) {
    // A window wider than the 960 of the layouts, so a size left at the design width would show.
    kv::Director::instance().setDesignResolutionSize(1136, 640, kv::ResolutionPolicy::EXACT_FIT);
    kv::ui::Panel* root = kv::ui::Panel::create();
    kv::ui::ImageView* bg = kv::ui::ImageView::create("uires/ui_3rd/common/bg/panel_frame.png");
    bg->setName("bg");
    bg->setWidgetZOrder(5);
    kv::ui::Widget* frame = kv::ui::Widget::create();
    frame->setName("frame");
    root->addChild(frame, 0);
    root->addChild(bg, 5);

    // A null child name or a null root makes the call do nothing: order and scale-9 state stay as
    // they were.
    VX_TOOLS::AdaptWindowForFullScreen(root, "bg", nullptr);
    VX_TOOLS::AdaptWindowForFullScreen(nullptr, "bg", "frame");
    EXPECT_EQ(bg->getWidgetZOrder(), 5);
    EXPECT_FALSE(bg->isScale9Enabled());

    VX_TOOLS::AdaptWindowForFullScreen(root, "bg", "frame");
    // The middle of the window: 1136 / 2 = 568 and 640 / 2 = 320.
    EXPECT_EQ(bg->getPosition(), kv::Vec2(568, 320));
    EXPECT_TRUE(bg->isScale9Enabled());
    EXPECT_EQ(bg->getSize(), kv::Size(1136, 640));
    // bg falls from 5 to 0 and frame rises from 0 to 1, so the background ends up behind the frame
    // although it started in front.
    EXPECT_EQ(bg->getWidgetZOrder(), 0);
    EXPECT_EQ(frame->getWidgetZOrder(), 1);
    EXPECT_EQ(root->getWidgetChildren().front(), bg);           // drawn first
    VX_TOOLS::AdaptWindowForFullScreen(root, "gone", "frame");  // a missing child is skipped
}

}  // namespace
