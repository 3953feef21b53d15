// The server clock: frames move it on, answers restart its part-second, and the time spent in
// the background is added on return.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Classes/app/AppDelegate.h"
#include "Classes/app/MasterScene.h"
#include "Classes/app/Wiring.h"
#include "Classes/app/base/AppHooks.h"
#include "Classes/net/MessageHooks.h"
#include "Classes/net/update/UpdateFunctions.h"
#include "engine/director/Director.h"
#include "tests/player/ItemFixture.h"

namespace {

class UserdataClockTest : public itemtest::ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        ud()->SetMonotonicClock([this] { return now_; });
    }
    void TearDown() override {
        AppHooks::instance().clear();
        MessageHooks::instance().reset();
        ItemTest::TearDown();
    }
    static CUserdata* ud() { return CUserdata::GetInst(); }

    double now_ = 5000.0;
};

TEST_F(UserdataClockTest, WholeSecondsAtMostOnePerTick) {
    ud()->setServerTime(100);
    for (int i = 0; i < 3; ++i) ud()->incTick(0.4f);
    EXPECT_EQ(ud()->getServerTime(), 101);
    EXPECT_NEAR(ud()->GetClockFraction(), 0.2f, 1e-5);
    ud()->reTick();
    ud()->incTick(2.5f);  // one call, one second; the rest waits in the fraction
    EXPECT_EQ(ud()->getServerTime(), 102);
    EXPECT_FLOAT_EQ(ud()->GetClockFraction(), 1.5f);
    ud()->reTick();
    ud()->incTick(-1.0f);
    ud()->incTick(std::numeric_limits<float>::quiet_NaN());
    ud()->incTick(std::numeric_limits<float>::infinity());
    EXPECT_EQ(ud()->getServerTime(), 102);
    EXPECT_EQ(ud()->GetClockFraction(), 0.0f);
    EXPECT_EQ(VX_TOOLS::GetCurrentTime(), 102);
}

TEST_F(UserdataClockTest, FramesOfTheMainSceneAndAnswersDriveIt) {
    installUserdataServices();
    kv::Director& director = kv::Director::instance();
    director.runWithScene(MasterScene::create());
    MessageHooks::instance().setServerTime(1767000000);  // as every answer does
    for (int i = 0; i < 10; ++i) director.mainLoop(0.25);
    EXPECT_EQ(ud()->getServerTime(), 1767000002);
    EXPECT_NEAR(ud()->GetClockFraction(), 0.5f, 1e-5);
    MessageHooks::instance().setServerTime(1767000100);  // a new answer restarts the fraction
    EXPECT_EQ(ud()->GetClockFraction(), 0.0f);
    director.mainLoop(0.75);
    director.mainLoop(0.25);
    EXPECT_EQ(ud()->getServerTime(), 1767000101);
}

TEST_F(UserdataClockTest, TheClockKeepsRunningAfterAReset) {
    installUserdataServices();
    kv::Director& director = kv::Director::instance();
    director.runWithScene(MasterScene::create());
    director.mainLoop(0.0);
    ud()->setServerTime(1767000000);
    // The one-key reset and the end of an update stop every scheduled callback.
    preCloseAll();
    for (int i = 0; i < 3; ++i) director.mainLoop(1.0);
    EXPECT_EQ(ud()->getServerTime(), 1767000003);
}

TEST_F(UserdataClockTest, TimeInTheBackgroundIsAddedOnReturn) {
    installUserdataServices();
    kv::Director& director = kv::Director::instance();
    director.runWithScene(MasterScene::create());
    ud()->setServerTime(1767000000);
    director.mainLoop(0.25);
    director.mainLoop(0.25);
    {
        AppDelegate app;
        app.applicationDidEnterBackground();
        // The frame loop stands still while the app is away.
        now_ += 95.75;
        director.mainLoop(0.25);
        EXPECT_EQ(ud()->getServerTime(), 1767000000);
        app.applicationWillEnterForeground();
        // 0.5 s of frames plus 95.75 s away: 96 s and a quarter.
        EXPECT_EQ(ud()->getServerTime(), 1767000096);
        EXPECT_NEAR(ud()->GetClockFraction(), 0.25f, 1e-5);
        // A second return without leaving adds nothing.
        now_ += 30;
        app.applicationWillEnterForeground();
        EXPECT_EQ(ud()->getServerTime(), 1767000096);
        director.mainLoop(0.75);
        EXPECT_EQ(ud()->getServerTime(), 1767000097);
    }
    // A clock that goes back (or a bogus reading) adds nothing.
    ud()->OnEnterBackground();
    now_ -= 500;
    ud()->OnEnterForeground();
    EXPECT_EQ(ud()->getServerTime(), 1767000097);
}

TEST_F(UserdataClockTest, TheSteadyClockIsTheDefault) {
    ud()->SetMonotonicClock(nullptr);
    ud()->setServerTime(10);
    ud()->OnEnterBackground();
    ud()->OnEnterForeground();  // no measurable time away
    EXPECT_EQ(ud()->getServerTime(), 10);
    EXPECT_LT(ud()->GetClockFraction(), 0.5f);
}

}  // namespace
