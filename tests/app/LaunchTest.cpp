#include <gtest/gtest.h>

#include "Classes/app/AppDelegate.h"
#include "Classes/app/MasterScene.h"
#include "Classes/app/NativeEntries.h"
#include "engine/input/KeypadDispatcher.h"
#include "tests/app/AppTestSupport.h"

namespace {

using apptest::LaunchTest;

std::string readAll(const std::string& path) {
    auto bytes = kv::FileSystem::readFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
}

TEST_F(LaunchTest, RunsEveryStepInOrder) {
    ASSERT_TRUE(startApplication(800, 480));
    kv::Director& director = kv::Director::instance();
    EXPECT_NEAR(director.getDesignResolutionSize().width, 1066.67, 0.01);
    EXPECT_EQ(director.getDesignResolutionSize().height, 640);
    EXPECT_EQ(director.getResolutionPolicy(), kv::ResolutionPolicy::EXACT_FIT);

    EXPECT_EQ(readAll(writable_.file("localfont/font/main.ttf")),
              readAll(content() + "font/main.ttf"));

    // The start-up script ran once, after the bindings, the modules and the search paths.
    EXPECT_EQ(global("startupRuns"), "1");
    EXPECT_EQ(global("sawMcore"), "true");
    EXPECT_EQ(global("sawPrinter"), "true");
    EXPECT_EQ(global("firstSearchPath"), writable_.file("version/"));

    auto* logo = dynamic_cast<CPreLoginScene*>(director.getRunningScene());
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(CPreLoginScene::sm_gpPreLogin, logo);
    EXPECT_TRUE(kv::KeypadDispatcher::instance().hasDelegate(CMainLayer::GetInstance()));

    // The renderer's later inits change nothing.
    EXPECT_FALSE(startApplication(1024, 768));
    EXPECT_EQ(director.getFrameSize(), kv::Size(800, 480));
    EXPECT_EQ(global("startupRuns"), "1");
}

TEST_F(LaunchTest, FontIsNotCopiedAgainOnTheNextStart) {
    writable_.write("localfont/font/main.ttf", "kept from the first start");
    ASSERT_TRUE(startApplication(1136, 640));
    EXPECT_EQ(readAll(writable_.file("localfont/font/main.ttf")), "kept from the first start");
}

TEST_F(LaunchTest, AnInterruptedUpdateIsSettledBeforeTheStartUpScript) {
    // A journal a kill left behind (here a torn one) is dealt with at launch, not only when
    // the updater is first used.
    writable_.write("hash/deploy.journal", "torn");
    ASSERT_TRUE(startApplication(1136, 640));
    EXPECT_FALSE(kv::FileSystem::fileExists(writable_.file("hash/deploy.journal")));
}

TEST_F(LaunchTest, VersionDirectoryGoesFirstUnlessListed) {
    EXPECT_EQ(AppDelegate::versionDirectory("/data/app/"), "/data/app/version");
    EXPECT_EQ(AppDelegate::versionDirectory("/data/app"), "/data/app/version");
    EXPECT_EQ(AppDelegate::versionDirectory("C:\\game\\files"), "C:/game/files/version");

    auto& fs = kv::FileSystem::instance();
    auto& host = kv::ScriptHost::instance();
    const std::string version = writable_.file("version");
    fs.setSearchPaths({"/pack/a", "/pack/b"});
    AppDelegate::setupSearchPath();
    EXPECT_EQ(fs.searchPaths(), (std::vector<std::string>{version + "/", "/pack/a/", "/pack/b/"}));
    EXPECT_EQ(host.searchPaths(), (std::vector<std::string>{version + "/"}));

    // Already listed (in the middle): the list stays as it is, the script path still gets it.
    host.reset();
    fs.setSearchPaths({"/pack/a", version, "/pack/b"});
    AppDelegate::setupSearchPath();
    EXPECT_EQ(fs.searchPaths(), (std::vector<std::string>{"/pack/a/", version + "/", "/pack/b/"}));
    EXPECT_EQ(host.searchPaths(), (std::vector<std::string>{version + "/"}));
}

class LogoSceneTest : public LaunchTest {
protected:
    void SetUp() override {
        LaunchTest::SetUp();
        ASSERT_TRUE(startApplication(1136, 640));
        // After the start: the start installs the real SDK bridge.
        AppHooks::instance().showSdkLogin = [this] { ++sdkLogins_; };
    }
    static kv::Scene* running() { return kv::Director::instance().getRunningScene(); }
    // The main scene is running with the login layer in it.
    static bool mainSceneRunning() {
        auto* master = dynamic_cast<MasterScene*>(running());
        return master && CMainLayer::GetInstance()->getParent() == master;
    }
    int sdkLogins_ = 0;
};

TEST_F(LogoSceneTest, TimerLeavesAfterTheLogoHasPlayed) {
    play(2.9);
    EXPECT_NE(CPreLoginScene::sm_gpPreLogin, nullptr);
    EXPECT_EQ(sdkLogins_, 0);
    play(0.1 + 0.05 + 2.0 / 60);  // end of the sequence, the cross-fade, the switch
    EXPECT_EQ(CPreLoginScene::sm_gpPreLogin, nullptr);
    EXPECT_TRUE(mainSceneRunning());
    EXPECT_EQ(sdkLogins_, 1);
    play(5);
    EXPECT_EQ(sdkLogins_, 1);
    EXPECT_EQ(log_.count("main scene: entered"), 1u);
}

TEST_F(LogoSceneTest, JavaCloseFirstLeavesOnceAtOnce) {
    play(1.0);
    quitPreLoginScene();
    EXPECT_EQ(CPreLoginScene::sm_gpPreLogin, nullptr);
    EXPECT_EQ(sdkLogins_, 1);
    play(0.05 + 2.0 / 60);
    EXPECT_TRUE(mainSceneRunning());
    kv::Scene* master = running();
    // The logo's own end comes and goes; a second close is ignored too.
    play(3.0);
    quitPreLoginScene();
    play(0.5);
    EXPECT_EQ(running(), master);
    EXPECT_EQ(sdkLogins_, 1);
    EXPECT_EQ(log_.count("main scene: entered"), 1u);
    EXPECT_EQ(log_.count("logo scene: leaving"), 1u);
}

TEST_F(LogoSceneTest, CloseBeforeTheFirstFrame) {
    quitPreLoginScene();
    quitPreLoginScene();
    play(4.0);
    EXPECT_TRUE(mainSceneRunning());
    EXPECT_EQ(sdkLogins_, 1);
}

TEST_F(LogoSceneTest, MainSceneAdvancesThePlayerClock) {
    double ticked = 0;
    int frames = 0;
    AppHooks::instance().playerClockTick = [&](float dt) {
        ticked += dt;
        ++frames;
    };
    quitPreLoginScene();
    play(0.1, 0.1);  // the switch to the cross-fade; the main scene enters with it
    ticked = 0;
    frames = 0;
    play(1.0, 0.1);
    EXPECT_EQ(frames, 10);
    EXPECT_NEAR(ticked, 1.0, 1e-5);
}

TEST_F(LogoSceneTest, WithoutAnSdkBridgeTheLogSaysSo) {
    AppHooks::instance().showSdkLogin = nullptr;
    quitPreLoginScene();
    EXPECT_TRUE(log_.contains("SDK login (Third::ShowLogin): not available yet"));
}

}  // namespace
