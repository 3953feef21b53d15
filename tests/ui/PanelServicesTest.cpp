#include <gtest/gtest.h>

#include "Classes/app/AppHooks.h"
#include "Classes/net/CLoadingAction.h"
#include "Classes/net/MessageHooks.h"
#include "Classes/ui/MessageBox.h"
#include "Classes/ui/PanelServices.h"
#include "PanelFixture.h"

namespace {

// The panel framework plugged into the application shell and the request protocol.
class PanelServicesTest : public paneltest::PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        installPanelServices();
    }
    void TearDown() override {
        CLoadingAction::GetInst()->stop();
        CMessageBox::GetInst()->Hide();
        MessageHooks::instance().reset();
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
    EXPECT_EQ(confirmed, 1);
}

TEST_F(PanelServicesTest, TheSpinnerGoesOnTheHostLayerAboveThePanels) {
    EXPECT_EQ(MessageHooks::instance().topLayer(), host);
    CLoadingAction::GetInst()->start();
    frames(70);
    ASSERT_TRUE(CLoadingAction::GetInst()->isSpinnerShown());
    EXPECT_EQ(CLoadingAction::GetInst()->spinner()->getParent(), host);
    CUIManager::purgeInstance();
    EXPECT_EQ(MessageHooks::instance().topLayer(), scene);
}

TEST_F(PanelServicesTest, KeyboardHiddenResetsTouchesAndShutdownPurges) {
    PANELTEST_PANEL(PanelA, "A", true);
    PanelAHolder a;
    ShowUiObject(&a, 0, 3);
    int events = 0;
    kv::ui::Widget* button = a.getPanel()->GetChilderByName("A_btn");
    button->addTouchEventListener([&](kv::ui::Widget*, kv::ui::TouchEventType t) {
        if (t == kv::ui::TouchEventType::Canceled) ++events;
    });
    const kv::Rect r = button->getWorldRect();
    kv::TouchDispatcher::instance().touchBegan(3, r.getMidX(), r.getMidY());
    EXPECT_EQ(ui->getUiLayer()->activeTouchCount(), 1u);
    AppHooks::call(AppHooks::instance().resetPanelInputs, "reset");
    EXPECT_EQ(ui->getUiLayer()->activeTouchCount(), 0u);
    EXPECT_EQ(events, 1);

    AppHooks::instance().runShutdownHooks();
    EXPECT_EQ(CUIManager::existingInstance(), nullptr);
    kv::TouchDispatcher::instance().touchEnded(3, r.getMidX(), r.getMidY());
}

}  // namespace
