/*
 * Drives the panel manager through ShowUiObject and HideUiObject and checks the stacking order,
 * the layers and the callbacks, mostly with changes that take effect at once. The panels are stubs
 * that write each callback to a shared trace as "name:event", so the expectations cover the
 * sequence as well as the result. Holders are local objects that create their panel when shown and
 * must stay alive while it is on screen. The second number passed to ShowUiObject is the layer
 * type: 3 is the base layer, 1 and 2 are upper layers, and 0 means the current one.
 */
#include <gtest/gtest.h>

#include "Classes/ui/SceneObjEx.h"
#include "engine/nodes/ClippingNode.h"
#include "tests/ui/PanelFixture.h"

namespace {

using paneltest::countOf;
using paneltest::PanelTest;
using paneltest::trace;
using Lines = std::vector<std::string>;

// Each of these lines provides a panel class and a holder class, here PanelA and PanelAHolder. The
// string is the name used in the trace and in lookups; the flag tells whether the panel takes part
// in the order.
PANELTEST_PANEL(PanelA, "A", true);
PANELTEST_PANEL(PanelB, "B", true);
PANELTEST_PANEL(PanelC, "C", true);
PANELTEST_PANEL(City, "CMainScenePanel", true);
PANELTEST_PANEL(Unordered, "U", false);
// The manager gives this exact name special treatment, so it can't be changed here alone.
PANELTEST_PANEL(Guide, "player-guide-panel-in-lua", true);
PANELTEST_PANEL(Upper, "L1", true);
PANELTEST_PANEL(Middle, "L2", true);

// A holder the reset leaves on screen (the main city).
struct PersistentCity : CityHolder {
    // CloseAllPanels leaves a holder on screen when this returns true.
    bool ShouldBePersistent() override { return true; }
    std::string getName() override { return "CMainScenePanel"; }
};

TEST_F(PanelTest, TheNewestOrderedPanelIsOnTopAndTheOneBelowHearsOfIt) {
    PanelAHolder a;
    PanelBHolder b;
    ShowUiObject(&a, 0, 0);
    ShowUiObject(&b, 0, 0);
    EXPECT_EQ(ui->getOrder().getTopMostName(), "B");
    EXPECT_EQ(ui->getOrder().getSecondTopMostName(), "A");
    // A hears that it is covered only after B has been initialised and shown.
    EXPECT_EQ(trace(), (Lines{"A:init", "A:show", "B:init", "B:show", "A:overlapped"}));

    trace().clear();
    HideUiObject(&b, 0);
    // A is refreshed after B's teardown callbacks but before B is deleted. The sequence is part of
    // what callers see.
    EXPECT_EQ(trace(), (Lines{"B:hide", "B:destroyed", "A:show", "B:deleted"}));
    EXPECT_EQ(ui->getOrder().getTopMostName(), "A");
    EXPECT_EQ(ui->getOrder().getSecondTopMostName(), "");
}

TEST_F(PanelTest, TheGuideFloatsAboveTheOrder) {
    PanelAHolder a;
    PanelBHolder b;
    GuideHolder guide;
    ShowUiObject(&a, 0, 0);
    ShowUiObject(&b, 0, 0);
    trace().clear();
    ShowUiObject(&guide, 0, 0);
    EXPECT_EQ(ui->getOrder().getTopMostName(), "B");
    // The highest entry (the guide) is dropped, then the guide would be skipped anyway.
    EXPECT_EQ(ui->getOrder().getSecondTopMostName(), "B");
    EXPECT_EQ(countOf("B:overlapped"), 1);

    // A guide that is not the highest entry is skipped as the second top-most.
    ShowUiObject(&b, 0, 0);
    EXPECT_EQ(ui->getOrder().getSecondTopMostName(), "A");

    // The guide leaving gives the top panel its OnShow again.
    trace().clear();
    HideUiObject(&guide, 0);
    EXPECT_EQ(trace(),
              (Lines{"player-guide-panel-in-lua:hide", "player-guide-panel-in-lua:destroyed",
                     "B:show", "player-guide-panel-in-lua:deleted"}));
}

TEST_F(PanelTest, OpeningAPanelAgainMovesItUpWithoutASecondRoot) {
    PanelAHolder a;
    PanelBHolder b;
    ShowUiObject(&a, 0, 0);
    ShowUiObject(&b, 0, 0);
    // A moves up with the root it already has: two widgets remain and A is initialised once. B is
    // now covered for the first time, while A's one overlap dates from B's arrival.
    ShowUiObject(&a, 0, 0);
    EXPECT_EQ(ui->getOrder().getTopMostName(), "A");
    EXPECT_EQ(ui->getUiLayer()->getWidgets().size(), 2u);
    EXPECT_EQ(countOf("A:init"), 1);
    EXPECT_EQ(countOf("B:overlapped"), 1);
    EXPECT_EQ(countOf("A:overlapped"), 1);
}

TEST_F(PanelTest, UnorderedPanelsStayOutOfTheOrder) {
    PanelAHolder a;
    UnorderedHolder u;
    PanelBHolder b;
    ShowUiObject(&a, 0, 0);
    ShowUiObject(&u, 0, 0);
    EXPECT_EQ(ui->getOrder().getTopMostName(), "A");
    ShowUiObject(&b, 0, 0);
    // U opened between A and B but is passed over here, and it hears nothing of B covering it. The
    // manager still finds it by name as a shown panel.
    EXPECT_EQ(ui->getOrder().getSecondTopMostName(), "A");
    EXPECT_EQ(countOf("U:overlapped"), 0);
    EXPECT_EQ(countOf("U:show"), 1);
    EXPECT_NE(ui->getShownPanel("U"), nullptr);

    trace().clear();
    HideUiObject(&u, 0);
    // Its leaving refreshes the top panel.
    EXPECT_EQ(trace(), (Lines{"U:hide", "U:destroyed", "B:show", "U:deleted"}));
}

TEST_F(PanelTest, CloseAllKeepsPersistentHoldersAndRefreshesTheTop) {
    PersistentCity city;
    PanelAHolder a;
    PanelBHolder b;
    ShowUiObject(&city, 0, 3);
    ShowUiObject(&a, 0, 0);
    ShowUiObject(&b, 0, 0);
    EXPECT_TRUE(ui->IsPanelPresent("CMainScenePanel"));
    // A null name is allowed and counts as not present.
    EXPECT_FALSE(ui->IsPanelPresent(nullptr));
    trace().clear();

    CloseAllPanels();
    // A is finished completely before B starts, and the remaining city is refreshed once at the
    // end rather than after each closed panel. With a single hide, the refresh comes before the
    // deletion instead.
    EXPECT_EQ(trace(), (Lines{"A:hide", "A:destroyed", "A:deleted", "B:hide", "B:destroyed",
                              "B:deleted", "CMainScenePanel:show"}));
    EXPECT_EQ(ui->shownObjectCount(), 1u);
    EXPECT_TRUE(ui->IsPanelPresent("CMainScenePanel"));
    EXPECT_EQ(ui->getOrder().getTopMostName(), "CMainScenePanel");
}

TEST_F(PanelTest, UpperLayersHideWhatLiesBelowAndGiveItBack) {
    City* cityPanel = nullptr;
    CityHolder city;
    ShowUiObject(&city, 0, 3);
    cityPanel = city.getPanel();
    EXPECT_EQ(cityPanel->getLayerType(), 3);

    UpperHolder upper;
    // Opening a panel on layer 1 makes that layer current and hides layers 2 and 3. The panel is
    // marked as owning the layer, so its leaving will bring back what was below.
    ShowUiObject(&upper, 0, 1);
    EXPECT_TRUE(visible(1));
    EXPECT_FALSE(visible(2));
    EXPECT_FALSE(visible(3));
    EXPECT_EQ(ui->getCurrentLayer(), ui->getLayerByTag(1));
    EXPECT_EQ(upper.getPanel()->getLayerType(), 1);
    EXPECT_TRUE(upper.getPanel()->isHideLayer());

    // A panel of layer type 0 joins the current layer without owning it.
    PanelAHolder a;
    ShowUiObject(&a, 0, 0);
    EXPECT_EQ(a.getPanel()->GetRawPanel()->getParent(), ui->getLayerByTag(1));
    EXPECT_EQ(a.getPanel()->getLayerType(), 1);
    EXPECT_FALSE(a.getPanel()->isHideLayer());
    // The panel only joined layer 1, so closing it must leave the layer visible for its owner.
    HideUiObject(&a, 0);
    EXPECT_TRUE(visible(1));

    MiddleHolder middle;
    // Layer 2 covers layer 1 although layer 1 was opened first. What counts is the order of
    // opening, and closing layer 2 makes layer 1 current again.
    ShowUiObject(&middle, 0, 2);
    EXPECT_TRUE(visible(2));
    EXPECT_FALSE(visible(1));
    HideUiObject(&middle, 0);
    EXPECT_TRUE(visible(1));
    EXPECT_EQ(ui->getCurrentLayerType(), 1);

    trace().clear();
    HideUiObject(&upper, 0);
    EXPECT_FALSE(visible(1));
    EXPECT_TRUE(visible(3));
    EXPECT_EQ(ui->getCurrentLayer(), ui->getUiLayer());
    EXPECT_EQ(ui->getCurrentLayerType(), 3);
    // The city was hidden along with its layer, so it gets its show callback again when the layer
    // returns.
    EXPECT_EQ(countOf("CMainScenePanel:show"), 1);
}

TEST_F(PanelTest, OpeningAPanelClosesTheGuideAndArrivingClosesTheChat) {
    PanelAHolder a;
    GuideHolder guide;
    ShowUiObject(&a, 0, 0);
    EXPECT_EQ(scriptNumber("guideClosed"), 1);
    EXPECT_EQ(scriptNumber("chatClosed"), 1);
    ShowUiObject(&guide, 0, 0);
    // The guide's own arrival must not close the guide, but it does close the chat, so only the
    // second counter moves.
    EXPECT_EQ(scriptNumber("guideClosed"), 1);
    EXPECT_EQ(scriptNumber("chatClosed"), 2);

    SceneObjEx* chat = SceneObjEx::createObj("panel/A.json", "chat-main-panel", false, false, true);
    ui->ShowObject(chat, 0, 0);
    // Showing the chat itself changes neither counter; otherwise it would be closed by its own
    // arrival.
    EXPECT_EQ(scriptNumber("guideClosed"), 1);
    EXPECT_EQ(scriptNumber("chatClosed"), 2);
    EXPECT_TRUE(ui->IsPanelPresent("chat-main-panel"));
    EXPECT_TRUE(log_.contains("Going to show chat-main-panel"));
    ui->HideObject(chat, 0);
    EXPECT_FALSE(ui->IsPanelPresent("chat-main-panel"));
}

TEST_F(PanelTest, TheTopViewFollowsTheCurrentLayer) {
    // There is no top view until the first widget is added to it.
    EXPECT_EQ(ui->getTopView(), nullptr);
    kv::ui::Widget* first = kv::ui::Widget::create();
    AddToTopView(first);
    kv::ui::Widget* view = ui->getTopView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getParent(), ui->getUiLayer());
    EXPECT_EQ(view->getWidgetZOrder(), 999999);
    // The centre of the 960 x 640 screen used by these tests.
    EXPECT_EQ(view->getPosition(), kv::Vec2(480, 320));

    UpperHolder upper;
    ShowUiObject(&upper, 0, 1);
    kv::ui::Widget* second = kv::ui::Widget::create();
    AddToTopView(second);
    // The existing view is moved to the new current layer instead of a second one being made, and
    // widgets added earlier move along with it.
    EXPECT_EQ(ui->getTopView(), view);
    EXPECT_EQ(view->getParent(), ui->getLayerByTag(1));
    EXPECT_EQ(first->getParent(), view);
    EXPECT_EQ(second->getParent(), view);
}

TEST_F(PanelTest, AnimatedShowsHideTheClippingNodesOfClipLayers) {
    kv::Layer* clip = kv::Layer::create();
    kv::Node* group = kv::Node::create();
    kv::ClippingNode* clipping = kv::ClippingNode::create();
    kv::Node* inner = kv::ClippingNode::create();
    clipping->addChild(inner);
    group->addChild(clipping);
    clip->addChild(group);
    ui->AddCCLayer(clip);
    EXPECT_EQ(clip->getParent(), host);

    PanelAHolder a;
    ShowUiObject(&a, 0, 0);
    EXPECT_TRUE(clipping->isVisible());
    PanelBHolder b;
    // The first show used transition 0 and left the clipping node alone; transition 1 is animated
    // and hides it. The search goes down through plain nodes such as the group and stops at the
    // first clipping node.
    ShowUiObject(&b, 1, 0);
    EXPECT_FALSE(clipping->isVisible());
    EXPECT_TRUE(inner->isVisible());  // below a clipping node nothing is visited
    EXPECT_TRUE(group->isVisible());

    ui->RemoveCCLayer(clip);
    EXPECT_EQ(clip->getParent(), nullptr);
}

TEST_F(PanelTest, AHolderThatDiesIsForgotten) {
    {
        PanelAHolder a;
        ShowUiObject(&a, 0, 0);
        EXPECT_EQ(ui->shownObjectCount(), 1u);
    }
    // The holder's destruction takes the panel out of the shown list and the order. The closing
    // call at the end then finds no entry that points to the dead holder.
    EXPECT_EQ(ui->shownObjectCount(), 0u);
    EXPECT_EQ(paneltest::countOf("A:deleted"), 1);
    EXPECT_EQ(ui->getOrder().size(), 0u);
    CloseAllPanels();
}

}  // namespace

namespace {

// A map panel: the base layer's scroll focus follows its root, zoomed out on arrival.
struct MapPanel : paneltest::TracePanel {
    MapPanel() : TracePanel("Base", true) {}
    kv::ui::Widget* GetScrollFocus(bool* scaleToMinimum) override {
        // The pointer is optional, so it is checked before being written.
        if (scaleToMinimum) *scaleToMinimum = true;
        return GetRawPanel();
    }
};

TEST_F(PanelTest, OrderedPanelsPointTheScrollFocus) {
    SceneObject<MapPanel> map;
    ShowUiObject(&map, 0, 3);
    kv::ui::Widget* root = map.getPanel()->GetRawPanel();
    EXPECT_EQ(ui->getUiLayer()->getScrollFocus(), root);
    EXPECT_EQ(root->getScale(), ui->focusScaleMin());

    PanelAHolder a;
    ShowUiObject(&a, 0, 0);
    // This panel names no focus, so the layer's focus is cleared while it is on top and returns to
    // the map's root once it leaves.
    EXPECT_EQ(ui->getUiLayer()->getScrollFocus(), nullptr);
    HideUiObject(&a, 0);
    EXPECT_EQ(ui->getUiLayer()->getScrollFocus(), root);
}

}  // namespace
