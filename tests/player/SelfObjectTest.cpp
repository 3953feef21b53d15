// The player's own object: its JSON blocks, attributes, level and experience.
#include <gtest/gtest.h>

#include "Classes/app/base/CLog.h"
#include "tests/player/PlayerFixture.h"
#include "tests/support/TempDir.h"

namespace {

using Calls = std::vector<std::string>;

// Checks how the player's own object turns server JSON into blocks and how its getters and setters
// work on them. The registry creates the object for each test, and the fixture keeps a plain
// pointer that it never deletes. Most tests fill a block with an Init method first, because the
// accessors have nothing to work on before that. A derived fixture adds a filled status and a
// private log directory, and the last tests combine the status with the level table, the line-up
// and Lua values.
class SelfObjectTest : public playertest::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        self_ = static_cast<CVXSelfObject*>(registry()->CreateVXObject(0, OBJECT_TYPE_SELF));
        ASSERT_NE(self_, nullptr);
    }
    CVXSelfObject* self_ = nullptr;
};

// No Init method has run yet, so numbers read 0 and texts read empty. The setters must not create
// a block either: gold is set to 5 and then raised by 5, yet still reads 0.
TEST_F(SelfObjectTest, BlocksReadZeroUntilFilledAndSettersWaitForThem) {
    EXPECT_EQ(self_->GetPlayerInfo(), nullptr);
    EXPECT_EQ(self_->GetAttrData(E_SELF_ATTR_GOLD), 0);
    EXPECT_EQ(self_->GetPlayerName(), "");
    EXPECT_EQ(self_->GetEquipMaxSize(), 0);
    self_->SetAttrData(E_SELF_ATTR_GOLD, 5);
    self_->SetEquipMaxSize(80);
    self_->Add(E_SELF_ATTR_GOLD, 5);
    self_->SetPlayerLevel(9);
    EXPECT_EQ(self_->GetAttrData(E_SELF_ATTR_GOLD), 0);
    EXPECT_EQ(self_->GetEquipMaxSize(), 0);
    EXPECT_EQ(self_->GetPlayerLevel(), 0);
    EXPECT_EQ(self_->getRoleTrainJson(), "");
    // An invalid view or a value that is not an object fills nothing.
    self_->InitStatus(kv::JsonValue());
    self_->InitStatus(json("[1, 2]"));
    EXPECT_EQ(self_->GetPlayerStatus(), nullptr);
}

// Two reading rules meet in one block. A strict member becomes -1 when its value is text, null or
// missing; a lenient one also parses text and falls back to 0. Switching a member from one reader
// to the other therefore changes its default too.
TEST_F(SelfObjectTest, StatusWithStrictAndLenientMembers) {
    self_->InitStatus(json(R"({"xp": 10, "gold": "300", "cash": 7.9, "level": 3, "vip": 2,
        "food": 40, "honor": 50, "soul": null, "fight_force": 99, "star": 4,
        "card_score": "42", "smelt_value": "x7"})"));
    const SPlayerStatus& s = *self_->GetPlayerStatus();
    EXPECT_EQ(s.xp, 10);
    EXPECT_EQ(s.gold, -1);  // text is not a number for a strict member
    EXPECT_EQ(s.cash, 7);   // numbers are truncated
    EXPECT_EQ(s.level, 3);
    EXPECT_EQ(s.vip, 2);
    EXPECT_EQ(s.soul, -1);
    EXPECT_EQ(s.coin, -1);  // missing
    EXPECT_EQ(s.fightForce, 99);
    EXPECT_EQ(s.star, 4);
    EXPECT_EQ(s.cardScore, 42);  // lenient: numeric text
    EXPECT_EQ(s.smeltValue, 0);  // lenient: no leading digits
    // An empty object still counts as a fill and overwrites the earlier values: the card score
    // drops from 42 to 0, cash from 7 to -1.
    self_->InitStatus(json("{}"));
    EXPECT_EQ(self_->GetStarLeft(), 0);
    EXPECT_EQ(self_->getCardScore(), 0);
    EXPECT_EQ(self_->GetAttrData(E_SELF_ATTR_CASH), -1);
}

TEST_F(SelfObjectTest, InfoMarkTavernAndBag) {
    self_->InitInfo(json(R"({"un": "Liu Bei", "headpic": "head_3.png", "create": 1700000000})"));
    EXPECT_EQ(self_->GetPlayerName(), "Liu Bei");
    EXPECT_EQ(self_->GetPlayerHeadPic(), "head_3.png");
    EXPECT_EQ(self_->GetPlayCreateTime(), 1700000000);

    self_->InitMark(json(R"({"tutorial": 12, "logins": 3, "first_login": "1", "bits": 5})"));
    EXPECT_EQ(takeCalls(), (Calls{"load player_guide_data", "setPlayerGuideStepIDAPI 12"}));
    EXPECT_EQ(self_->GetGuideStepID(), 12);
    EXPECT_EQ(self_->getOpenFunStep(), -1);  // missing "tutorial_open"
    EXPECT_EQ(self_->GetFirstLogin(), 1);
    EXPECT_EQ(self_->GetPlayerMark()->logins, 3);
    self_->setOpenFunStep(2);
    self_->setOpenFunStep(1);  // keeps the larger
    EXPECT_EQ(self_->getOpenFunStep(), 2);
    self_->SetGuideStepID(13);
    EXPECT_EQ(self_->GetGuideStepID(), 13);

    self_->InitTavern(json(R"({"cash_count": 1, "cash_free": 2, "cash_round": 3,
                               "comm_count": 4, "comm_free": 5, "first_comm": 6})"));
    EXPECT_EQ(self_->GetTavernCashCount(), 1);
    EXPECT_EQ(self_->GetTavernCashFree(), 2);
    EXPECT_EQ(self_->GetTavernCashRound(), 3);
    EXPECT_EQ(self_->GetTavernCommonCount(), 4);
    EXPECT_EQ(self_->GetTavernCommonFree(), 5);
    EXPECT_EQ(self_->GetTavernFirstFree(), 6);
    self_->SetTavernFirstFree(0);
    EXPECT_EQ(self_->GetTavernFirstFree(), 0);

    // A bag block without members has a size of 50, unlike the 0 that GetEquipMaxSize returns
    // while there is no bag block.
    self_->InitBagStatus(json("{}"));
    EXPECT_EQ(self_->GetEquipMaxSize(), 50);
    EXPECT_EQ(self_->GetEquipExpand(), 0);
    self_->InitBagStatus(json(R"({"size": 70, "expand": 2})"));
    EXPECT_EQ(self_->GetEquipMaxSize(), 70);
    EXPECT_EQ(self_->GetEquipExpand(), 2);
}

TEST_F(SelfObjectTest, GoldMineOccupationAndLeaveValues) {
    self_->InitGoldmine(json(R"({"occupied": true, "cash": 3, "occupying": 0, "leave": 0})"));
    // This reference stays in use across the two later InitGoldmine calls, so they must refill the
    // same block in place. A replaced block would also lose the values that the third call is
    // expected to keep.
    const SGoldmineData& m = *self_->GetGoldmineSomeData();
    EXPECT_EQ(m.occupied, -1);  // a boolean leaves the new block's value
    EXPECT_EQ(m.cashOccTime, 0);
    EXPECT_EQ(m.cash, 3);
    EXPECT_EQ(m.occupyingLevel, -1);
    EXPECT_EQ(m.occupyingId, -1);
    EXPECT_EQ(m.occupyingPos, -1);
    EXPECT_EQ(m.leaveGold, -1);
    EXPECT_EQ(m.countDay, -1);

    self_->InitGoldmine(json(R"({"occupied": 2, "cash_occ": "1700", "occupying":
        {"level": 3, "id": 9}, "leave": {"gold": 5, "enemy": 6, "time": 7}, "count_day": 1})"));
    EXPECT_EQ(m.occupied, 2);
    EXPECT_EQ(m.cashOccTime, 1700);
    // The 3 from the first fill is gone: a missing strict member goes back to -1, whereas a
    // missing cash_occ keeps its old value.
    EXPECT_EQ(m.cash, -1);
    EXPECT_EQ(m.occupyingLevel, 3);
    EXPECT_EQ(m.occupyingId, 9);
    EXPECT_EQ(m.occupyingPos, -1);  // no "pos"
    EXPECT_EQ(m.leaveGold, 5);
    EXPECT_EQ(m.leaveEnemy, 6);
    EXPECT_EQ(m.leaveTime, 7);
    EXPECT_EQ(m.countDay, 1);

    self_->InitGoldmine(json(R"({"occupied": false, "occupying": {"pos": "4"}})"));
    EXPECT_EQ(m.occupied, 2);        // boolean again: unchanged
    EXPECT_EQ(m.cashOccTime, 1700);  // only read when present
    EXPECT_EQ(m.occupyingPos, 4);    // lenient
    self_->setCashOccTime(5);
    self_->ClearGoldmineOccupyInfo();
    EXPECT_EQ(m.cashOccTime, 5);
    EXPECT_EQ(m.occupyingLevel, -1);
    EXPECT_EQ(m.occupyingPos, -1);
}

// Slot names are read as numbers and must fit the array before anything is stored. In the pay list
// "1" and "9" are kept, while "10", "0" and "x" are dropped; for VIP purchases 30 is the highest
// slot kept.
TEST_F(SelfObjectTest, ActivitySlotsTakeOnlyNamesInRange) {
    self_->InitActivity(json(R"({"online_timer": 1, "level_pack": 2, "system_reward": 3,
        "yellow_first": 4, "seven_days": 5, "first_pay": 6, "paid": 600, "vip_reward": 8,
        "pay_list": {"1": 3, "9": 4, "10": 5, "0": 6, "x": 7},
        "vip_buy": {"30": 1, "31": 1, "1": 1},
        "vip_got_times": {"2": 5},
        "month_card": {"got_day": 20240101, "left_days": 12}})"));
    const SActivity& a = *self_->getActivity();
    EXPECT_EQ(a.onlineTimer, 1);
    EXPECT_EQ(a.sevenDays, 5);
    EXPECT_EQ(a.firstPay, 6);
    EXPECT_EQ(a.vipReward, 8);
    EXPECT_EQ(a.paid, 600);
    // Slot n sits at index n, and index 0 stays 0 even though the JSON names a "0". The ten
    // entries must grow together with kPaySlots, or the loop reads past their end.
    const int pay[] = {0, 3, 0, 0, 0, 0, 0, 0, 0, 4};
    for (int n = 0; n <= SActivity::kPaySlots; ++n) EXPECT_EQ(a.payList[n], pay[n]) << n;
    EXPECT_EQ(a.vipBuy[30], 1);
    EXPECT_EQ(a.vipBuy[1], 1);
    EXPECT_EQ(a.vipBuy[0], 0);
    EXPECT_EQ(a.vipGotTimes[2], 5);
    EXPECT_EQ(a.monthCardGotDay, 20240101);
    EXPECT_EQ(a.monthCardLeftDays, 12);

    // A purchase answer updates the lists; untouched slots keep their values.
    self_->updateActivityList(json(R"({"pay_list": {"2": 1}, "paid": 660})"));
    EXPECT_EQ(a.payList[1], 3);
    EXPECT_EQ(a.payList[2], 1);
    EXPECT_EQ(a.paid, 660);
    EXPECT_EQ(a.onlineTimer, 1);
}

// Days are stored under the low byte of their name, so in the login block 300 becomes 300 - 256 =
// 44. Names that differ by 256 share one entry.
TEST_F(SelfObjectTest, SignAndLoginDaysAndTheirLogLines) {
    self_->InitSign(json(R"({"first": 1, "records": 5, "count": 2, "current": "3",
                             "got": {"257": 9, "2": 4}})"));
    const SSignData& sign = *self_->GetSign();
    EXPECT_EQ(sign.records, 5);
    EXPECT_EQ(sign.current, 3);
    EXPECT_EQ(sign.got, (std::map<int, int>{{1, 9}, {2, 4}}));  // 257 & 0xFF = 1
    EXPECT_TRUE(log_.contains("Response: {\"first\":1"));

    self_->InitLogin(json(R"({"count": 4, "got": {"1": 1, "300": 2}})"));
    EXPECT_EQ(self_->GetLoginData()->count, 4);
    EXPECT_EQ(self_->GetLoginData()->got, (std::map<int, int>{{1, 1}, {44, 2}}));
    EXPECT_TRUE(log_.contains("login related: {\"count\":4"));
}

TEST_F(SelfObjectTest, TrainingSlotsAsJson) {
    // The field names differ by direction: "timer" comes in, "time" goes out. Slots are printed in
    // rising order although 2 is given first, and a slot without a timer gets 0.
    self_->InitRoleTrain(json(R"({"2": {"timer": 100, "level": 3}, "1": {"level": 2}})"));
    EXPECT_EQ(self_->getRoleTrainJson(),
              R"({"1":{"time":0,"level":2},"2":{"time":100,"level":3}})");
    self_->setRoleTrainData(2, "time", 50);
    self_->setRoleTrainData(1, "level", 4);
    self_->setRoleTrainData(3, "level", 1);  // no such slot
    self_->setRoleTrainData(1, "timer", 9);  // not a field name
    EXPECT_EQ(self_->getRoleTrainJson(), R"({"1":{"time":0,"level":4},"2":{"time":50,"level":3}})");
    self_->InitRoleTrain(json("{}"));  // replaces the whole map
    EXPECT_EQ(self_->getRoleTrainJson(), "{}");
}

// Gives each attribute a different value, so a mixed-up member shows, and points the writable
// directory at a private one, so Log.txt holds only what the test caused. That directory and CLog
// are shared by the whole process, which is why both are put back after each test.
class SelfAttributeTest : public SelfObjectTest {
protected:
    void SetUp() override {
        SelfObjectTest::SetUp();
        savedWritable_ = kv::FileSystem::instance().writableDir();
        kv::FileSystem::instance().setWritableDir(dir_.path());
        CLog::GetInstance()->Clear();
        CLog::GetInstance()->SetWriteFlag(false);
        self_->InitStatus(json(R"({"gold": 300, "honor": 20, "cash": 50, "food": 8, "soul": 6,
                                   "coin": 7, "card_score": 3, "smelt_value": 4})"));
    }
    // The log is reset while the temporary directory is still the writable one; then the old path
    // returns, and the base fixture goes last.
    void TearDown() override {
        CLog::GetInstance()->Clear();
        CLog::GetInstance()->SetWriteFlag(false);
        kv::FileSystem::instance().setWritableDir(savedWritable_);
        SelfObjectTest::TearDown();
    }
    // The marker for an unreadable file lets a test tell a log that was never written from one
    // that is empty.
    std::string logFile() const {
        auto bytes = kv::FileSystem::readFile(dir_.file("Log.txt"));
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
    }
    kvtest::TempDir dir_;
    std::string savedWritable_;
};

TEST_F(SelfAttributeTest, AttributesByNumber) {
    // The index is the attribute number, from gold at 0 to the smelt value at 7. A change to the
    // enum's order or size needs the same change here.
    const int values[] = {300, 20, 50, 8, 6, 7, 3, 4};
    for (int attr = 0; attr < E_SELF_ATTR_COUNT; ++attr) {
        EXPECT_EQ(self_->GetAttrData(attr), values[attr]) << attr;
    }
    EXPECT_EQ(self_->GetAttrData(8), -1);
    EXPECT_EQ(self_->GetAttrData(-1), -1);
    self_->SetAttrData(E_SELF_ATTR_CARD_SCORE, 9);
    EXPECT_EQ(self_->getCardScore(), 9);
    EXPECT_EQ(self_->GetRongLianValue(), 4);  // the smelt value stays
    self_->SetAttrData(8, 1);
    self_->Add(E_SELF_ATTR_COIN, 5);
    EXPECT_EQ(self_->GetAttrData(E_SELF_ATTR_COIN), 12);
    self_->Add(E_SELF_ATTR_HONOR);  // one by default
    EXPECT_EQ(self_->GetAttrData(E_SELF_ATTR_HONOR), 21);
}

// 300 - 500 would be -200, so Add stores 0 and writes two log entries: its own signature, then the
// attribute number with the requested count. Rewording either one breaks this test.
TEST_F(SelfAttributeTest, UnderflowStoresZeroAndWritesTheLogFile) {
    self_->Add(E_SELF_ATTR_GOLD, -500);
    EXPECT_EQ(self_->GetAttrData(E_SELF_ATTR_GOLD), 0);
    const std::string text = logFile();
    const std::string first = "void CVXSelfObject::Add(E_SELF_ATTR attr, int count /* = 1 */)\n";
    const std::string second = "attrId: [0], count: [-500]\n";
    ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
    EXPECT_EQ(text.rfind("error: [", 0), 0u) << text;
    EXPECT_NE(text.find("] " + first + "error: ["), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - second.size()), second);

    self_->Add(E_SELF_ATTR_GOLD, -0);  // no underflow: nothing more is written
    // 8 - 8 lands exactly on 0, which is no underflow, so the line count stays at 2.
    self_->Add(E_SELF_ATTR_FOOD, -8);
    const std::string after = logFile();
    EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 2);
}

// The covered attributes are gold, honor, cash and food, numbers 0 to 3. Soul is number 4, so
// taking even 1 of its 6 is refused. Spending the full 50 cash works, while 51 is refused without
// a partial deduction.
TEST_F(SelfAttributeTest, EnoughAndDecOnlyForTheFirstFour) {
    EXPECT_TRUE(self_->IsEnough(E_SELF_ATTR_GOLD, 300));
    EXPECT_FALSE(self_->IsEnough(E_SELF_ATTR_GOLD, 301));
    EXPECT_TRUE(self_->IsEnough(E_SELF_ATTR_FOOD, 8));
    EXPECT_FALSE(self_->IsEnough(E_SELF_ATTR_SOUL, 1));
    EXPECT_FALSE(self_->Dec(E_SELF_ATTR_SOUL, 1));
    EXPECT_EQ(self_->GetAttrData(E_SELF_ATTR_SOUL), 6);
    EXPECT_FALSE(self_->Dec(E_SELF_ATTR_CASH, 51));
    EXPECT_EQ(self_->GetAttrData(E_SELF_ATTR_CASH), 50);
    EXPECT_TRUE(self_->Dec(E_SELF_ATTR_CASH, 50));
    EXPECT_EQ(self_->GetAttrData(E_SELF_ATTR_CASH), 0);
    EXPECT_EQ(logFile(), "<none>");  // refusing is not an underflow
}

// level.dat: 1 -> 100, 2 -> 300, 3 -> 600, 4 -> 1000 (the last row).
TEST_F(SelfObjectTest, LevelAndExperienceAtTheThresholds) {
    // The xp of a status is the total over all levels. Progress within a level is that total minus
    // the previous row, and a level's length is the difference of two rows: at level 3 with 450
    // they are 450 - 300 = 150 and 600 - 300 = 300. Above the table both the end and the length
    // are -1, but progress still counts from the last row: 1200 - 1000 = 200.
    struct Case {
        int level, xp;
        int levelExp, prevExp, inLevel, levelUp;
    };
    const Case cases[] = {
        {1, 0, 100, 0, 0, 100},        // no row below level 1
        {2, 300, 300, 100, 200, 200},  // exactly at the end of level 2
        {3, 450, 600, 300, 150, 300}, {4, 1000, 1000, 600, 400, 400},
        {5, 1200, -1, 1000, 200, -1},  // no row for level 5
    };
    for (const Case& c : cases) {
        self_->InitStatus(json(
            ("{\"level\": " + std::to_string(c.level) + ", \"xp\": " + std::to_string(c.xp) + "}")
                .c_str()));
        EXPECT_EQ(self_->GetPlayerLevelExp(), c.levelExp) << c.level;
        EXPECT_EQ(self_->GetPlayerPrevLevelExp(), c.prevExp) << c.level;
        EXPECT_EQ(self_->GetPlayerExp(), c.inLevel) << c.level;
        EXPECT_EQ(self_->GetPlayerLevelUpExp(), c.levelUp) << c.level;
    }
    EXPECT_EQ(self_->GetMaxLevel(), 4);
    EXPECT_EQ(self_->GetMaxLevelExp(), 1000);
    EXPECT_EQ(self_->GetMaxLevelUpExp(), 400);
    EXPECT_EQ(self_->AddPlayerExp(30), 1230);
    self_->SetPlayerExp(7);
    EXPECT_EQ(self_->GetPlaySumExp(), 7);
}

TEST_F(SelfObjectTest, MaximumLevelFlagAndLevelChanges) {
    int refreshes = 0;
    PlayerHooks::instance().refreshPlatformPlayerInfo = [&] { ++refreshes; };
    self_->InitStatus(json(R"({"level": 7, "xp": 998})"));
    self_->SetPlayerLevel(5);  // never lower without the flag
    EXPECT_EQ(self_->GetPlayerLevel(), 7);
    EXPECT_EQ(refreshes, 0);
    self_->SetPlayerLevel(8);
    EXPECT_EQ(self_->GetPlayerLevel(), 8);
    EXPECT_EQ(refreshes, 1);

    // The arguments are a level and the experience to be gained. The level checked is the
    // argument, not the stored 8, while the gain is added to the stored 998. At level 3 even 1000
    // more therefore sets nothing.
    self_->SetIsReachMaxLevelAndFullExp(3, 1000);  // not the maximum level
    self_->SetIsReachMaxLevelAndFullExp(4, 0);     // 998 < 1000 - 1
    EXPECT_FALSE(self_->IsReachMaxLevelAndFullExp());
    self_->SetIsReachMaxLevelAndFullExp(4, 1);  // 999 reaches 1000 - 1
    EXPECT_TRUE(self_->IsReachMaxLevelAndFullExp());
    self_->SetPlayerLevel(5);  // the flag lets the level go down
    EXPECT_EQ(self_->GetPlayerLevel(), 5);
    EXPECT_EQ(refreshes, 2);

    self_->InitStatus(json(R"({"level": 1, "xp": 0})"));
    EXPECT_TRUE(self_->IsReachMaxLevelAndFullExp());  // never cleared
}

TEST_F(SelfObjectTest, MaximumLevelFlagAboveTheTable) {
    self_->InitStatus(json(R"({"level": 1, "xp": 0})"));
    self_->SetIsReachMaxLevelAndFullExp(5, 0);
    EXPECT_TRUE(self_->IsReachMaxLevelAndFullExp());
}

TEST_F(SelfObjectTest, FightForceOfTheLineUpAndItsStrongestHero) {
    addHero(101, R"({"id": 101})");
    addHero(102, R"({"id": 102})");
    addHero(103, R"({"id": 103})");
    EXPECT_EQ(self_->GetBattleRoleIco(), "");  // nobody in the line-up
    CUserdata::GetInst()->SetTeam({102, 101});
    EXPECT_EQ(self_->GetBattleRoleIco(), "");  // no positive fight force
    run("fightForce = {[101] = 300, [102] = 450.7, [103] = 999}");
    // Hero 103 is not in the team, so its 999 does not count: 300 + 450.7 is cut to 750.
    // GetFightForce also moves the former total to GetLastFightForce, so the order of these calls
    // matters.
    EXPECT_EQ(self_->GetFightForce(), 750);
    EXPECT_EQ(self_->GetCurrentFightForce(), 750);
    EXPECT_EQ(self_->GetLastFightForce(), 0);
    run("fightForce[101] = 500");
    EXPECT_EQ(self_->GetFightForce(), 950);
    EXPECT_EQ(self_->GetLastFightForce(), 750);
    EXPECT_EQ(self_->GetBattleRoleIco(), "uires/ui_3rd/icon/hero01_icon.png");
    // SetTeam named 102 first, but 101 leads the sorted list, and an equal 500 does not displace
    // it.
    run("fightForce[102] = 500");  // a tie keeps the first in the sorted list
    EXPECT_EQ(self_->GetBattleRoleIco(), "uires/ui_3rd/icon/hero01_icon.png");
}

TEST_F(SelfObjectTest, UserIdComesFromTheUserData) {
    CUserdata::GetInst()->SetUserID(4711);
    EXPECT_EQ(self_->GetUserID(), 4711);
}

}  // namespace
