/*
 * Checks the animated ways in and out of the panel manager: slide, zoom, reveal and clouds. The
 * first number after the holder selects the transition, and showing and hiding number them
 * differently: 3 is the reveal when showing but the clouds when hiding. A transition switches
 * touches off, runs over frames of 1/60 s and switches them back on at its end, when the delayed
 * show or hide callbacks also run. The tests therefore look at the state at the start, half-way
 * and just after the end, and also interrupt transitions part-way.
 */
#include <gtest/gtest.h>

#include "Classes/anim/CloudProgress.h"
#include "engine/nodes/ProgressTimer.h"
#include "tests/ui/PanelFixture.h"

namespace {

using paneltest::countOf;
using paneltest::PanelTest;
using paneltest::trace;
using Lines = std::vector<std::string>;

PANELTEST_PANEL(PanelA, "A", true);
PANELTEST_PANEL(PanelB, "B", true);
PANELTEST_PANEL(City, "CMainScenePanel", true);
PANELTEST_PANEL(Upper, "L1", true);
PANELTEST_PANEL(Base, "Base", true);

// Reads the director's global touch switch. Transitions turn it off, so a value left at false
// after one would block input everywhere.
bool touchesOn() {
    return kv::Director::instance().isTouchDispatchEnabled();
}

TEST_F(PanelTest, AutomaticShowPicksTheTransitionFromTheTopPanel) {
    // Nothing open: at once.
    CityHolder city;
    // Transition 7 lets the manager choose by what is on top. With nothing open there is no
    // animation, so the show callback has already run when the call returns.
    ShowUiObject(&city, 7, 3);
    EXPECT_EQ(countOf("CMainScenePanel:show"), 1);
    EXPECT_FALSE(ui->isInTransition());

    // The city on top: the panel slides in from the left, fading in.
    PanelAHolder a;
    ShowUiObject(&a, 7, 0);
    kv::ui::Widget* root = a.getPanel()->GetRawPanel();
    // The slide starts a quarter of the 960 wide screen to the left, at -240.
    EXPECT_FLOAT_EQ(root->getPositionX(), -0.25f * 960);
    EXPECT_EQ(root->getOpacity(), 0);
    EXPECT_TRUE(root->isCascadeOpacityEnabled());
    EXPECT_FALSE(touchesOn());
    // The new panel's show callback waits for the end of the slide, while the city is told at once
    // that it is covered.
    EXPECT_EQ(countOf("A:show"), 0);
    EXPECT_EQ(countOf("CMainScenePanel:overlapped"), 1);
    frames(9);  // 0.15 s
    // Nine frames are 0.15 s, half of the 0.3 s slide, so x is about -120. Ten more frames reach
    // 0.317 s, just past the end.
    EXPECT_NEAR(root->getPositionX(), -0.125f * 960, 1.0);
    frames(10);
    EXPECT_EQ(root->getPosition(), kv::Vec2(0, 0));
    EXPECT_EQ(root->getOpacity(), 255);
    EXPECT_EQ(countOf("A:show"), 1);
    EXPECT_TRUE(touchesOn());

    // Another panel on top: zoom in from half size.
    PanelBHolder b;
    ShowUiObject(&b, 7, 0);
    kv::ui::Widget* rootB = b.getPanel()->GetRawPanel();
    EXPECT_EQ(rootB->getScale(), 0.5f);
    // The anchor has to be the centre, or the panel would grow out of a corner.
    EXPECT_EQ(rootB->getAnchorPoint(), kv::Vec2(0.5f, 0.5f));
    EXPECT_FALSE(touchesOn());
    frames(19);
    EXPECT_EQ(rootB->getScale(), 1.0f);
    EXPECT_EQ(countOf("B:show"), 1);
    EXPECT_TRUE(touchesOn());
}

TEST_F(PanelTest, AutomaticHidePicksTheTransitionFromThePanelBelow) {
    struct Case {
        bool cityBelow, otherBelow;
        float x, scale;  // where the root is half-way
    };
    // Nothing below: at once. The city below: slide out to the right. Another panel: zoom out.
    const Case cases[] = {{false, false, 0, 1}, {true, false, 240, 1}, {false, true, 0, 0.85f}};
    for (const Case& c : cases) {
        CityHolder city;
        PanelBHolder below;
        if (c.cityBelow) ShowUiObject(&city, 0, 3);
        if (c.otherBelow) ShowUiObject(&below, 0, 0);
        PanelAHolder a;
        ShowUiObject(&a, 0, 0);
        // Holds the root beyond the panel's destruction, so that its parent can still be checked
        // after the hide has finished.
        kv::RefPtr<kv::ui::Widget> root = a.getPanel()->GetRawPanel();
        trace().clear();
        // Transition 4 chooses the way out by the panel that will be on top afterwards. The
        // animated cases delay even the hide callback until the animation ends.
        HideUiObject(&a, 4);
        if (!c.cityBelow && !c.otherBelow) {
            EXPECT_EQ(countOf("A:deleted"), 1);
            EXPECT_TRUE(touchesOn());
        } else {
            EXPECT_EQ(countOf("A:hide"), 0);
            EXPECT_FALSE(touchesOn());
            frames(9);
            EXPECT_NEAR(root->getPositionX(), c.x, 1.0) << c.cityBelow;
            EXPECT_NEAR(root->getScale(), c.scale, 0.02) << c.cityBelow;
            EXPECT_LT(root->getOpacity(), 200);
            frames(10);
            EXPECT_EQ(countOf("A:deleted"), 1);
            EXPECT_EQ(countOf(c.cityBelow ? "CMainScenePanel:show" : "B:show"), 1);
            EXPECT_TRUE(touchesOn());
        }
        EXPECT_EQ(root->getParent(), nullptr);
        // The manager is shared by the three cases, so it has to be emptied before the holders of
        // this round go out of scope.
        CloseAllPanels();
        HideUiObject(&city, 0);
    }
}

TEST_F(PanelTest, UpperLayersAreCoveredOnlyOnceTheSlideEnds) {
    CityHolder city;
    ShowUiObject(&city, 0, 3);
    UpperHolder upper;
    ShowUiObject(&upper, 1, 1);
    EXPECT_TRUE(visible(1));
    // The base layer stays visible behind the moving panel. Hiding it at the start would leave the
    // uncovered part of the screen empty. Twenty frames are 0.33 s, past the end of the slide.
    EXPECT_TRUE(visible(3));
    frames(20);
    EXPECT_FALSE(visible(3));
    EXPECT_FALSE(visible(2));
}

TEST_F(PanelTest, RevealRunsThePictureOfTheScreenDown) {
    PanelAHolder a;
    ShowUiObject(&a, 0, 0);
    PanelBHolder b;
    ShowUiObject(&b, 3, 0);
    auto* reveal = dynamic_cast<kv::ProgressTimer*>(host->getChildByTag(CUIManager::kRevealTag));
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(reveal->getLocalZOrder(), 1000);
    // The reveal draws the manager's own picture of the screen rather than a copy, so that texture
    // must stay unchanged while the reveal runs.
    EXPECT_EQ(reveal->getSprite()->getTexture(), ui->getStackTexture()->getTexture());
    EXPECT_TRUE(reveal->getSprite()->isFlipY());
    EXPECT_EQ(reveal->getPosition(), kv::Vec2(480, 320));
    EXPECT_FALSE(touchesOn());
    frames(15);
    // Fifteen frames are 0.25 s of a 0.5 s reveal, hence about 50 percent. Sixteen more make 0.517
    // s, after which the node is gone and the show callback has run.
    EXPECT_NEAR(reveal->getPercentage(), 50, 4);
    EXPECT_EQ(countOf("B:show"), 0);
    frames(16);
    EXPECT_EQ(host->getChildByTag(CUIManager::kRevealTag), nullptr);
    EXPECT_EQ(countOf("B:show"), 1);
    EXPECT_TRUE(touchesOn());
}

TEST_F(PanelTest, CloudsCarryThePanelInAndOut) {
    BaseHolder base;
    ShowUiObject(&base, 0, 3);
    PanelAHolder a;
    // Taken before the show, because the manager's current picture becomes the outgoing side of
    // the clouds.
    kv::RenderTexture* before = ui->getStackTexture();
    ShowUiObject(&a, 5, 3);
    EXPECT_EQ(audio->playedEffects(),
              std::vector<std::string>{"Music/effect/e_replace_scene_effect.ogg"});
    auto* cloud = dynamic_cast<CloudProgress*>(host->getChildByTag(CUIManager::kCloudInTag));
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->getOutgoing(), before);  // the earlier picture of the screen
    EXPECT_NE(cloud->getIncoming(), nullptr);
    // The layer is hidden while the clouds draw pictures of it, and shown again when they are
    // gone.
    EXPECT_FALSE(visible(3));
    frames(39);  // 0.65 s: half-way
    EXPECT_NEAR(cloud->getPercentage(), 50, 2);
    // Together with the 39 frames before, this makes 79 frames or 1.317 s, just past the full 1.3
    // s.
    frames(40);
    EXPECT_EQ(host->getChildByTag(CUIManager::kCloudInTag), nullptr);
    EXPECT_TRUE(visible(3));
    EXPECT_EQ(countOf("A:show"), 1);
    EXPECT_TRUE(touchesOn());

    trace().clear();
    HideUiObject(&a, 3);
    auto* out = dynamic_cast<CloudProgress*>(host->getChildByTag(CUIManager::kCloudOutTag));
    ASSERT_NE(out, nullptr);
    // From the screen now to its picture without the panel.
    EXPECT_NE(out->getIncoming(), nullptr);
    EXPECT_NE(out->getOutgoing(), out->getIncoming());
    EXPECT_FALSE(visible(3));
    EXPECT_FALSE(touchesOn());
    frames(80);
    EXPECT_EQ(host->getChildByTag(CUIManager::kCloudOutTag), nullptr);
    EXPECT_TRUE(visible(3));
    // The animated way out ends in the same callback sequence as an immediate hide.
    EXPECT_EQ(trace(), (Lines{"A:hide", "A:destroyed", "Base:show", "A:deleted"}));
    EXPECT_TRUE(touchesOn());
}

TEST_F(PanelTest, ShowingAgainDuringAnAnimatedHideKeepsTheNewPanel) {
    // Type 0 puts the panel on the current layer; type 1 gives it layer 1 to own, so that the end
    // of the old hide could wrongly take the layer away from the new panel.
    for (int layerType : {0, 1}) {
        PanelBHolder below;
        ShowUiObject(&below, 0, 0);
        PanelAHolder a;
        ShowUiObject(&a, 0, layerType);
        PanelA* old = a.getPanel();
        kv::RefPtr<kv::ui::Widget> oldRoot = old->GetRawPanel();
        HideUiObject(&a, 2);
        frames(5);
        trace().clear();
        ShowUiObject(&a, 0, layerType);
        PanelA* fresh = a.getPanel();
        ASSERT_NE(fresh, nullptr);
        // The holder has to make a new panel instead of reviving the one that is leaving. Both
        // carry the name A, so lookups by name must already give the new one.
        ASSERT_NE(fresh, old);
        EXPECT_EQ(ui->getShownPanel("A"), fresh);
        EXPECT_EQ(ui->getOrder().getTopMostPanel(), fresh);
        EXPECT_EQ(countOf("A:show"), 1);

        frames(30);  // the old panel's zoom-out ends
        EXPECT_EQ(oldRoot->getParent(), nullptr);
        EXPECT_EQ(countOf("A:deleted"), 1);
        EXPECT_EQ(countOf("A:show"), 1);  // the leaving one does not refresh the top
        EXPECT_EQ(ui->getShownPanel("A"), fresh);
        EXPECT_EQ(ui->getOrder().getTopMostPanel(), fresh);
        kv::ui::Widget* root = fresh->GetRawPanel();
        ASSERT_NE(root->getParent(), nullptr);
        EXPECT_TRUE(root->isVisible());
        // With layer type 1 this is the layer the old panel owned as well; its departure must not
        // hide it.
        EXPECT_TRUE(root->getParent()->isVisible()) << layerType;
        EXPECT_TRUE(touchesOn());

        trace().clear();
        HideUiObject(&a, 0);
        EXPECT_EQ(trace(), (Lines{"A:hide", "A:destroyed", "B:show", "A:deleted"}));
        EXPECT_TRUE(visible(3));
        HideUiObject(&below, 0);
        EXPECT_EQ(ui->getOrder().size(), 0u);
    }
}

TEST_F(PanelTest, APanelLeavingDuringItsArrivalIsNotShownAndTouchesComeBack) {
    PanelAHolder a;
    ShowUiObject(&a, 0, 0);
    PanelBHolder b;
    ShowUiObject(&b, 2, 0);
    frames(3);
    HideUiObject(&b, 0);
    // The immediate hide cuts the zoom short after three frames. Touches must come back here, as
    // the zoom's own end will no longer do it.
    EXPECT_TRUE(touchesOn());
    frames(30);
    EXPECT_EQ(countOf("B:show"), 0);

    ShowUiObject(&b, 3, 0);  // the reveal runs on its own node
    // The reveal is not attached to the panel's root, so removing the panel does not stop it. Its
    // late end must not show a panel that is already leaving.
    HideUiObject(&b, 1);
    frames(40);
    EXPECT_EQ(countOf("B:show"), 0);
    // The trace is not cleared between the two rounds, so this counts one deletion from each.
    EXPECT_EQ(countOf("B:deleted"), 2);
    EXPECT_TRUE(touchesOn());
    EXPECT_FALSE(ui->isInTransition());
}

TEST_F(PanelTest, PurgingFinishesWhatIsUnderway) {
    PanelAHolder a;
    ShowUiObject(&a, 0, 0);
    PanelBHolder b;
    ShowUiObject(&b, 5, 0);
    // Two transitions now overlap: B is arriving through the clouds while A slides out.
    HideUiObject(&a, 1);
    EXPECT_FALSE(touchesOn());
    CUIManager::purgeInstance();
    EXPECT_TRUE(touchesOn());
    // Purging completes the pending hide of A at once, including its callback, and takes the
    // remaining nodes off the host.
    EXPECT_EQ(countOf("A:hide"), 1);
    EXPECT_EQ(host->getChildrenCount(), 0u);
    // Enough frames for both animations to have ended, so a leftover action would delete A twice
    // or show B here.
    frames(100);
    EXPECT_EQ(countOf("A:deleted"), 1);
    EXPECT_EQ(countOf("B:show"), 0);
    HideUiObject(&b, 0);  // a new manager takes the late hide
    EXPECT_EQ(countOf("B:deleted"), 1);
}

}  // namespace
