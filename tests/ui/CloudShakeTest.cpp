/*
 * Tests a transition that swaps two pictures behind two moving clouds, and an action that shakes a
 * node and then restores it. The transition is a function of its percentage, which the tests set
 * directly or let an action drive. Time passes only through the director's loop with fixed steps,
 * so the expected values can be worked out by hand. The fixture makes the pictures and hands them
 * to the transition, which becomes their parent.
 */
#include <gtest/gtest.h>

#include "Classes/anim/CloudProgress.h"
#include "Classes/anim/ShakingAround.h"
#include "engine/actions/Composites.h"
#include "engine/director/Director.h"
#include "engine/log/LogCapture.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/scene/Scene.h"

namespace {

class CloudShakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        kv::Director::instance().reset();
        scene = kv::Scene::create();
        kv::Director::instance().runWithScene(scene);
        // Expected positions are fractions of this size, so they hold for whatever size the
        // director has.
        win = kv::Director::instance().getWinSize();
        out = kv::RenderTexture::create(16, 16);
        in = kv::RenderTexture::create(16, 16);
        cloud = CloudProgress::create(out, in);
        scene->addChild(cloud);
    }
    void TearDown() override { kv::Director::instance().reset(); }
    static void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) kv::Director::instance().mainLoop(dt);
    }

    kv::Scene* scene = nullptr;
    kv::Size win;
    kv::RenderTexture* out = nullptr;
    kv::RenderTexture* in = nullptr;
    CloudProgress* cloud = nullptr;
    kv::LogCapture log_;
};

TEST_F(CloudShakeTest, BuiltCentredWithTheOutgoingPictureShown) {
    EXPECT_EQ(cloud->getContentSize().width, win.width);
    EXPECT_EQ(cloud->getAnchorPoint().x, 0.5f);
    EXPECT_EQ(cloud->getPercentage(), 0.0f);
    EXPECT_TRUE(out->isVisible());
    EXPECT_FALSE(in->isVisible());
    EXPECT_FLOAT_EQ(in->getScale(), 1.33f);
    EXPECT_EQ(out->getPosition().x, win.width / 2);
    EXPECT_EQ(cloud->getCloudA()->getLocalZOrder(), 200);
    EXPECT_EQ(cloud->getCloudA()->getScale(), 8.0f);
    EXPECT_TRUE(cloud->getCloudB()->isFlipY());
    EXPECT_FLOAT_EQ(cloud->getCloudA()->getPositionY(), -0.2f * win.height);
    EXPECT_FLOAT_EQ(cloud->getCloudB()->getPositionY(), 1.2f * win.height);
}

TEST_F(CloudShakeTest, PercentagesSwapThePicturesAtTheMiddle) {
    struct Case {
        float set, outScale, inScale, cloudA, cloudB;
        bool outShown;
    };
    // Cloud x: A = (2.6k - 0.3) w, B = (1 - 2.4k) w with k = (p - 50) / 50.
    const Case cases[] = {
        {25, 1.165f, 1.33f, -1.6f, 2.2f, true},
        {75, 1.165f, 1.165f, 1.0f, -0.2f, false},
        {50, 1.165f, 1.33f, -0.3f, 1.0f, false},
        {150, 1.165f, 1.0f, 2.3f, -1.4f, false},
    };
    // The order of the cases matters. At 25 the outgoing picture gets 1 + 0.33 * 25/50 = 1.165 and
    // keeps that scale once hidden, so the later rows expect it too. For the clouds, 25 gives k =
    // -0.5, A = -1.3 - 0.3 = -1.6 and B = 1 + 1.2 = 2.2.
    for (const Case& c : cases) {
        cloud->setPercentage(c.set);
        EXPECT_EQ(out->isVisible(), c.outShown) << c.set;
        // Exactly one of the two pictures is shown.
        EXPECT_NE(in->isVisible(), c.outShown) << c.set;
        EXPECT_NEAR(out->getScale(), c.outScale, 1e-4) << c.set;
        EXPECT_NEAR(in->getScale(), c.inScale, 1e-4) << c.set;
        EXPECT_NEAR(cloud->getCloudA()->getPositionX(), c.cloudA * win.width, 1e-2) << c.set;
        EXPECT_NEAR(cloud->getCloudB()->getPositionX(), c.cloudB * win.width, 1e-2) << c.set;
    }
    // The last case set 150, which is cut to 100.
    EXPECT_EQ(cloud->getPercentage(), 100.0f);
}

TEST_F(CloudShakeTest, TheSameValueAgainDoesNoWork) {
    cloud->setPercentage(25);
    // A scale set by hand is the marker: an update would overwrite it.
    out->setScale(3);
    cloud->setPercentage(25);
    EXPECT_EQ(out->getScale(), 3.0f);
    cloud->setPercentage(100);
    in->setScale(3);
    // 150 is cut to 100 before the comparison, so it counts as the same value.
    cloud->setPercentage(150);
    EXPECT_EQ(in->getScale(), 3.0f);
}

TEST_F(CloudShakeTest, FromToStartsTheCloudsAtZero) {
    cloud->setPercentage(80);
    cloud->runAction(CloudProgressFromTo::create(1.0, 30, 100));
    // Starting the action puts the percentage at 0, neither the 80 it had nor the 30 it runs from.
    EXPECT_EQ(cloud->getPercentage(), 0.0f);
    frames(30, 1.0 / 60);
    // Halfway through the second: 30 + 70 * 0.5 = 65. One frame moves it 70/60, about 1.17, so a
    // frame too many or too few would fail.
    EXPECT_NEAR(cloud->getPercentage(), 65.0f, 0.5);
    frames(40, 1.0 / 60);
    EXPECT_EQ(cloud->getPercentage(), 100.0f);
}

TEST_F(CloudShakeTest, PicturesTakenFromAnotherParent) {
    // The roles are swapped and both pictures leave `cloud`, so `in` is now the outgoing one and
    // is shown.
    CloudProgress* second = CloudProgress::create(in, out);
    EXPECT_EQ(in->getParent(), second);
    EXPECT_EQ(out->getParent(), second);
    EXPECT_TRUE(in->isVisible());
    CloudProgress* blank = CloudProgress::create(nullptr, nullptr);
    blank->setPercentage(60);
    EXPECT_EQ(blank->getPercentage(), 60.0f);
}

TEST_F(CloudShakeTest, ShakingPutsTheNodeBack) {
    kv::Node* node = kv::Node::create();
    node->setPosition(100, 50);
    node->setScale(0.8f);
    scene->addChild(node);
    node->runAction(ShakingAround::create(0.5, 1.2f, 5));
    bool moved = false;
    // Twenty frames are 0.33 s of the 0.5 s, so the shake is still running at each check.
    for (int i = 0; i < 20; ++i) {
        frames(1);
        const kv::Vec2 d = node->getPosition() - kv::Vec2(100, 50);
        EXPECT_EQ(node->getScale(), 1.2f);
        // Each axis off by 0 or by 5..11 points.
        for (float v : {d.x, d.y}) {
            const float a = v < 0 ? -v : v;
            EXPECT_TRUE(a == 0 || (a >= 5 && a <= 11)) << v;
        }
        moved = moved || d.x != 0 || d.y != 0;
    }
    // An offset of 0 is allowed in a single frame, so only the whole run can show that the node
    // moved.
    EXPECT_TRUE(moved);
    // Forty frames make 0.67 s, past the end, where position and scale must be the ones from
    // before the action.
    frames(20);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPosition().x, 100.0f);
    EXPECT_EQ(node->getPosition().y, 50.0f);
    EXPECT_EQ(node->getScale(), 0.8f);
}

}  // namespace
