// The gold mine's rules and its answers: output, truce, plunder and harvest arithmetic, the
// page fetches with their spacing, poll and failures, the occupy and leave answers, the gates
// before an action, and the plunder battle's details.
#include <gtest/gtest.h>

#include "Classes/battle/BattleData.h"
#include "Classes/data/LocalText.h"
#include "Classes/data/TextFormat.h"
#include "Classes/goldmine/GoldMan2.h"
#include "Classes/goldmine/GoldMasterBackground.h"
#include "Classes/goldmine/GoldmineRules.h"
#include "Classes/player/PlayerCore.h"
#include "tests/goldmine/GoldmineFixture.h"

namespace {

constexpr int kNow = minetest::MineTest::kNow;

class GoldMan2Test : public minetest::MineTest {
protected:
    void TearDown() override {
        GoldMan2::purgeInstance();
        CBattleData::getInst()->clearAwardView();
        MineTest::TearDown();
    }
    static GoldMan2* mine() { return GoldMan2::GetInst(); }
    // A page answer for `page` with one pit at position 1.
    static std::string pageAnswer(int page, const std::string& extra = "") {
        return R"({"code":0,"act":"get","mod":"mine","data":{"page":)" + std::to_string(page) +
               R"(,"mines":{"1":{"owner":7,"level":20,"timer":1766990000,"output":50,)"
               R"("name":"Cao Cao","headpic":"10001"}})" +
               extra + "}}";
    }
    void occupying(int page, int pos) {
        self->InitGoldmine(kv::JsonDocument::parse(R"({"occupied":1,"occupying":{"id":)" +
                                                   std::to_string(page) + R"(,"level":12,"pos":)" +
                                                   std::to_string(pos) + "}}"));
    }
    void writeGlobal(const std::string& occupyHours) {
        dir.write("data/global.dat",
                  "id\tname\tvalue\nrow\tglobal name\tvalue\n1\tMineOccupyTime\t" + occupyHours +
                      "\n2\tMineMaxOutput\t3\n");
        kv::FileSystem::instance().purgeCache();
        CGameDataMgr::purge();
    }
    static std::string text(const char* key) { return getLocalStringValue(key); }
    bool prompted(const char* key) const {
        return minetest::showsText(CUIManager::GetInstance()->getTopView(), text(key));
    }
};

TEST_F(GoldMan2Test, PitOutputHoldingAndPlunderArithmetic) {
    const SPitOutput pit{360, 720};
    EXPECT_EQ(pit.holding(1000, 100, 1100), 110);
    EXPECT_EQ(pit.holding(1000, 100, 11000), 720);  // capped

    struct Case {
        int type, level, hourly, cap;
    } outputs[] = {
        {1, 1, 378, 1134},    // 360 x 1.05 (a float 1.0499999) is still 378
        {5, 12, 1920, 5760},  // 1200 x 1.60, cap 3 x
        {9, 12, 0, 0},        // no such type
    };
    for (const Case& c : outputs) {
        SPitOutput out = CalcPitOutput(c.type, c.level);
        EXPECT_EQ(out.hourly, c.hourly) << c.type << "/" << c.level;
        EXPECT_EQ(out.cap, c.cap) << c.type << "/" << c.level;
    }

    // Type 5 plunders at 20 %: the shown amount is 20 % of the holding, and a plunder needs
    // 20 % of that in gold, compared before it is cut.
    EXPECT_EQ(mine()->calcDespoilByType(1000, 5), 200);
    EXPECT_EQ(mine()->calcDespoilByType(999, 5), 199);
    struct Gold {
        int shown, gold;
        bool enough;
        int cost;
    } golds[] = {{200, 40, true, 40}, {200, 39, false, 40}, {7, 1, false, 1}, {5, 1, true, 1}};
    for (const Gold& g : golds) {
        self->SetAttrData(E_SELF_ATTR_GOLD, g.gold);
        int cost = -1;
        EXPECT_EQ(mine()->isThereEnoughGoldToDespoil(g.shown, 5, &cost), g.enough)
            << g.shown << " with " << g.gold;
        EXPECT_EQ(cost, g.cost) << g.shown;
    }
}

TEST_F(GoldMan2Test, HarvestAndTruceBoundaries) {
    EXPECT_FALSE(mine()->isHarvested());  // not occupying
    occupying(2, 4);
    struct Case {
        int harvestTime;
        bool harvested;
    } cases[] = {
        {-1, true},
        {0, false},
        {kNow - 8 * 3600, true},
        {kNow - 8 * 3600 + 1, false},
    };
    for (const Case& c : cases) {
        mine()->setHarvestTime(c.harvestTime);
        EXPECT_EQ(mine()->isHarvested(), c.harvested) << c.harvestTime;
    }
    // A period of 8.5 hours is 30600 s for the harvest and the countdowns alike.
    writeGlobal("8.5");
    mine()->setHarvestTime(kNow - 30599);
    EXPECT_FALSE(mine()->isHarvested());
    mine()->setHarvestTime(kNow - 30600);
    EXPECT_TRUE(mine()->isHarvested());
    EXPECT_EQ(PitRemainingSeconds(kNow - 600, kNow), 30000);

    // Type 1 has a truce of 1800 s.
    EXPECT_TRUE(IsUnderTruce(1, kNow - 1799, kNow));
    EXPECT_FALSE(IsUnderTruce(1, kNow - 1800, kNow));
}

TEST_F(GoldMan2Test, PageAnswerFillsThePageAndGivesBackTheGold) {
    mine()->retrieveGoldUserInfo(3, nullptr, nullptr);
    auto out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].act, "get");
    EXPECT_EQ(out[0].args.toString(), R"({"id":3})");
    EXPECT_TRUE(mine()->isRequestInFlight());
    answer(pageAnswer(3, R"(,"gold":150,"leave":"Lu Bu","lefts":{"5":2,"6":3,"10":1,"2":4})"));
    EXPECT_FALSE(mine()->isRequestInFlight());
    const ST_OccupyInfo* pit = mine()->getData().getOccupyInfo(3, 1);
    ASSERT_NE(pit, nullptr);
    EXPECT_EQ(pit->owner, 7);
    EXPECT_EQ(pit->name, "Cao Cao");
    EXPECT_EQ(pit->headpic, "10001");
    EXPECT_EQ(gold(), 10150);
    EXPECT_EQ(box(), FormatLocalText("E_STR_GOLDMINE_FAILED", "Lu Bu", 150));
    const int* free = mine()->GetGoldMineTypeInfo();
    EXPECT_EQ(free[5], 6);
    EXPECT_EQ(free[2], 4);
    EXPECT_EQ(free[1], 0);
    CMessageBox::GetInst()->Hide();

    // Gold without "leave" came back from a harvest; "lost" drops the player's pit.
    occupying(4, 2);
    frames(1, 3.0f);  // past the spacing
    CUserdata::GetInst()->setServerTime(kNow + 3);
    mine()->retrieveGoldUserInfo(4, nullptr, nullptr);
    answer(pageAnswer(4, R"(,"gold":80,"lost":true)"));
    EXPECT_EQ(box(), FormatLocalText("E_STR_GOLDMINE_GET_GOLD_BACK", 80));
    EXPECT_EQ(gold(), 10230);
    EXPECT_FALSE(isNowOccupying());
}

TEST_F(GoldMan2Test, AnswersForPagesOutsideOneToTenAreIgnored) {
    mine()->retrieveGoldUserInfo(11, nullptr, nullptr);
    mine()->retrieveGoldUserInfo(0, nullptr, nullptr);
    EXPECT_TRUE(sent().empty());
    for (int page : {0, 11, -3}) {
        CUserdata::GetInst()->setServerTime(kNow + 10 * (page + 5));
        mine()->retrieveGoldUserInfo(2, nullptr, nullptr);
        answer(pageAnswer(page));
        EXPECT_TRUE(log_.contains("page " + std::to_string(page) + " is no page")) << page;
        for (int p = 1; p <= kGoldminePages; ++p)
            EXPECT_TRUE(mine()->getData().getPage(p).empty()) << page << " wrote page " << p;
    }
    // No "mines": the page stays as it was.
    mine()->getData().replacePage(2, kv::JsonDocument::parse(R"({"5":{"owner":3}})"));
    CUserdata::GetInst()->setServerTime(kNow + 500);
    mine()->retrieveGoldUserInfo(2, nullptr, nullptr);
    answer(R"({"code":0,"data":{"page":2}})");
    EXPECT_TRUE(log_.contains("No mines field !!!"));
    EXPECT_NE(mine()->getData().getOccupyInfo(2, 5), nullptr);
}

TEST_F(GoldMan2Test, FetchesAreSpacedAndThePollServesTheRest) {
    mine()->retrieveGoldUserInfo(5, nullptr, nullptr);
    answer(pageAnswer(5));
    // Within 2 s of the answer: no request, the poll takes it; what waited for the page runs
    // on the answer just had (here: the overview opens).
    mine()->retrieveGoldUserInfo(5, mine(), goldmine_selector(GoldMan2::ShowSvPanel));
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(mine()->isPolling());
    EXPECT_NE(mine()->GetSvPanel(), nullptr);
    // The poll fetches only once the last answer is more than 5 s old.
    CUserdata::GetInst()->setServerTime(kNow + 5);
    frames(6, 1.0f);
    EXPECT_TRUE(sent().empty());
    CUserdata::GetInst()->setServerTime(kNow + 6);
    frames(6, 1.0f);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].args.getInt("id"), 5);
    answer(pageAnswer(5));
    frames(12, 1.0f);
    EXPECT_FALSE(mine()->isPolling());  // nothing wanted any more
    EXPECT_TRUE(sent().empty());
}

TEST_F(GoldMan2Test, AFailedOrTimedOutFetchDoesNotBlockTheMine) {
    for (kv::HttpError error : {kv::HttpError::Connect, kv::HttpError::Timeout}) {
        GoldMan2::purgeInstance();
        mine()->retrieveGoldUserInfo(6, nullptr, nullptr);
        ASSERT_EQ(sent().size(), 1u);
        kv::HttpResponse r;
        r.error = error;
        r.errorText = "test failure";
        ASSERT_TRUE(backend_->complete(backend_->open().front().id, std::move(r)));
        frames(2);
        CMessageBox::GetInst()->Hide();  // the network box
        EXPECT_FALSE(mine()->isRequestInFlight());
        EXPECT_TRUE(mine()->isPolling());
        // The poll asks again, and a new fetch of another page goes out at once.
        frames(6, 1.0f);
        ASSERT_EQ(sent().size(), 1u);
        answer(pageAnswer(6));
        mine()->retrieveGoldUserInfo(7, nullptr, nullptr);
        ASSERT_EQ(sent().size(), 1u);
        answer(pageAnswer(7));
    }
}

TEST_F(GoldMan2Test, RefusalsShowTheirBoxAndChangeNothing) {
    mine()->takeGoldMine(2, 3, 0, 1);
    answer(
        R"({"code":9,"act":"occupy","mod":"mine","data":{"page":2,"mines":{"3":{"owner":42}}}})");
    EXPECT_EQ(box(), text("E_STR_OCCUPY_ACTION_FAILED"));
    EXPECT_EQ(mine()->getData().getOccupyInfo(2, 3), nullptr);
    CMessageBox::GetInst()->Hide();
    mine()->randomTakeGoldMine(2, 0);
    answer(R"({"code":9,"act":"occupy_rand","mod":"mine"})");
    EXPECT_EQ(box(), text("E_STR_OCCUPY_ACTION_FAILED"));
    CMessageBox::GetInst()->Hide();
    mine()->retreatGoldMine();
    EXPECT_EQ(sent()[0].args.toString(), "{}");
    answer(R"({"code":9,"act":"leave","mod":"mine"})");
    EXPECT_EQ(box(), text("E_STR_LEAVE_ACTION_FAILED"));
    CMessageBox::GetInst()->Hide();

    // A leave with "gold" 0 shows nothing; the record and the page come from the answer.
    occupying(2, 3);
    mine()->retreatGoldMine();
    answer(R"({"code":0,"act":"leave","mod":"mine","data":{"gold":0,"occupied":1,"cash_occ":0,)"
           R"("page":2,"mines":{"3":{"owner":-1}}}})");
    EXPECT_EQ(box(), "");
    EXPECT_FALSE(isNowOccupying());
    ASSERT_NE(mine()->getData().getOccupyInfo(2, 3), nullptr);
    EXPECT_TRUE(mine()->getData().getOccupyInfo(2, 3)->isEmpty());
}

TEST_F(GoldMan2Test, OccupyAnswerUpdatesTheRecordCashAndThePage) {
    mine()->takeGoldMine(2, 3, 1, 1);
    EXPECT_EQ(sent()[0].args.toString(), R"({"id":2,"pos":3,"cash":1,"occupy":1})");
    answer(R"({"code":0,"act":"occupy","mod":"mine","data":{"occupied":1,"cash_occ":1,)"
           R"("cash":-20,"occupying":{"id":2,"level":12,"pos":3},"page":2,)"
           R"("mines":{"3":{"owner":42,"level":12,"timer":1767000000,"output":0}}}})");
    EXPECT_EQ(cash(), 80);
    EXPECT_TRUE(isNowOccupying());
    EXPECT_EQ(PlayerCore::getGoldMineCashOccTime(), 1);
    EXPECT_EQ(mine()->getData().getOccupyInfo(2, 3)->owner, 42);
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(box(), "");

    // Taken ahead, and no page in the answer.
    mine()->randomTakeGoldMine(3, 0);
    answer(R"({"code":0,"act":"occupy_rand","mod":"mine","data":{"occupied":1,"already":1}})");
    EXPECT_EQ(box(), text("E_STR_OCCUPY_FAILDED_NO_PIT"));
}

TEST_F(GoldMan2Test, PlunderWithABattleLosesGoldAndShowsItsDetailsOnce) {
    CBattleData::getInst()->updateAwardView(R"([["user","gold",500]])");
    // The inside view on page 5 is on top.
    mine()->ShowGoldMasterPanel(5);
    answer(pageAnswer(5));
    ASSERT_NE(mine()->GetMasterPanel(), nullptr);
    mine()->takeGoldMine(5, 1, 0, 0);
    EXPECT_EQ(sent()[0].args.toString(), R"({"id":5,"pos":1,"cash":0,"occupy":0})");
    answer(R"({"code":0,"act":"occupy","mod":"mine","data":{"battle":{"atk_name":"Liu Bei",)"
           R"("atk_team":{"0":{"id":1}}},"gold":-40,"occupied":1,"page":5,)"
           R"("mines":{"1":{"owner":7,"level":20,"timer":1766990000,"output":10}}}})");
    EXPECT_EQ(global("calls[#calls]"), "playerBattleAPI 4 999");
    EXPECT_EQ(kv::JsonDocument::parse(global("battles[1]")).getString("atk_name"), "Liu Bei");
    EXPECT_TRUE(CBattleData::getInst()->GetAwards().empty());
    EXPECT_EQ(gold(), 9960);
    EXPECT_EQ(mine()->getDespoilResult(), -40);
    // Nothing covered the inside view: the details come at once, and only once.
    EXPECT_EQ(box(), FormatLocalText("E_STR_DESPOIL_FAILURE", 40));
    CMessageBox::GetInst()->Hide();
    mine()->GetMasterPanel()->OnShow();
    EXPECT_EQ(box(), "");

    // A battle that covers the view: the details wait until the view shows again.
    mine()->ShowHelpPanel();
    mine()->takeGoldMine(5, 1, 0, 0);
    answer(R"({"code":0,"act":"occupy","mod":"mine","data":{"battle":{"atk_team":{}},)"
           R"("gold":75,"page":5,"mines":{}}})");
    EXPECT_EQ(box(), "");
    EXPECT_TRUE(mine()->isDespoilReportPending());
    mine()->CloseHelpPanel();
    frames(30);
    EXPECT_EQ(box(), FormatLocalText("E_STR_DESPOIL_SUCCESS", 75));
    EXPECT_FALSE(mine()->isDespoilReportPending());
}

TEST_F(GoldMan2Test, GatesBeforeAnOccupationGoesOut) {
    mine()->getData().replacePage(
        1, kv::JsonDocument::parse(R"({"2":{"owner":-1},"3":{"owner":9,"timer":1766999000}})"));
    // Free occupations left: straight out.
    run("vipFree, vipCash = 3, 2");
    mine()->OccupyPit(1, 2);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].args.toString(), R"({"id":1,"pos":2,"cash":0,"occupy":1})");
    answer(R"({"code":0,"data":{"occupied":0,"page":1,"mines":{"2":{"owner":-1}}}})");

    // None free, purchases left, too little cash: the box, nothing sent.
    run("vipFree, vipCash = 0, 2");
    self->SetAttrData(E_SELF_ATTR_CASH, 19);
    mine()->OccupyPit(1, 2);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(box(), text("E_STR_SPEND_NO_CASH_FOR_CAPTURE"));
    CMessageBox::GetInst()->Hide();
    // Enough cash: asked first, sent on yes with cash 1.
    self->SetAttrData(E_SELF_ATTR_CASH, 20);
    mine()->OccupyPit(1, 2);
    EXPECT_EQ(box(), FormatLocalText("E_STR_SPEND_CASH_FOR_CAPTURE", 20));
    EXPECT_TRUE(sent().empty());
    closeBox(true);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].args.toString(), R"({"id":1,"pos":2,"cash":1,"occupy":1})");
    answer(R"({"code":0,"data":{"occupied":0,"page":1,"mines":{"2":{"owner":-1}}}})");
    // No purchases left either.
    run("vipFree, vipCash = 0, 0");
    mine()->RandomOccupy(2);
    EXPECT_EQ(box(), text("E_STR_OCCUPATION_TIMES_RUN_OUT"));
    CMessageBox::GetInst()->Hide();

    // Plunder: a pit under truce, then not enough gold for the cost.
    run("vipFree, vipCash = 3, 2");
    mine()->getData().replacePage(
        1, kv::JsonDocument::parse(R"({"3":{"owner":9,"timer":1766999000}})"));
    mine()->PlunderPit(1, 3, 100);
    EXPECT_TRUE(prompted("E_STR_THIS_GOLDMINE_IS_WARFREE"));
    EXPECT_TRUE(sent().empty());
    CUserdata::GetInst()->setServerTime(kNow + 1000);
    self->SetAttrData(E_SELF_ATTR_GOLD, 9);
    mine()->PlunderPit(1, 3, 100);
    EXPECT_EQ(box(), FormatLocalText("E_STR_YOU_HAVE_NOT_ENOUGH_GOLD_TO_DESPOIL", 10));
    EXPECT_TRUE(sent().empty());
    CMessageBox::GetInst()->Hide();

    // Holding a pit already.
    occupying(4, 1);
    mine()->RandomOccupy(2);
    EXPECT_EQ(box(), text("E_STR_HAS_OCCUPIED_GOLDMINE"));
    EXPECT_TRUE(sent().empty());
    CMessageBox::GetInst()->Hide();
    // Leaving asks first.
    mine()->AskRetreat();
    EXPECT_EQ(box(), text("E_STR_CHE_JUN"));
    closeBox(false);
    EXPECT_TRUE(sent().empty());
}

}  // namespace

namespace {

TEST_F(GoldMan2Test, ScriptsOpenTheMineAndAskForTheHarvest) {
    EXPECT_EQ(global("tostring(GoldMan2:GetInst():isHarvested())"), "false");
    occupying(3, 2);
    mine()->setHarvestTime(-1);
    EXPECT_EQ(global("tostring(GoldMan2:GetInst():isHarvested())"), "true");
    run("GoldMan2:GetInst():OpenSvPanel()");
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].args.toString(), R"({"id":3})");  // the page of the held pit
    answer(pageAnswer(3));
    EXPECT_NE(mine()->GetSvPanel(), nullptr);
}

}  // namespace
