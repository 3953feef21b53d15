/*
 * Exercises the confirmation box through its shared instance: which buttons each kind shows, how
 * the box blocks the panels below, and what happens to the callback on each way of closing. Tests
 * open the box, tap a button found in it, then read the result from the trace, script globals,
 * recorded sounds or reference counts. An open box holds a reference to its target until it
 * closes, by OK, cancel or a reset, and the callback runs for OK alone.
 */
#include <gtest/gtest.h>

#include "Classes/ui/MessageBox.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "tests/ui/PanelFixture.h"

namespace {

using paneltest::PanelTest;
using paneltest::trace;

// A native target of the box's callback.
struct Target : kv::Ref {
    // The destructor writes to the trace, so a test can see both that the last reference went and
    // when it went relative to the callback.
    ~Target() override { trace().push_back("target:deleted"); }
    void onOk(void* data) {
        trace().push_back("ok:" + std::string(static_cast<const char*>(data)));
    }
};

PANELTEST_PANEL(PanelA, "A", true);

class MessageBoxTest : public PanelTest {
protected:
    CMessageBox* box() { return CMessageBox::GetInst(); }
    // The button's place from the middle of the box (its anchor point).
    static kv::Vec2 offset(kv::ui::Button* b) {
        return b->convertToWorldSpaceAR(kv::Vec2()) -
               b->getParent()->convertToWorldSpaceAR(kv::Vec2());
    }
    // The callback's data is a plain void pointer, so the const has to be cast away; onOk only
    // reads the text.
    static char* text(const char* s) { return const_cast<char*>(s); }
    // The instance is shared between tests, so an open box is hidden before the panel fixture is
    // taken down.
    void TearDown() override {
        box()->Hide();
        PanelTest::TearDown();
    }
};

TEST_F(MessageBoxTest, ButtonsArePlacedByKind) {
    struct Case {
        int kind;
        bool ok, cancel;
        kv::Vec2 okAt, cancelAt;
    };
    // Kind 0 has OK alone and kind 1 cancel alone, both in the middle at x = 0. Kind 2 shows the
    // two side by side, OK at 129 to the right and cancel at 127 to the left.
    const Case cases[] = {{0, true, false, {0, -107}, {}},
                          {1, false, true, {}, {0, -107}},
                          {2, true, true, {129, -107}, {-127, -107}}};
    for (const Case& c : cases) {
        box()->Open(c.kind, "Leave the mine?");
        CMsgBox* msg = box()->getBox();
        ASSERT_NE(msg, nullptr);
        kv::ui::Button* ok = msg->getOkButton();
        kv::ui::Button* cancel = msg->getCancelButton();
        // Both buttons exist in each kind; the unused one is hidden, not missing, so its position
        // is not compared.
        ASSERT_TRUE(ok && cancel);
        EXPECT_EQ(ok->isVisible(), c.ok) << c.kind;
        EXPECT_EQ(cancel->isVisible(), c.cancel) << c.kind;
        if (c.ok) {
            EXPECT_EQ(offset(ok), c.okAt) << c.kind;
        }
        if (c.cancel) {
            EXPECT_EQ(offset(cancel), c.cancelAt) << c.kind;
        }
        EXPECT_EQ(msg->getContentLabel()->getStringValue(), "Leave the mine?");
        EXPECT_EQ(msg->getContentLabel()->getTextAreaSize(), kv::Size(440, 0));
        box()->Hide();
        EXPECT_EQ(box()->getBox(), nullptr);
    }
}

TEST_F(MessageBoxTest, TheBoxIsModalAboveEverythingAndFillsTheWindow) {
    PanelAHolder a;
    ShowUiObject(&a, 0, 0);
    int below = 0;
    kv::ui::Widget* button = a.getPanel()->GetChilderByName("A_btn");
    button->addTouchEventListener(kv::ui::TouchEventType::Ended, [&](kv::ui::Widget*) { ++below; });
    // This first tap proves that the button works and can be hit, which gives the unchanged count
    // under the open box its meaning.
    tap(button);
    EXPECT_EQ(below, 1);

    box()->Open(0, "Hello");
    kv::ui::Widget* root = box()->getBox()->GetRawPanel();
    EXPECT_EQ(root->getWidgetZOrder(), 99999);
    EXPECT_EQ(ui->getOrder().getTopMostName(), "CMsgBox");
    EXPECT_EQ(paneltest::countOf("A:overlapped"), 1);
    EXPECT_EQ(scriptNumber("guideClosed"), 1);  // only A closed the guide
    auto* bg = dynamic_cast<kv::ui::ImageView*>(root->findChildByName("messagebox_bg_img"));
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getSize(), kv::Size(960, 640));
    EXPECT_TRUE(bg->isScale9Enabled());

    // A touch beside the buttons does not reach the panel below.
    tap(button);
    EXPECT_EQ(below, 1);
    box()->Hide();
    tap(button);
    EXPECT_EQ(below, 2);
}

TEST_F(MessageBoxTest, OkRunsTheCallbackWhileTheTargetLives) {
    // The test owns the one reference a new object starts with. Once it is released, the box's
    // reference alone keeps the target alive.
    auto* target = new Target();
    box()->Open(2, "Spend 10 gold?", target, &Target::onOk, text("spend"));
    target->release();  // its owner is gone (a reset closed it): the box keeps it
    EXPECT_TRUE(trace().empty());
    // Forgets the sounds recorded up to here, so the list checked at the end holds the tap's
    // effect only.
    audio->clearCalls();

    tap(box()->getBox()->getOkButton());
    // The order matters: the target is deleted after its callback has returned, so the box must
    // not give up its reference before the call.
    EXPECT_EQ(trace(), (std::vector<std::string>{"ok:spend", "target:deleted"}));
    EXPECT_EQ(box()->getBox(), nullptr);
    EXPECT_EQ(audio->playedEffects(), std::vector<std::string>{"Music/effect/e_chick_effect.ogg"});
}

TEST_F(MessageBoxTest, CancelAndResetsLetTheTargetGoWithoutACall) {
    auto* target = new Target();
    box()->Open(2, "Spend?", target, &Target::onOk, text("x"));
    target->release();
    audio->clearCalls();
    tap(box()->getBox()->getCancelButton());
    EXPECT_EQ(trace(), std::vector<std::string>{"target:deleted"});
    EXPECT_EQ(audio->playedEffects(),
              std::vector<std::string>{"Music/effect/e_close_panel_effect.ogg"});

    trace().clear();
    target = new Target();
    box()->Open(0, "Spend?", target, &Target::onOk, text("x"));
    target->release();
    // A reset closes the box without asking, and has to release the target just as cancel does,
    // with no "ok" in the trace.
    CloseAllPanels();
    frames(1);
    EXPECT_EQ(trace(), std::vector<std::string>{"target:deleted"});
    EXPECT_EQ(box()->getBox(), nullptr);
}

TEST_F(MessageBoxTest, BadKindsAndTextsShowNothing) {
    auto* target = new Target();
    box()->Open(3, "Three?", target, &Target::onOk, text("x"));
    box()->Open(-1, "Minus?", target, &Target::onOk, text("x"));
    box()->Open(0, nullptr, target, &Target::onOk, text("x"));
    EXPECT_EQ(box()->getBox(), nullptr);
    // Two unknown kinds and a null text were refused; a count of 1 shows that none of the three
    // calls left a reference on the target.
    EXPECT_EQ(target->refCount(), 1);
    target->release();

    // A callback without a target is not kept: OK only closes the box.
    box()->Open(0, "No target", nullptr, static_cast<CMsgBox::Callback>(&Target::onOk), nullptr);
    ASSERT_NE(box()->getBox(), nullptr);
    EXPECT_FALSE(box()->getBox()->hasCallback());
    tap(box()->getBox()->getOkButton());
    EXPECT_EQ(box()->getBox(), nullptr);
}

TEST_F(MessageBoxTest, ScriptHandlersRunOnOkOnly) {
    lua_State* L = kv::ScriptHost::instance().state();
    kv::ScriptHandlerMgr& handlers = kv::ScriptHost::instance().handlers();
    // Builds a Lua function from its body and registers it. The chunk leaves the function on top
    // of the stack, where index -1 finds it, and the pop restores the stack afterwards.
    auto handler = [&](const char* body) {
        luaL_dostring(L, (std::string("return function() ") + body + " end").c_str());
        int h = handlers.registerHandler(L, -1);
        lua_pop(L, 1);
        return h;
    };
    const int first = handler("okCount = (okCount or 0) + 100");
    const int second = handler("okCount = (okCount or 0) + 1");
    box()->Open2(2, "Join?", first, "Yes", "No");
    box()->Open2(2, "Join?", second, "Yes", "No");
    // Opening again replaces the first request, and its handler is unregistered without running.
    // The amounts tell the two apart: 1 means only the second ran, 101 would mean both did.
    EXPECT_FALSE(handlers.isRegistered(first));
    tap(box()->getBox()->getOkButton());
    EXPECT_EQ(scriptNumber("okCount"), 1);
    EXPECT_FALSE(handlers.isRegistered(second));

    const int cancelled = handler("okCount = 1000");
    box()->Open2(2, "Join?", cancelled, nullptr, nullptr);
    tap(box()->getBox()->getCancelButton());
    // The cancelled handler would have set 1000. The count stays at 1, and the handler is
    // unregistered all the same.
    EXPECT_EQ(scriptNumber("okCount"), 1);
    EXPECT_FALSE(handlers.isRegistered(cancelled));
}

TEST_F(MessageBoxTest, ABoxWithoutItsLayoutIsNotShown) {
    // Breaks the box's own layout file. The cached copy has to be purged, or the box would still
    // open from the earlier text.
    dir.write("panel/messagebox_panel.json", "{ not json");
    kv::FileSystem::instance().purgeCache();
    auto* target = new Target();
    box()->Open(0, "Lost", target, &Target::onOk, text("x"));
    EXPECT_EQ(box()->getBox(), nullptr);
    EXPECT_EQ(target->refCount(), 1);
    EXPECT_EQ(ui->shownObjectCount(), 0u);
    target->release();
}

TEST_F(MessageBoxTest, FunctionsConfirmTooAsTheRequestsUseThem) {
    int confirmed = 0;
    box()->Open(0, "Session ended", [&] { ++confirmed; });
    tap(box()->getBox()->getOkButton());
    EXPECT_EQ(confirmed, 1);
    // An empty function is accepted as no callback. OK must close the box without calling it,
    // since calling an empty std::function throws.
    box()->Open(0, "Notice", std::function<void()>());
    tap(box()->getBox()->getOkButton());
    EXPECT_EQ(box()->getBox(), nullptr);
}

}  // namespace
