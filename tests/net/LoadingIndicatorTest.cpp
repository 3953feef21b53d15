/*
 * Checks the loading indicator, which switches touch off at once but shows its spinner after a
 * delay of one second, so that short waits do not flicker. The tests drive time by stepping frames
 * and then look at the spinner's place in the scene and at the touch switch. The last test goes
 * through the message manager, which starts the indicator on sending and stops it on the answer.
 */
#include <gtest/gtest.h>

#include "engine/scene/Layer.h"
#include "engine/sprite/Sprite.h"
#include "tests/net/MessageFixture.h"

namespace {

using nettest::makeReceiver;

class LoadingIndicatorTest : public nettest::RecordedMessageTest {
protected:
    // Steps whole frames at 60 per second; adding 0.5 rounds to the nearest frame, so 0.9 seconds
    // gives 54 and rounding errors cannot drop one.
    static void play(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) frame();
    }
    static kv::Director& director() { return kv::Director::instance(); }
    static CLoadingAction& loading() { return *CLoadingAction::GetInst(); }
};

TEST_F(LoadingIndicatorTest, TouchGoesOffAtOnceAndTheSpinnerComesAfterASecond) {
    loading().start();
    EXPECT_FALSE(director().isTouchDispatchEnabled());
    play(0.9);
    EXPECT_FALSE(loading().isSpinnerShown());
    loading().start();  // before it fired: the second starts again
    // Now 1.5 seconds after the first start but 0.6 after the second, so a spinner here would mean
    // the first delay was still running. The next 0.5 brings it to 1.1 after the second.
    play(0.6);
    EXPECT_FALSE(loading().isSpinnerShown());
    play(0.5);
    ASSERT_TRUE(loading().isSpinnerShown());

    kv::LayerColor* layer = loading().spinner();
    EXPECT_EQ(layer->getParent(), director().getRunningScene());
    EXPECT_EQ(layer->getColor4B().a, 110);
    EXPECT_EQ(layer->getContentSize().width, director().getWinSize().width);
    ASSERT_EQ(layer->getChildrenCount(), 1u);
    auto* image = dynamic_cast<kv::Sprite*>(layer->getChildren()[0]);
    ASSERT_NE(image, nullptr);
    EXPECT_FLOAT_EQ(image->getScaleX(), 0.3f);
    EXPECT_FLOAT_EQ(image->getPosition().x, director().getWinSize().width / 2);
    float before = image->getRotation();
    play(0.25);
    // A quarter second is 15 frames and 90 degrees, thus one turn per second or 6 degrees per
    // frame; the tolerance of 3 is half a frame.
    EXPECT_NEAR(image->getRotation() - before, 90.0f, 3.0f);

    loading().stop();
    EXPECT_FALSE(loading().isSpinnerShown());
    // The layer is taken out of the scene, not just hidden.
    EXPECT_EQ(director().getRunningScene()->getChildrenCount(), 0u);
    EXPECT_TRUE(director().isTouchDispatchEnabled());
}

TEST_F(LoadingIndicatorTest, StoppingBeforeTheDelayCancelsTheSpinner) {
    loading().start();
    play(0.5);
    loading().stop();
    // Runs to 1.5 seconds after the start, well past the delay, to show that the pending spinner
    // was cancelled.
    play(1.0);
    EXPECT_FALSE(loading().isSpinnerShown());
    EXPECT_TRUE(director().isTouchDispatchEnabled());
}

TEST_F(LoadingIndicatorTest, SpinnerGoesOnTheTopLayerWhenThereIsOne) {
    kv::Layer* top = kv::Layer::create();
    director().getRunningScene()->addChild(top);
    // The hook supplies the parent; without it the spinner went on the running scene, as the first
    // test checks.
    MessageHooks::instance().topLayer = [top] { return top; };
    loading().start();
    play(1.1);
    ASSERT_TRUE(loading().isSpinnerShown());
    EXPECT_EQ(loading().spinner()->getParent(), top);
}

TEST_F(LoadingIndicatorTest, ForegroundRequestsSwitchTouchOffUntilTheirAnswer) {
    auto receiver = makeReceiver();
    post(receiver.get());
    EXPECT_FALSE(director().isTouchDispatchEnabled());
    play(1.1);
    EXPECT_TRUE(loading().isSpinnerShown());
    answer(R"({"code":0})");
    EXPECT_TRUE(director().isTouchDispatchEnabled());
    EXPECT_FALSE(loading().isSpinnerShown());

    // A manager made without the indicator leaves touch alone.
    kv::RefPtr<CMessageMgr> quiet = CMessageMgr::GetNewInst(false);
    quiet->RequestPost("http://game.test/game", "get", "message", "{}", receiver.get(),
                       json_response_selector(nettest::Receiver::onAnswer));
    EXPECT_TRUE(director().isTouchDispatchEnabled());
    play(1.1);
    EXPECT_FALSE(loading().isSpinnerShown());
    answer(R"({"code":0})");
    // One answer from each manager: leaving out the indicator does not change the delivery.
    EXPECT_EQ(receiver->got.size(), 2u);
}

}  // namespace
