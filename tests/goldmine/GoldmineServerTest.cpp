// One whole plunder against the development server on loopback: the overview and the inside
// view fetched, a lord's pit plundered in a battle, the result, the world changed, and the
// battle watched again.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <lua.hpp>

#include "Classes/battle/BattleClock.h"
#include "Classes/battle/BattleMan.h"
#include "Classes/battle/CoreBattle.h"
#include "Classes/copyscene/CopySceneMgr.h"
#include "Classes/data/TextFormat.h"
#include "Classes/goldmine/GoldMan2.h"
#include "Classes/goldmine/GoldMasterBackground.h"
#include "Classes/goldmine/GoldMineViewPanel.h"
#include "Classes/goldmine/GoldmineRules.h"
#include "devserver/DevServer.h"
#include "tests/goldmine/GoldmineFixture.h"

namespace {

constexpr int kUid = 42;

class GoldmineServerTest : public minetest::MineTest {
protected:
    void SetUp() override {
        MineTest::SetUp();
        kvdev::Config config;
        config.worldDir = KV_SOURCE_DIR "/devserver/world";
        config.stimeWindow = 0;
        server_ = std::make_unique<kvdev::DevServer>(config);
        server_->protocol().setClock([this] { return serverNow; });
        ASSERT_TRUE(server_->start());
        server_->protocol().addSession({kUid, "open-42", "key-42", 1700000000});
        CGlobalData::GetInst()->setGameServerUrl(server_->gameUrl());
        client_ = std::make_unique<kv::HttpClient>();
        CMessageMgr::setHttpClient(client_.get());
        // The sample pack's mine module: its battles go to the battle playback, its VIP
        // occupations to the gates.
        auto text = kv::FileSystem::instance().readText("ceremony/panel/goldmine/goldmine.lua");
        ASSERT_TRUE(text.has_value());
        run(*text);
    }
    void TearDown() override {
        GoldMan2::purgeInstance();
        CCopySceneMgr::purgeInstance();
        CLoadingAction::GetInst()->stop();
        CMessageMgr::purgeInstance();
        client_->shutdown();
        CMessageMgr::setHttpClient(nullptr);
        client_.reset();
        server_->stop();
        MineTest::TearDown();
    }
    // Plays frames until `done` or a generous limit (a hang fails the test, not the suite).
    void pumpUntil(const std::function<bool()>& done, int limitMs = 10000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!done() && std::chrono::steady_clock::now() < end) {
            client_->waitForAnswers(std::chrono::milliseconds(10));
            frame();
        }
    }
    void settle() {
        pumpUntil([] { return CMessageMgr::GetInst()->isReady(); });
        frames(2);
    }
    // Both clocks on: the server's and the player's.
    void later(int seconds) {
        serverNow += seconds;
        CUserdata::GetInst()->setServerTime(int(serverNow));
    }

    int64_t serverNow = kNow + 8000;  // the lords' truces are over
    std::unique_ptr<kvdev::DevServer> server_;
    std::unique_ptr<kv::HttpClient> client_;
};

TEST_F(GoldmineServerTest, AWholePlunder) {
    GoldMan2* mine = GoldMan2::GetInst();
    later(0);
    mine->OpenSvPanel();
    pumpUntil([&] { return mine->GetSvPanel() != nullptr; });
    ASSERT_NE(mine->GetSvPanel(), nullptr);
    EXPECT_FALSE(mine->getData().getPage(1).empty());
    // The free pits per type came with the page.
    int free = 0;
    for (int t = 1; t <= 5; ++t) free += mine->GetGoldMineTypeInfo()[t];
    EXPECT_GT(free, 0);

    // Into page 1 (past the fetch spacing), and a lord's pit chosen.
    later(3);
    mine->ShowGoldMasterPanel(1);
    pumpUntil([&] { return mine->GetMasterPanel() != nullptr; });
    GoldMasterBackground* inside = mine->GetMasterPanel();
    ASSERT_NE(inside, nullptr);
    int pos = 0;
    for (const auto& [p, pit] : mine->getData().getPage(1))
        if (!pit.isEmpty() && !IsUnderTruce(1, pit.timer, int(serverNow))) pos = p;
    ASSERT_GT(pos, 0) << "the world has no lord past its truce on page 1";
    const kvdev::MinePit before = server_->mines().pit(1, pos);
    inside->onSelectSlot(pos - 1);
    ASSERT_EQ(inside->getAction(), GoldMasterBackground::kPlunder);
    const int shown = inside->getShownAmount();
    EXPECT_EQ(shown, kvdev::GoldMineWorld::holding(before, 1, serverNow) * 10 / 100);

    // The plunder: a battle handed to the playback, gold won or lost, the details once.
    const int goldBefore = gold();
    inside->runAction();
    settle();
    ASSERT_EQ(played.size(), 1u) << "no battle reached the battle field";
    EXPECT_EQ(played[0], "2 999 Liu Xuande");
    EXPECT_TRUE(log_.contains("goldmine: battle of kind 4 from 999"));
    const int change = mine->getDespoilResult();
    const bool won = 12 + 5 >= before.level;
    EXPECT_EQ(change, won ? shown : -(shown * 10 / 100));
    EXPECT_EQ(gold(), goldBefore + change);
    EXPECT_EQ(box(), change > 0 ? FormatLocalText("E_STR_DESPOIL_SUCCESS", change)
                                : FormatLocalText("E_STR_DESPOIL_FAILURE", -change));
    EXPECT_FALSE(mine->isDespoilReportPending());
    CMessageBox::GetInst()->Hide();
    // One free occupation used; the player holds no pit after a plunder.
    EXPECT_EQ(getOccFreeLeftTime(), 2);
    EXPECT_FALSE(isNowOccupying());

    // The world changed: the pit lost what was taken, and the client's page says so.
    const kvdev::MinePit after = server_->mines().pit(1, pos);
    EXPECT_EQ(after.output, before.output - (won ? shown : 0));
    EXPECT_EQ(mine->getData().getOccupyInfo(1, pos)->output, after.output);
    // And it goes on changing: the next pages the poll brings differ.
    const int steps = server_->mines().steps();
    later(20);
    mine->retrieveGoldUserInfo(2, nullptr, nullptr);
    settle();
    EXPECT_GT(server_->mines().steps(), steps);

    // The battle can be watched again.
    CCopySceneMgr::getInst()->doReplay("mine", 1);
    settle();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[1], "2 999 Liu Xuande");
}

}  // namespace

namespace {

// What the battle field calls besides the result scripts (no dialogue, no guide).
constexpr char kFieldScripts[] = R"(
function getBattleTalkDuplicateData() return '' end
function getBattleTalkOneRideData() return '' end
function getBattleTalkProtectData() return '' end
function isDuplicateFirstKill() return 0 end
function getGodOffset() return '' end
function ChatMainPanel_closePanelAndHide() end
function closePlayerGuidePanelAPI() end
function getCoreBattleUnitTime() return GetUnitTimeFromC() end
function setUnrealBattleEndAPI() end
for _, m in ipairs({'ceremony/data/player_guide_data', 'ceremony/data/battle_talk',
    'ceremony/data/battle_data', 'ceremony/data/user_data'}) do
  package.preload[m] = function() return true end
end
)";

class GoldmineFieldTest : public GoldmineServerTest {
protected:
    void SetUp() override {
        GoldmineServerTest::SetUp();
        run(kFieldScripts);
        // The sample pack's result screens: over the field, their button closes it.
        for (const char* m : {"ceremony/panel/battle_result/battle_result",
                              "ceremony/panel/battle_result/battle_victory_panel",
                              "ceremony/panel/battle_result/battle_failed_panel"}) {
            auto text = kv::FileSystem::instance().readText(std::string(m) + ".lua");
            ASSERT_TRUE(text.has_value()) << m;
            lua_State* L = kv::ScriptHost::instance().state();
            lua_pushlstring(L, text->data(), text->size());
            lua_setglobal(L, "__source");
            run(std::string("package.preload['") + m + "'] = loadstring(__source)");
        }
        CoreBattle::Reset();
        installBattleField();
    }
    void TearDown() override {
        BattleMan::purgeInstance();
        SetBattleClock(nullptr);
        CoreBattle::Reset();
        GoldmineServerTest::TearDown();
    }
};

TEST_F(GoldmineFieldTest, ThePlunderBattlePlaysOnTheFieldAndItsResultComesAfter) {
    GoldMan2* mine = GoldMan2::GetInst();
    later(0);
    mine->ShowGoldMasterPanel(1);
    pumpUntil([&] { return mine->GetMasterPanel() != nullptr; });
    GoldMasterBackground* inside = mine->GetMasterPanel();
    ASSERT_NE(inside, nullptr);
    // The sample world's first pit of page 1 is a lord's that the sample player beats.
    const kvdev::MinePit lord = server_->mines().pit(1, 1);
    ASSERT_FALSE(lord.empty());
    inside->onSelectSlot(0);
    ASSERT_EQ(inside->getAction(), GoldMasterBackground::kPlunder);
    inside->runAction();
    pumpUntil([] { return CMessageMgr::GetInst()->isReady(); });
    // The field covers the inside view: the details wait for the battle.
    ASSERT_NE(BattleMan::GetInst()->GetPanel(), nullptr);
    EXPECT_TRUE(mine->isDespoilReportPending());
    EXPECT_EQ(box(), "");
    frames(30);
    BattleMan::GetInst()->SkipPlay();
    // The result went to the scripts' victory screen; its button closes the field; then the
    // plunder's details came, once.
    EXPECT_TRUE(log_.contains("Battle result: victory"));
    EXPECT_TRUE(log_.contains("battle: victory screen shown"));
    ASSERT_TRUE(kv::ScriptHost::instance().executeString(
        "require('ceremony/panel/battle_result/battle_result').close()"));
    pumpUntil([&] { return !mine->isDespoilReportPending(); }, 5000);
    EXPECT_GT(mine->getDespoilResult(), 0);
    EXPECT_EQ(box(), FormatLocalText("E_STR_DESPOIL_SUCCESS", mine->getDespoilResult()));
    CMessageBox::GetInst()->Hide();
    inside->OnShow();
    EXPECT_EQ(box(), "");
}

}  // namespace
