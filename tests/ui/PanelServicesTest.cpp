/*
 * Checks that installPanelServices connects the panel framework to the hook objects through which
 * application, network and player code reach it. The tests call a hook and look for its effect in
 * the message box, the host layer, the top view or a script panel. The hooks are process-wide, so
 * TearDown clears them before the base fixture removes the manager behind them.
 */
#include <gtest/gtest.h>

#include "Classes/app/Wiring.h"
#include "Classes/app/base/AppHooks.h"
#include "Classes/app/bindings/GameBindings.h"
#include "Classes/net/CLoadingAction.h"
#include "Classes/net/MessageHooks.h"
#include "Classes/player/PlayerHooks.h"
#include "Classes/ui/MessageBox.h"
#include "Classes/ui/Prompt.h"
#include "engine/ui/Label.h"
#include "tests/ui/PanelFixture.h"

namespace {

// The panel framework plugged into the application shell and the request protocol.
class PanelServicesTest : public paneltest::PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // Comes after the base SetUp, so the services are installed when the manager, scripts and
        // audio of this test are in place.
        installPanelServices();
    }
    void TearDown() override {
        // The spinner and the box sit on layers of this test, so they go before the base TearDown
        // purges the manager and resets the director.
        CLoadingAction::GetInst()->stop();
        CMessageBox::GetInst()->Hide();
        MessageHooks::instance().reset();
        PlayerHooks::instance().reset();
        AppHooks::instance().clear();
        PanelTest::TearDown();
    }
};

TEST_F(PanelServicesTest, RequestMessageBoxesAreTheGamesBox) {
    int confirmed = 0;
    MessageHooks::instance().messageBox("The session has ended", [&] { ++confirmed; });
    CMsgBox* box = CMessageBox::GetInst()->getBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getKind(), CMsgBox::kOk);
    EXPECT_EQ(box->getContent(), "The session has ended");
    tap(box->getOkButton());
    // One tap on OK must run the callback exactly once.
    EXPECT_EQ(confirmed, 1);
}

TEST_F(PanelServicesTest, TheSpinnerGoesOnTheHostLayerAboveThePanels) {
    EXPECT_EQ(MessageHooks::instance().topLayer(), host);
    CLoadingAction::GetInst()->start();
    // 70 frames are about 1.17 s; the spinner is expected by then, not directly after start().
    frames(70);
    ASSERT_TRUE(CLoadingAction::GetInst()->isSpinnerShown());
    EXPECT_EQ(CLoadingAction::GetInst()->spinner()->getParent(), host);
    CUIManager::purgeInstance();
    // Without a manager there is no host layer to offer, so the hook falls back to the running
    // scene.
    EXPECT_EQ(MessageHooks::instance().topLayer(), scene);
}

TEST_F(PanelServicesTest, KeyboardHiddenResetsTouchesAndShutdownPurges) {
    PANELTEST_PANEL(PanelA, "A", true);
    PanelAHolder a;
    ShowUiObject(&a, 0, 3);
    int events = 0;
    kv::ui::Widget* button = a.getPanel()->GetChilderByName("A_btn");
    button->addTouchEventListener([&](kv::ui::Widget*, kv::ui::TouchEventType t) {
        // Only Canceled counts, so the press itself leaves events at 0, and the 1 below can come
        // only from the reset.
        if (t == kv::ui::TouchEventType::Canceled) ++events;
    });
    const kv::Rect r = button->getWorldRect();
    // Finger 3 goes down and stays down, which leaves the layer an active touch to give up.
    kv::TouchDispatcher::instance().touchBegan(3, r.getMidX(), r.getMidY());
    EXPECT_EQ(ui->getUiLayer()->activeTouchCount(), 1u);
    AppHooks::call(AppHooks::instance().resetPanelInputs, "reset");
    EXPECT_EQ(ui->getUiLayer()->activeTouchCount(), 0u);
    EXPECT_EQ(events, 1);

    AppHooks::instance().runShutdownHooks();
    // existingInstance only looks, so it can show that the manager is gone without bringing it
    // back.
    EXPECT_EQ(CUIManager::existingInstance(), nullptr);
    // The finger lifts after the manager is gone; the end of a cancelled touch must find no widget
    // to go to.
    kv::TouchDispatcher::instance().touchEnded(3, r.getMidX(), r.getMidY());
}

TEST_F(PanelServicesTest, PlayerPromptsAndPanelRefreshesReachTheScreen) {
    PlayerHooks::instance().ShowPrompt("Merged");
    kv::ui::Widget* top = ui->getTopView();
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->getWidgetChildren().size(), 1u);
    auto* label =
        dynamic_cast<kv::ui::Label*>(top->getWidgetChildren()[0]->findChildByName("prompt_txt_tx"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getStringValue(), "Merged");
    EXPECT_EQ(audio->playedEffects(),
              std::vector<std::string>{"Music/effect/e_success_effect.ogg"});
    // The hook both queues and shows the text, so nothing is left waiting.
    EXPECT_EQ(CPrompt::GetInst()->pendingCount(), 0u);

    // Open script panels refresh; a hidden one does not.
    ASSERT_TRUE(openGameBindings());
    // Each pass of the loop has its own i, so each handler counts in its own slot of updates.
    ASSERT_TRUE(kv::ScriptHost::instance().executeString(R"(
        updates = {0, 0}
        holders = {}
        for i, layout in ipairs({'A', 'B'}) do
            holders[i] = SceneObjEx:createObj('panel/' .. layout .. '.json', 'script-' .. layout,
                                              false, false, true)
            holders[i]:getPanelObj():registerForceUpdateHandler(function()
                updates[i] = updates[i] + 1
            end)
            CUIManager:GetInstance():ShowObject(holders[i], 0, 0)
        end
        CUIManager:GetInstance():HideObject(holders[2], 0)
        first = function() return updates[1] end
        second = function() return updates[2] end
    )"));
    PlayerHooks::instance().RefreshOpenPanels();
    // scriptNumber reads one plain global, so the two counts are copied from the table into a and
    // b first.
    ASSERT_TRUE(kv::ScriptHost::instance().executeString("a, b = first(), second()"));
    EXPECT_EQ(scriptNumber("a"), 1);
    EXPECT_EQ(scriptNumber("b"), 0);

    // Without a panel manager nothing is open, and none is made just to refresh.
    CUIManager::purgeInstance();
    PlayerHooks::instance().RefreshOpenPanels();
    EXPECT_EQ(CUIManager::existingInstance(), nullptr);
}

}  // namespace
