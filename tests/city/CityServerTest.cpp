// The city manager's polls and the farm harvest against the development server on loopback,
// and its answer handlers on answers made by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "Classes/net/CGlobalData.h"
#include "Classes/net/CLoadingAction.h"
#include "Classes/net/CMessageMgr.h"
#include "Classes/net/MessageHooks.h"
#include "Classes/player/PlayerCore.h"
#include "devserver/DevServer.h"
#include "engine/log/LogCapture.h"
#include "engine/net/HttpClient.h"
#include "tests/city/CityFixture.h"

namespace {

constexpr int kUid = 42;
// The sample world's farm was last harvested at 1767002400; the server's clock runs 20 minutes
// later, so the farm has grown 1200 / 6 = 200 food.
constexpr int64_t kFarmTimer = 1767002400;
constexpr int64_t kNow = kFarmTimer + 1200;

// The world is found by the source tree's path, so the tests do not depend on the working
// directory.
kvdev::Config serverConfig() {
    kvdev::Config c;
    c.worldDir = KV_SOURCE_DIR "/devserver/world";
    c.stimeWindow = 0;
    return c;
}

// Puts a logged-in client in front of a development server with a fixed clock. Requests go through
// CMessageMgr and client_ to server_, and their answers take effect while pumpUntil plays frames.
// Calls to the gold mine hook land in harvestTimes; occupying is the hook's answer on whether a
// mine is held.
class CityServerTest : public citytest::CityTest {
protected:
    void SetUp() override {
        CityTest::SetUp();
        server_ = std::make_unique<kvdev::DevServer>(serverConfig());
        // The clock is pinned before start(), so the growth the server works out does not depend
        // on how long a test runs.
        server_->protocol().setClock([] { return kNow; });
        ASSERT_TRUE(server_->start());
        // The login below repeats these four values; change both sides together.
        server_->protocol().addSession({kUid, "open-42", "key-42", 1700000000});
        CGlobalData* login = CGlobalData::GetInst();
        login->resetForTests();
        login->setUserID(kUid);
        login->setOpenID("open-42");
        login->setAuthKey("key-42");
        login->setAuthTime(1700000000);
        login->setGameServerUrl(server_->gameUrl());
        client_ = std::make_unique<kv::HttpClient>();
        // CMessageMgr gets a raw pointer while client_ keeps the ownership, which is why TearDown
        // takes the pointer back before it destroys the client.
        CMessageMgr::setHttpClient(client_.get());
        self->InitMark(kv::JsonDocument::parse(R"({"daily_task": 50})"));
        // 86 food is the base of the sums below: 286 after the server's harvest, 95 after a
        // hand-made answer of 9.
        self->InitStatus(kv::JsonDocument::parse(R"({"level": 10, "food": 86})"));
        CityHooks::instance().setGoldMineHarvestTime = [this](int t) { harvestTimes.push_back(t); };
        CityHooks::instance().isOccupyingGoldMine = [this] { return occupying; };
    }
    // Goes from the users down to what they use: the managers are purged while the client still
    // exists, the client is shut down and withdrawn before it is destroyed, and the server stops
    // after them. AFailedHarvestRequestFreesTheFarm has already stopped the server, so stop() must
    // bear a second call.
    void TearDown() override {
        CMainSceneMgr::purgeInstance();
        CLoadingAction::GetInst()->stop();
        CMessageMgr::purgeInstance();
        client_->shutdown();
        CMessageMgr::setHttpClient(nullptr);
        client_.reset();
        MessageHooks::instance().reset();
        CGlobalData::GetInst()->resetForTests();
        server_->stop();
        CityTest::TearDown();
    }
    // Plays frames until `done` or a generous limit (a hang fails the test, not the suite).
    void pumpUntil(const std::function<bool()>& done, int limitMs = 10000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        // A condition that already holds plays no frame. Running out of time reports nothing by
        // itself; the callers check the outcome afterwards.
        while (!done() && std::chrono::steady_clock::now() < end) {
            client_->waitForAnswers(std::chrono::milliseconds(10));
            kv::Director::instance().mainLoop(1.0f / 60);
        }
    }
    int score() const { return self->GetPlayerMark()->dailyTask; }

    std::unique_ptr<kvdev::DevServer> server_;
    std::unique_ptr<kv::HttpClient> client_;
    std::vector<int> harvestTimes;
    bool occupying = false;
};

TEST_F(CityServerTest, PollsAreGatedByLevelScoreAndTheMine) {
    struct Case {
        int level, score;
        bool occupying;
        bool daily, mine;  // which answers arrive
    };
    // Daily task from level 15 while the score is at most 119; the mine from level 12 while a
    // mine is held.
    const Case cases[] = {{14, 50, true, false, true},   {15, 50, false, true, false},
                          {15, 119, false, true, false}, {15, 120, true, false, true},
                          {12, 120, true, false, true},  {11, 50, true, false, false},
                          {30, 0, true, true, true}};
    // The cases share one fixture, so each sets its own state before it polls. Levels 14/15 and
    // scores 119/120 sit on either side of the daily task's limits, levels 11/12 on either side of
    // the mine's.
    for (const Case& c : cases) {
        setLevel(c.level);
        self->SetDailyTaskScore(c.score);
        occupying = c.occupying;
        harvestTimes.clear();
        CMainSceneMgr::GetInst()->requestBuildingStausSchedul();
        // The sample player has no daily task score on the server: a poll sets it to 0.
        pumpUntil([&] { return (!c.daily || score() == 0) && (!c.mine || !harvestTimes.empty()); });
        // The condition is constantly false, so this plays the full 150 ms. Without it an unwanted
        // answer could arrive after the checks and go unseen.
        pumpUntil([] { return false; }, 150);  // room for an answer that should not come
        EXPECT_EQ(score(), c.daily ? 0 : c.score) << c.level << "/" << c.score;
        // The sample mine has been held since time 0: ready to harvest.
        EXPECT_EQ(harvestTimes, c.mine ? std::vector<int>{-1} : std::vector<int>{})
            << c.level << "/" << c.occupying;
    }
}

TEST_F(CityServerTest, AHarvestTakesTheFoodTheServerGrewAndFreesTheFarm) {
    // On the client's clock too, now and the last harvest lie 1200 seconds apart, so it sees food
    // to fetch and sends the request.
    CUserdata::GetInst()->setServerTime(int(kNow));
    CUserdata::GetInst()->setFarmTime(int(kFarmTimer));
    CMainScenePanel* panel = showCity();
    ASSERT_NE(panel, nullptr);
    takeCalls();
    // The touch point reaches the script as whole numbers: 123.7 and 45.2 become 123 and 45 in the
    // call expected below.
    panel->onFarmTouched(kv::Vec2(123.7f, 45.2f));
    EXPECT_TRUE(panel->GetHarvestFlag());
    pumpUntil([&] { return !panel->GetHarvestFlag(); });
    EXPECT_FALSE(panel->GetHarvestFlag());
    EXPECT_EQ(PlayerCore::getFoodValue(), 86 + 200);
    EXPECT_EQ(CUserdata::GetInst()->getFarmTime(), int(kNow));
    // The currency frame is the scripts' (none here).
    std::vector<std::string> calls = takeCalls();
    EXPECT_TRUE(has(calls, "playCollectFlyAni nil food 123 45")) << testing::PrintToString(calls);

    // Right after, the farm has grown nothing: the touch sends nothing.
    panel->onFarmTouched(kv::Vec2(1, 1));
    EXPECT_FALSE(panel->GetHarvestFlag());
    EXPECT_TRUE(CMessageMgr::GetInst()->isReady());

    // A client whose farm clock is wrong asks anyway: the server refuses (code 10), nothing
    // changes, and the farm is free again once the exchange is over.
    CUserdata::GetInst()->setFarmTime(0);
    panel->onFarmTouched(kv::Vec2(1, 1));
    EXPECT_TRUE(panel->GetHarvestFlag());
    pumpUntil([] { return CMessageMgr::GetInst()->isReady(); });
    frames(2);
    EXPECT_FALSE(panel->GetHarvestFlag());
    EXPECT_EQ(PlayerCore::getFoodValue(), 86 + 200);
    EXPECT_EQ(CUserdata::GetInst()->getFarmTime(), 0);
    EXPECT_FALSE(has(takeCalls(), "playCollectFlyAni widget food 1 1"));
}

TEST_F(CityServerTest, AFailedHarvestRequestFreesTheFarm) {
    CUserdata::GetInst()->setServerTime(int(kNow));
    // With farm time 0 the client reckons that there is food, so the touch does send a request.
    CUserdata::GetInst()->setFarmTime(0);
    CMainScenePanel* panel = showCity();
    ASSERT_NE(panel, nullptr);
    // The login still holds the server's address, so the request goes out and finds nobody to
    // answer it.
    server_->stop();
    kv::LogCapture log;
    panel->onFarmTouched(kv::Vec2(1, 1));
    EXPECT_TRUE(panel->GetHarvestFlag());
    pumpUntil([&] { return !panel->GetHarvestFlag(); });
    EXPECT_FALSE(panel->GetHarvestFlag());
    EXPECT_TRUE(log.contains("the harvest got no answer")) << testing::PrintToString(log.lines());
    // The checks run again.
    takeCalls();
    panel->checkBuildingStatus();
    EXPECT_TRUE(has(takeCalls(), "checkFood"));
}

TEST_F(CityServerTest, AnswersApplyOnlyWithCodeZero) {
    CMainSceneMgr* city = CMainSceneMgr::GetInst();
    auto answer = [](const char* text) { return kv::JsonDocument::parse(text); };
    struct Daily {
        const char* json;
        int score;
    };
    // The rows run on one player, so the score carries over: 77 from the first row must outlast a
    // missing got_score, -1, code 3 and an answer without a code, which does not count as 0. The
    // last row shows that a valid answer still applies.
    const Daily daily[] = {{R"({"code": 0, "data": {"got_score": 77}})", 77},
                           {R"({"code": 0, "data": {}})", 77},
                           {R"({"code": 0, "data": {"got_score": -1}})", 77},
                           {R"({"code": 3, "data": {"got_score": 5}})", 77},
                           {R"({"data": {"got_score": 5}})", 77},
                           {R"({"code": 0, "data": {"got_score": 120}})", 120}};
    for (const Daily& d : daily) {
        kv::JsonDocument doc = answer(d.json);
        city->onGetDailyTaskStatusResponse(&doc);
        EXPECT_EQ(score(), d.score) << d.json;
    }
    struct Mine {
        const char* json;
        std::vector<int> times;
    };
    // A true harvest passes -1 to the hook whatever occopy_time says; otherwise occopy_time is
    // passed, or 0 when it is missing. An empty list means that the hook was not called.
    const Mine mine[] = {{R"({"code": 0, "data": {"harvest": true, "occopy_time": 55}})", {-1}},
                         {R"({"code": 0, "data": {"harvest": false, "occopy_time": 55}})", {55}},
                         {R"({"code": 0, "data": {}})", {0}},
                         {R"({"code": 1, "data": {"harvest": true}})", {}}};
    for (const Mine& m : mine) {
        harvestTimes.clear();
        kv::JsonDocument doc = answer(m.json);
        city->onGetGoldMineStatusResponse(&doc);
        EXPECT_EQ(harvestTimes, m.times) << m.json;
    }

    // A refused harvest changes nothing; one without "data" keeps the farm waiting.
    CMainScenePanel* panel = showCity();
    ASSERT_NE(panel, nullptr);
    CUserdata::GetInst()->setFarmTime(5);
    panel->SetHarvestFlag(true);
    // This answer carries usable food and timer values, so the unchanged 5 and 86 show that the
    // code is what stops them.
    kv::JsonDocument refused = answer(R"({"code": 2, "data": {"food": 9, "timer": 99}})");
    city->OnClickMillCallBack(&refused);
    EXPECT_EQ(CUserdata::GetInst()->getFarmTime(), 5);
    EXPECT_EQ(PlayerCore::getFoodValue(), 86);
    kv::JsonDocument empty = answer(R"({"code": 0})");
    city->OnClickMillCallBack(&empty);
    // Still up after both answers: the callback itself lowers the flag for the answer with code 0
    // and data.
    EXPECT_TRUE(panel->GetHarvestFlag());
    kv::JsonDocument good = answer(R"({"code": 0, "data": {"food": 9, "timer": 99}})");
    city->OnClickMillCallBack(&good);
    EXPECT_FALSE(panel->GetHarvestFlag());
    EXPECT_EQ(CUserdata::GetInst()->getFarmTime(), 99);
    EXPECT_EQ(PlayerCore::getFoodValue(), 95);
}

TEST_F(CityServerTest, WithoutAPanelTheDoorsDoNothing) {
    CMainSceneMgr* city = CMainSceneMgr::GetInst();
    EXPECT_EQ(city->GetPanel(), nullptr);
    city->showMineFlag();
    city->ShowBuildsName();
    city->ClickOpenPavilion();
    city->updateLoudSpeaker("a", "b");
    EXPECT_EQ(city->GetWidget("shop_btn"), nullptr);
    // Without a timer or a panel the food is still credited, 86 + 9 = 95: the player's data does
    // not hang on the city being shown.
    kv::JsonDocument good = kv::JsonDocument::parse(R"({"code": 0, "data": {"food": 9}})");
    takeCalls();
    city->OnClickMillCallBack(&good);
    EXPECT_EQ(PlayerCore::getFoodValue(), 95);
    EXPECT_TRUE(takeCalls().empty());  // no collect animation without a panel
}

TEST_F(CityServerTest, ScriptsReachTheCityThroughTheManager) {
    CMainScenePanel* panel = showCity();
    ASSERT_NE(panel, nullptr);
    // The chunk declares no locals, so its results are Lua globals that can be read from C++
    // afterwards. pcall turns the error raised for the wrong argument into a value in err.
    run("city = CMainSceneMgr:GetInst() city:showMineFlag() "
        "same = city:GetWidget('farm_btn') == city:GetWidget('mill_icon_btn') "
        "none = city:GetWidget('embattle') == nil "
        "ok, err = pcall(function() city:showFoodFlag('x', 1) end)");
    EXPECT_TRUE(panel->getPlate("mine_title_bg_ico")->findChildByName("new_ico")->isVisible());
    lua_State* L = kv::ScriptHost::instance().state();
    for (const char* name : {"same", "none"}) {
        lua_getglobal(L, name);
        EXPECT_TRUE(lua_toboolean(L, -1)) << name;
        lua_pop(L, 1);
    }
    lua_getglobal(L, "err");
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("showFoodFlag"), std::string::npos);
    lua_pop(L, 1);
    run("CMainSceneMgr:GetInst():hideMineFlag() CMainSceneMgr:GetInst():HideBuildsName() "
        "CMainSceneMgr:GetInst():ClickOpenEmbattle()");
    EXPECT_FALSE(panel->getPlate("mine_title_bg_ico")->findChildByName("new_ico")->isVisible());
}

}  // namespace
