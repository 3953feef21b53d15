/*
 * Drives a started application through the events a platform sends: back key, typed characters,
 * keyboard, background and foreground, shutdown. The fixture does the full start in SetUp, so each
 * test begins with the logo scene up and no frame played yet. Effects are observed through the
 * recording Java bridge, the null sound engine and callbacks placed in AppHooks.
 */
#include <gtest/gtest.h>

#include "Classes/app/AppDelegate.h"
#include "Classes/net/CGlobalData.h"
#include "engine/input/KeypadDispatcher.h"
#include "tests/app/AppTestSupport.h"

namespace {

using apptest::LaunchTest;

class AppEventsTest : public LaunchTest {
protected:
    void SetUp() override {
        LaunchTest::SetUp();
        ASSERT_TRUE(startApplication(1136, 640));
        app_ = AppDelegate::instance();
        ASSERT_NE(app_, nullptr);
        // Forgets any Java calls made during the start, so the lists compared below hold only what
        // the test's own event caused.
        java_->clearCalls();
    }
    AppDelegate* app_ = nullptr;
};

TEST_F(AppEventsTest, BackKeyAsksThroughThePlatformDialog) {
    EXPECT_TRUE(kv::KeypadDispatcher::instance().dispatchBack());
    // No text table is loaded here: the lookup gives the key itself.
    EXPECT_EQ(java_->callTexts(),
              (std::vector<std::string>{"org/kelvora/engine/KvHelper.showDialog"
                                        "(Ljava/lang/String;Ljava/lang/String;)V \"\", "
                                        "\"AND_CLOSE\""}));
    java_->clearCalls();
    EXPECT_TRUE(kv::KeypadDispatcher::instance().dispatchMenu());
    EXPECT_TRUE(java_->calls().empty());
}

TEST_F(AppEventsTest, OnlyQResets) {
    int resets = 0;
    AppHooks::instance().oneKeyReset = [&] { ++resets; };
    for (unsigned ch : {unsigned('q'), unsigned('Q')}) app_->applicationCharTyped(ch);
    EXPECT_EQ(resets, 2);
    // 0x151 has the low byte 0x51, which is 'Q', and 0xF1 without its top bit is 0x71, 'q'.
    // Cutting the code down to 8 or 7 bits before comparing would therefore trigger a reset here.
    for (unsigned ch : {unsigned('a'), unsigned('w'), unsigned('1'), 0x151u, 0xF1u, 0u})
        app_->applicationCharTyped(ch);
    EXPECT_EQ(resets, 2);
}

// Records each keyboard notice by adding itself to a list shared with the other listeners, so the
// list gives the call order. The optional onHidden runs after that, so a listener that changes the
// registrations is already recorded. The list is borrowed and must outlive the listener.
struct Listener : kv::AppChangeEventDelegate {
    explicit Listener(std::vector<Listener*>* seen) : seen(seen) {}
    void onKeyboardHidden() override {
        seen->push_back(this);
        if (onHidden) onHidden();
    }
    std::vector<Listener*>* seen;
    std::function<void()> onHidden;
};

TEST_F(AppEventsTest, KeyboardHiddenReachesListenersInAddressOrderThenThePanels) {
    std::vector<Listener*> seen;
    // Elements of one array have rising addresses, so the expected order is known although they
    // are registered as 2, 0, 2, 1.
    Listener pool[3] = {Listener(&seen), Listener(&seen), Listener(&seen)};
    int panelResets = 0;
    AppHooks::instance().resetPanelInputs = [&] {
        ++panelResets;
        EXPECT_EQ(seen.size(), 2u);  // after every listener
    };
    app_->registerAppNotify(&pool[2]);
    app_->registerAppNotify(&pool[0]);
    app_->registerAppNotify(&pool[2]);  // no duplicate
    app_->registerAppNotify(&pool[1]);
    app_->unregisterAppNotify(&pool[1]);
    app_->registerAppNotify(nullptr);
    EXPECT_TRUE(seen.empty());  // registering notifies nobody
    app_->applicationKeyboardHidden();
    EXPECT_EQ(seen, (std::vector<Listener*>{&pool[0], &pool[2]}));
    EXPECT_EQ(panelResets, 1);

    // A listener that drops a later one during the call: the dropped one is not called.
    seen.clear();
    app_->registerAppNotify(&pool[1]);
    // pool[1] sits between the other two, so it would be the very next one called when pool[0]
    // drops it. Two listeners are recorded again, which keeps the size check in the panel hook
    // true for this second round.
    pool[0].onHidden = [&] { app_->unregisterAppNotify(&pool[1]); };
    app_->applicationKeyboardHidden();
    EXPECT_EQ(seen, (std::vector<Listener*>{&pool[0], &pool[2]}));
}

TEST_F(AppEventsTest, BackgroundStopsTheLoopAndTheMusic) {
    kv::Audio::engine().playBackgroundMusic("Music/city.mp3", true);
    app_->applicationDidEnterBackground();
    EXPECT_FALSE(kv::Director::instance().isAnimating());
    EXPECT_TRUE(audio_->isMusicPaused());
    // Longer than the whole logo: had frames run, the logo scene would be gone by now.
    play(5.0);
    EXPECT_NE(CPreLoginScene::sm_gpPreLogin, nullptr);  // no frames played while away
    app_->applicationWillEnterForeground();
    EXPECT_TRUE(kv::Director::instance().isAnimating());
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    // The logo starts from its beginning, since no frame was played before or during the pause, so
    // it needs its full three seconds and a little more.
    play(3.1);
    EXPECT_EQ(CPreLoginScene::sm_gpPreLogin, nullptr);
}

TEST_F(AppEventsTest, DestructionPurgesManagersThenEndsTheSound) {
    std::vector<std::string> order;
    AppHooks::instance().addShutdownHook("requests", [&] { order.push_back("requests"); });
    AppHooks::instance().addShutdownHook("news", [&] { order.push_back("news"); });
    AppHooks::instance().addShutdownHook("panels", [&] {
        order.push_back("panels");
        // The sound engine must still be open while the last hook runs. The empty check comes
        // first because back() on an empty list is undefined.
        EXPECT_TRUE(audio_->calls().empty() || audio_->calls().back().op != "end");
    });
    stopApplication();
    EXPECT_EQ(order, (std::vector<std::string>{"requests", "news", "panels"}));
    ASSERT_FALSE(audio_->calls().empty());
    EXPECT_EQ(audio_->calls().back().op, "end");
    EXPECT_EQ(kv::Application::instance(), nullptr);
}

TEST_F(AppEventsTest, SdkPlatformComesFromTheLoginRecord) {
    EXPECT_EQ(app_->getSDKPlatform(), "");
    // TearDown resets CGlobalData, so this value does not reach the next test.
    CGlobalData::GetInst()->SetServerPlatform("android_qq");
    EXPECT_EQ(app_->getSDKPlatform(), "android_qq");
}

}  // namespace
