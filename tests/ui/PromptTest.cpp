/*
 * Checks how queued prompts become widgets in the manager's top view, where they stand, how long
 * they live and which sound goes with them. AddPromt and AddPromtWithColor put texts in a queue,
 * ShowPanel and ShowPanelEx show and empty it, and popGamePrompt does both steps in one call. Time
 * passes only through frames(), so positions can be checked at exact moments.
 */
#include <gtest/gtest.h>

#include "Classes/ui/Prompt.h"
#include "engine/ui/Label.h"
#include "tests/ui/PanelFixture.h"

namespace {

using paneltest::PanelTest;

class PromptTest : public PanelTest {
protected:
    // The list is built anew on each call, because finished prompts leave the view and old
    // pointers must not be used again. Without a top view it is empty.
    std::vector<kv::ui::Widget*> prompts() const {
        std::vector<kv::ui::Widget*> out;
        if (kv::ui::Widget* view = ui->getTopView())
            for (kv::ui::Widget* w : view->getWidgetChildren()) out.push_back(w);
        return out;
    }
    static kv::ui::Label* label(kv::ui::Widget* prompt) {
        return dynamic_cast<kv::ui::Label*>(prompt->findChildByName("prompt_txt_tx"));
    }
};

TEST_F(PromptTest, PromptsStackRiseAndVanish) {
    CPrompt* p = CPrompt::GetInst();
    p->AddPromt("Gold +10");
    // A null text is not skipped: it becomes a prompt with an empty label, and the repeated text
    // is kept too, which makes three.
    p->AddPromt(nullptr);
    p->AddPromt("Gold +10");
    p->ShowPanel(kv::Color3B(255, 255, 255));
    EXPECT_EQ(p->pendingCount(), 0u);
    EXPECT_EQ(audio->playedEffects(),
              std::vector<std::string>{"Music/effect/e_success_effect.ogg"});

    std::vector<kv::ui::Widget*> shown = prompts();
    ASSERT_EQ(shown.size(), 3u);
    const kv::Size size = shown[0]->getSize();
    ASSERT_GT(size.height, 0);
    for (int i = 0; i < 3; ++i) {
        // Each prompt starts half its height plus 10 above the one before: with a height of 40
        // they would stand at 0, 30 and 60.
        EXPECT_EQ(shown[i]->getPosition(),
                  kv::Vec2(-size.width / 2, static_cast<float>(i) * (size.height / 2 + 10)));
    }
    EXPECT_EQ(label(shown[0])->getStringValue(), "Gold +10");
    EXPECT_EQ(label(shown[1])->getStringValue(), "");
    EXPECT_FALSE(shown[0]->isCascadeColorEnabled());

    frames(45);  // 0.75 s: half-way up
    // The third prompt started at 2 * (height / 2 + 10) = height + 20 and has risen 45 in 45
    // frames.
    EXPECT_NEAR(shown[2]->getPositionY(), size.height + 20 + 45, 0.5);
    // 89 frames are about 1.48 s: all three are still there, close to a rise of 90.
    frames(44);
    EXPECT_EQ(prompts().size(), 3u);
    EXPECT_NEAR(shown[0]->getPositionY(), 90, 2);
    // 91 frames are about 1.52 s, and by now the prompts have removed themselves.
    frames(2);
    EXPECT_TRUE(prompts().empty());
}

TEST_F(PromptTest, TheAlarmColourSoundsLikeAFailure) {
    CPrompt::GetInst()->AddPromt("Not enough gold");
    // The colour passed to ShowPanel also decides the sound: this one gives the failure effect,
    // the white one above the success effect.
    CPrompt::GetInst()->ShowPanel(kv::Color3B(230, 45, 40));
    EXPECT_EQ(audio->playedEffects(),
              std::vector<std::string>{"Music/effect/e_failiure_effect.ogg"});
    ASSERT_EQ(prompts().size(), 1u);
    EXPECT_EQ(label(prompts()[0])->getColor(), kv::Color3B(230, 45, 40));
}

TEST_F(PromptTest, ColouredPromptsGoDownInTextOrderOncePerText) {
    CPrompt* p = CPrompt::GetInst();
    // Queued against the order of the texts, and "a: first" twice with different colours, to show
    // that sorting goes by text and that the first colour is kept.
    p->AddPromtWithColor("b: second", kv::Color3B(0, 255, 0));
    p->AddPromtWithColor("a: first", kv::Color3B(255, 0, 0));
    p->AddPromtWithColor("a: first", kv::Color3B(0, 0, 255));
    p->ShowPanelEx();
    EXPECT_TRUE(audio->playedEffects().empty());
    EXPECT_EQ(p->pendingCount(), 0u);
    std::vector<kv::ui::Widget*> shown = prompts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(label(shown[0])->getStringValue(), "a: first");
    EXPECT_EQ(label(shown[0])->getColor(), kv::Color3B(255, 0, 0));
    EXPECT_EQ(label(shown[1])->getColor(), kv::Color3B(0, 255, 0));
    const float h = shown[0]->getSize().height;
    EXPECT_EQ(shown[0]->getPositionY(), 0);
    // Coloured prompts stack downwards, by the same step as the others: a height of 40 would put
    // the second at -30.
    EXPECT_EQ(shown[1]->getPositionY(), -(h / 2 + 10));
}

TEST_F(PromptTest, PopShowsOneTextAtOnce) {
    popGamePrompt("Saved");
    ASSERT_EQ(prompts().size(), 1u);
    EXPECT_EQ(label(prompts()[0])->getStringValue(), "Saved");
}

}  // namespace
