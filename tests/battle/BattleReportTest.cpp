/*
 * Feeds short JSON texts to the battle report parser and compares the filled structs with expected
 * values, defaults and out-of-range input included. BattleTalkTest puts Lua functions in place of
 * the game's scripts, so a test sets the dialogue text and then sees which rounds were asked for
 * and where the lines landed. BattleEntryTest installs a recording loader and checks which reports
 * the entry functions hand on. The script host, the search paths and the loader are shared by the
 * whole process, so the fixtures set them up and clear them around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/battle/BattleEntry.h"
#include "Classes/battle/BattleReport.h"
#include "engine/files/FileSystem.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/LogCapture.h"
#include "engine/script/ScriptHost.h"

namespace {

// The parsed document ends with this function, so the returned report must own everything it
// holds. The default origin asks the scripts for no dialogue.
CBattleReport Parse(const std::string& text, int fromPlace = E_BATTLE_FROM_DEFAULT) {
    kv::JsonDocument doc = kv::JsonDocument::parse(text);
    CBattleReport report;
    report.FillData(doc, fromPlace, false);
    return report;
}

SSingleAtkInfo Turn(const std::string& text) {
    kv::JsonDocument doc = kv::JsonDocument::parse(text);
    SSingleAtkInfo info;
    CBattleReport::RetrieveSingleAtkInfo(doc, 0, info);
    return info;
}

std::vector<int> Values(const UnitStatus& s) {
    return std::vector<int>(s.values, s.values + UnitStatus::kCount);
}

TEST(BattleReportTest, TopLevelFieldsAndTheirDefaults) {
    CBattleReport r = Parse(R"({"over_rounds":1,"success":2,"guide":0,"battleId":3021,
        "atk_name":"Liu Bei","atk_headpic":"1004","atk_team_health":900,
        "def_headpic":"20051","def_name":"Yellow Turbans","def_team_health":"700",
        "boss_blood":50000,"def_total_blood":12000})");
    EXPECT_TRUE(r.over_rounds);
    EXPECT_TRUE(r.success);
    EXPECT_FALSE(r.guide);
    EXPECT_EQ(r.battleId, 3021);
    EXPECT_EQ(r.atk_name, "Liu Bei");
    EXPECT_EQ(r.atk_headpic, "1004");
    EXPECT_EQ(r.atk_team_health, 900);
    EXPECT_EQ(r.def_headpic, 20051);  // digits in a string are read here
    EXPECT_EQ(r.def_name, "Yellow Turbans");
    EXPECT_EQ(r.def_team_health, 0);  // but not for ordinary numbers
    EXPECT_EQ(r.boss_blood, 50000);
    EXPECT_EQ(r.def_total_blood, 12000);
    EXPECT_TRUE(r.rounds.empty());

    CBattleReport empty = Parse(R"({"success":true,"atk_name":7,"def_headpic":12})");
    EXPECT_FALSE(empty.success);  // only numbers count
    EXPECT_EQ(empty.atk_name, "");
    EXPECT_EQ(empty.def_headpic, 12);
}

TEST(BattleReportTest, TeamFieldsAndTheirCuts) {
    struct Case {
        const char* member;
        // Filled by position in the table below, so the nine numbers follow the field order of
        // SBattleTeam; reordering that struct would shift the expectations.
        SBattleTeam want;
    };
    // level and skill keep only their low eight bits: 300 - 256 = 44 and 260 - 256 = 4. A
    // total_blood that is absent or 0 takes the value of health, so 350, 120 and -4 appear twice.
    // Numbers written as strings read as 0, and a missing visible means 1.
    const Case cases[] = {
        {R"({"id":1004,"level":300,"soldier_level":3,"power":450,"total_blood":900,
             "health":800,"skill":260,"awake":2,"visible":0})",
         {1004, 44, 3, 450, 900, 800, 4, 2, 0}},
        {R"({"id":20001,"total_blood":0,"health":350})", {20001, 0, 0, 0, 350, 350, 0, 0, 1}},
        {R"({"id":20002,"health":120})", {20002, 0, 0, 0, 120, 120, 0, 0, 1}},
        {R"({"id":"20003","level":"5","health":-4,"visible":2})", {0, 0, 0, 0, -4, -4, 0, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        CBattleReport r = Parse(std::string(R"({"atk_team":{"4":)") + c.member + "}}");
        ASSERT_EQ(r.atk_team.size(), 1u);
        const SBattleTeam& got = r.atk_team.at(4);
        EXPECT_EQ(got.id, c.want.id);
        EXPECT_EQ(got.level, c.want.level);
        EXPECT_EQ(got.soldier_level, c.want.soldier_level);
        EXPECT_EQ(got.power, c.want.power);
        EXPECT_EQ(got.total_blood, c.want.total_blood);
        EXPECT_EQ(got.health, c.want.health);
        EXPECT_EQ(got.skill, c.want.skill);
        EXPECT_EQ(got.awake, c.want.awake);
        EXPECT_EQ(got.visible, c.want.visible);
    }
}

TEST(BattleReportTest, TeamSquaresOffTheGridAreSkippedWithALogLine) {
    kv::LogCapture log;
    CBattleReport r = Parse(R"({"def_team":{"0":{"id":1},"8":{"id":2},"9":{"id":3},
        "-1":{"id":4},"x":{"id":5},"":{"id":6},"4":7,"99999999999":{"id":8}}})");
    // Squares run from 0 to 8, so both ends are kept. The five log lines belong to "9", "-1", "x",
    // the empty name and the number too large for an int.
    ASSERT_EQ(r.def_team.size(), 2u);
    EXPECT_EQ(r.def_team.at(0).id, 1);
    EXPECT_EQ(r.def_team.at(8).id, 2);
    EXPECT_EQ(log.count("team square"), 5u);  // "4" is not an object: skipped silently
}

TEST(BattleReportTest, TalksInTheirNamedOrder) {
    SSingleAtkInfo t = Turn(R"({"talk":{
        "2":{"direction":2,"role_url":"b.png","role_name":"Guan Yu","content":"second"},
        "1":{"role_url":"a.png","role_name":"Liu Bei","content":"first"},
        "3":{"content":"third"}}})");
    // The name minus one is the index, so "2" lands in talks[1] although it comes first in the
    // text. Lines without a direction get 1.
    ASSERT_EQ(t.talks.size(), 3u);
    EXPECT_EQ(t.talks[0].content, "first");
    EXPECT_EQ(t.talks[0].direction, 1);
    EXPECT_EQ(t.talks[0].role_name, "Liu Bei");
    EXPECT_EQ(t.talks[1].content, "second");
    EXPECT_EQ(t.talks[1].direction, 2);
    EXPECT_EQ(t.talks[1].role_url, "b.png");
    EXPECT_EQ(t.talks[2].content, "third");
    for (const STalks& line : t.talks) EXPECT_EQ(line.shown, 0);

    kv::LogCapture log;
    SSingleAtkInfo odd = Turn(R"({"talk":{"1":{"content":"a"},"5":{"content":"b"},
        "0":{"content":"c"}}})");
    ASSERT_EQ(odd.talks.size(), 3u);  // room for three lines; only "1" names one of them
    EXPECT_EQ(odd.talks[0].content, "a");
    EXPECT_EQ(odd.talks[1].content, "");
    EXPECT_EQ(odd.talks[2].content, "");
    EXPECT_EQ(log.count("talk line"), 2u);
}

TEST(BattleReportTest, TurnFields) {
    struct Case {
        const char* turn;
        bool fromAttacker, isself;
        int atkPos, skill, bomb, atkSucc, defSucc, visible;
        std::vector<int> defPos;
    };
    // A missing atk counts as 0, the attacker's side. isself holds only for 1, so 2 gives false.
    // In the last def_pos, "x" reads as 0 and stays in the list, while 12 and -1 lie off the grid
    // and are dropped, leaving 2, 0, 5.
    const Case cases[] = {
        {R"({"atk":0,"atk_pos":3,"def_pos":[4,1,7],"isself":1,"skill":5,"bomb":1,
             "atk_succ":1,"def_succ":0,"visible":0})",
         true,
         true,
         3,
         5,
         1,
         1,
         0,
         0,
         {4, 1, 7}},
        {R"({"atk":1,"isself":2,"atk_pos":8})", false, false, 8, 0, 0, 0, 0, 1, {}},
        {R"({"def_pos":[2,"x",12,-1,5]})", true, false, 0, 0, 0, 0, 0, 1, {2, 0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn);
        SSingleAtkInfo t = Turn(c.turn);
        EXPECT_EQ(t.fromAttackerTeam, c.fromAttacker);
        EXPECT_EQ(t.isself, c.isself);
        EXPECT_EQ(t.atk_pos, c.atkPos);
        EXPECT_EQ(t.skill, c.skill);
        EXPECT_EQ(t.bomb, c.bomb);
        EXPECT_EQ(t.atk_succ, c.atkSucc);
        EXPECT_EQ(t.def_succ, c.defSucc);
        EXPECT_EQ(t.visible, c.visible);
        EXPECT_EQ(t.def_pos, c.defPos);
    }
}

TEST(BattleReportTest, AttackStatusVectors) {
    kv::LogCapture log;
    SSingleAtkInfo t = Turn(R"({
        "atk_status":{"0":[1],"1":[0,2,300,-40,420,3,-40,15],"2":[1,2,3,4,5,6,7,8,9,10],
                      "3":[],"4":"x","9":[1]},
        "def_status":{"0":[1],"5":[0,"x",10]}})");
    // The second slot defaults to -1 for attackers but to 0 for defenders, as the def_status check
    // for the same input [1] shows.
    EXPECT_EQ(Values(t.atk_status.at(0)), (std::vector<int>{1, -1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Values(t.atk_status.at(1)), (std::vector<int>{0, 2, 300, -40, 420, 3, -40, 15}));
    EXPECT_EQ(Values(t.atk_status.at(2)), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // An empty list and a value that is no list both still make an entry, filled with defaults;
    // the square off the grid makes none.
    EXPECT_EQ(Values(t.atk_status.at(3)), (std::vector<int>{0, -1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Values(t.atk_status.at(4)), (std::vector<int>{0, -1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(t.atk_status.count(9), 0u);
    EXPECT_TRUE(t.atk_status.at(0).Dies());
    EXPECT_EQ(Values(t.def_status.at(0)), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0}));
    // An element of the wrong type reads as its default.
    EXPECT_EQ(Values(t.def_status.at(5)), (std::vector<int>{0, 0, 10, 0, 0, 0, 0, 0}));
    EXPECT_EQ(log.count("atk_status square \"9\""), 1u);
}

TEST(BattleReportTest, RoundsByNameNotByOrder) {
    kv::LogCapture log;
    CBattleReport r = Parse(R"({"rounds":{
        "2":[{"atk_pos":2},{"atk_pos":3}],
        "1":[{"atk_pos":1},7,{"atk_pos":4}],
        "3":[]}})");
    ASSERT_EQ(r.rounds.size(), 3u);
    ASSERT_EQ(r.rounds[0].size(), 3u);
    EXPECT_EQ(r.rounds[0][0].atk_pos, 1);
    EXPECT_EQ(r.rounds[0][1].atk_pos, 0);  // not an object: a default turn
    // Differs from an object that merely lacks the field, where visible reads as 1.
    EXPECT_EQ(r.rounds[0][1].visible, 0);
    EXPECT_EQ(r.rounds[0][2].atk_pos, 4);
    ASSERT_EQ(r.rounds[1].size(), 2u);
    EXPECT_EQ(r.rounds[1][1].atk_pos, 3);
    EXPECT_TRUE(r.rounds[2].empty());
    EXPECT_EQ(r.TurnCount(), 5u);

    // Names outside 1..N leave their slot empty instead of indexing past the rounds.
    CBattleReport odd = Parse(R"({"rounds":{"1":[{}],"3":[{}],"0":[{}],"1 ":[{}],"1":[{},{}]}})");
    // Five members are counted, the repeated "1" included, so there are five slots. Slot 0 keeps
    // the single turn of the first "1", not the two of the second; with slot 2 that makes 2 turns.
    ASSERT_EQ(odd.rounds.size(), 5u);
    EXPECT_EQ(odd.rounds[0].size(), 1u);
    EXPECT_EQ(odd.rounds[2].size(), 1u);
    EXPECT_EQ(odd.TurnCount(), 2u);
    // The capture was opened before the first parse, so it covers both reports. The names that
    // fill no slot are "0", "1 " with its blank, and the second "1".
    EXPECT_EQ(log.count("Battle report: round"), 3u);
}

// The script side of the dialogue: functions that return the lines of a round and record
// what they were asked.
class BattleTalkTest : public ::testing::Test {
protected:
    // Marking the three modules in package.loaded makes a Lua require for them return at once
    // instead of looking for script files. The dialogue functions go through talkFor, which notes
    // its key in asked and returns the text stored in lines, or '' when there is none; battle 42,
    // round 1 becomes the key '42:1'.
    void SetUp() override {
        host().reset();
        ASSERT_TRUE(host().executeString(R"(
            package.loaded['ceremony/data/user_data'] = true
            package.loaded['ceremony/data/battle_data'] = true
            package.loaded['ceremony/data/battle_talk'] = true
            asked = {}
            lines = {}
            function talkFor(round)
                table.insert(asked, round)
                return lines[round] or ''
            end
            function getBattleTalkDuplicateData(id, round) return talkFor(id .. ':' .. round) end
            function getBattleTalkOneRideData(round) return talkFor('ride:' .. round) end
            function getBattleTalkProtectData(round) return talkFor('protect:' .. round) end
            function isDuplicateFirstKill() return firstKill end
            function isUserDataProtectFirstAPI() return protectFirst end
            function getUserDataOneRideAPI() return rideData end
        )"));
    }
    void TearDown() override { host().reset(); }
    static kv::ScriptHost& host() { return kv::ScriptHost::instance(); }
    // Joins the recorded keys inside Lua and fetches them through a global. The string is copied
    // before the pop, because Lua may free it afterwards.
    std::string asked() {
        host().executeString("askedText = table.concat(asked, ',')");
        lua_State* L = host().state();
        lua_getglobal(L, "askedText");
        std::string s = lua_tostring(L, -1);
        lua_pop(L, 1);
        return s;
    }
    // Reduces a round to labels: a dialogue turn gives the content of its first line, a fight turn
    // gives # and its atk_pos. One comparison then checks text and order together.
    static std::vector<std::string> Contents(const BattleRound& round) {
        std::vector<std::string> out;
        for (const SSingleAtkInfo& t : round)
            out.push_back(t.talks.empty() ? "#" + std::to_string(t.atk_pos) : t.talks[0].content);
        return out;
    }

    static constexpr const char* kTwoRounds =
        R"({"battleId":42,"rounds":{"1":[{"atk_pos":1},{"atk_pos":2}],"2":[{"atk_pos":3}]}})";
};

TEST_F(BattleTalkTest, FirstKillDialogueGoesBeforeItsRoundAndAfterTheLastOne) {
    // Round number 0 stands for the closing dialogue. These lines use the short names url and
    // name, where the talk lines inside a report use role_url and role_name.
    ASSERT_TRUE(host().executeString(R"(
        firstKill = 1
        lines['42:1'] = '[{"content":"A","url":"a.png","name":"Cao Cao"},' ..
                        '{"content":"B","direction":2}]'
        lines['42:0'] = '[{"content":"C"},{"content":"D"}]'
    )"));
    CBattleReport r = Parse(kTwoRounds, E_BATTLE_FROM_COPY_SCENE);
    ASSERT_EQ(r.rounds.size(), 2u);
    // Each dialogue line becomes a turn of its own with one talk: A and B come before #1, and C
    // and D follow #3 in the last round.
    EXPECT_EQ(Contents(r.rounds[0]), (std::vector<std::string>{"A", "B", "#1", "#2"}));
    EXPECT_EQ(Contents(r.rounds[1]), (std::vector<std::string>{"#3", "C", "D"}));
    const STalks& a = r.rounds[0][0].talks[0];
    EXPECT_EQ(a.role_url, "a.png");
    EXPECT_EQ(a.role_name, "Cao Cao");
    EXPECT_EQ(a.direction, 1);
    EXPECT_EQ(r.rounds[0][1].talks[0].direction, 2);
    EXPECT_EQ(r.rounds[0][0].talks.size(), 1u);
    EXPECT_EQ(asked(), "42:1,42:2,42:0");
}

TEST_F(BattleTalkTest, WhichOriginsAskForDialogue) {
    struct Case {
        int fromPlace;
        const char* state;
        const char* asked;
    };
    // Each origin looks at its own condition. firstKill = 0 must ask for nothing, even though Lua
    // itself treats 0 as true. The ride asks at progress 0, given as a number or as "0", but not
    // at 3 or when the text is not JSON.
    const Case cases[] = {
        {E_BATTLE_FROM_COPY_SCENE, "firstKill = 0", ""},
        {E_BATTLE_FROM_ONE_RIDE, "rideData = '{\"progress\":0}'", "ride:1,ride:2,ride:0"},
        {E_BATTLE_FROM_ONE_RIDE, "rideData = '{\"progress\":\"0\"}'", "ride:1,ride:2,ride:0"},
        {E_BATTLE_FROM_ONE_RIDE, "rideData = '{\"progress\":3}'", ""},
        {E_BATTLE_FROM_ONE_RIDE, "rideData = 'not json'", ""},
        {E_BATTLE_FROM_PROTECT, "protectFirst = 1", "protect:1,protect:2,protect:0"},
        {E_BATTLE_FROM_PROTECT, "protectFirst = 0", ""},
        {E_BATTLE_FROM_RANKING, "firstKill = 1 protectFirst = 1", ""},
        {E_BATTLE_FROM_DEFAULT, "firstKill = 1", ""},
    };
    kv::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fromPlace) + " " + c.state);
        // asked is emptied for each case, but the other globals stay from one case to the next, so
        // a case has to set the value it depends on.
        ASSERT_TRUE(host().executeString(std::string("asked = {} ") + c.state));
        CBattleReport r = Parse(kTwoRounds, c.fromPlace);
        EXPECT_EQ(asked(), c.asked);
        EXPECT_EQ(r.TurnCount(), 3u);
    }
}

TEST_F(BattleTalkTest, BadDialogueTextAddsNothing) {
    // An object instead of a list and JSON cut off in the middle are dropped whole; a list loses
    // only the elements that are not objects.
    ASSERT_TRUE(host().executeString(R"(
        firstKill = 1
        lines['42:1'] = '{"content":"not a list"}'
        lines['42:2'] = '[1, "two", {"content":"kept"}]'
        lines['42:0'] = '[{"content":'
    )"));
    kv::LogCapture log;
    CBattleReport r = Parse(kTwoRounds, E_BATTLE_FROM_COPY_SCENE);
    EXPECT_EQ(Contents(r.rounds[0]), (std::vector<std::string>{"#1", "#2"}));
    EXPECT_EQ(Contents(r.rounds[1]), (std::vector<std::string>{"kept", "#3"}));
}

TEST_F(BattleTalkTest, ClosingDialogueWithoutRoundsIsDropped) {
    // With battleId 7 the closing text is found under '7:0', but there is no last round to append
    // it to.
    ASSERT_TRUE(host().executeString(R"(firstKill = 1 lines['7:0'] = '[{"content":"E"}]')"));
    kv::LogCapture log;
    CBattleReport r = Parse(R"({"battleId":7,"rounds":{}})", E_BATTLE_FROM_COPY_SCENE);
    EXPECT_TRUE(r.rounds.empty());
    EXPECT_TRUE(log.contains("closing dialogue dropped"));
}

TEST_F(BattleTalkTest, ReplayShowsTheLinesAgain) {
    ASSERT_TRUE(host().executeString(R"(firstKill = 1 lines['42:1'] = '[{"content":"A"}]')"));
    CBattleReport r = Parse(kTwoRounds, E_BATTLE_FROM_COPY_SCENE);
    // The copy has to hold its own turns: resetting it must leave this 1 in r.
    r.rounds[0][0].talks[0].shown = 1;
    CBattleReport copy = r;
    copy.ResetTalks();
    EXPECT_EQ(copy.rounds[0][0].talks[0].shown, 0);
    EXPECT_EQ(r.rounds[0][0].talks[0].shown, 1);
}

// The entry functions and the seam to the battle field.
class BattleEntryTest : public ::testing::Test {
protected:
    // The search paths are saved before they are replaced. The loader receives JSON and not a
    // filled report, so it fills its own to count the turns. It captures this, so TearDown has to
    // remove it before the fixture is gone.
    void SetUp() override {
        saved_ = kv::FileSystem::instance().searchPaths();
        kv::FileSystem::instance().setSearchPaths({KV_FIXTURES});
        SetBattleFieldLoader(
            [this](const kv::JsonValue& report, int skippable, int fromPlace, bool unreal) {
                CBattleReport r;
                r.FillData(report, fromPlace, false);
                calls_.push_back({r.TurnCount(), skippable, fromPlace, unreal});
            });
    }
    void TearDown() override {
        SetBattleFieldLoader(nullptr);
        kv::FileSystem::instance().setSearchPaths(saved_);
    }
    struct Call {
        size_t turns;
        int skippable, fromPlace;
        bool unreal;
        bool operator==(const Call& o) const {
            return turns == o.turns && skippable == o.skippable && fromPlace == o.fromPlace &&
                   unreal == o.unreal;
        }
    };
    std::vector<Call> calls_;
    std::vector<std::string> saved_;
    kv::LogCapture log_;
};

TEST_F(BattleEntryTest, PlayableReportsReachTheField) {
    const std::string report =
        R"({"atk_team":{"0":{"id":1}},"rounds":{"1":[{"atk_pos":0},{"atk_pos":0}]}})";
    EXPECT_TRUE(LoadBattleForLuaPlay(report, 1, 4));
    EXPECT_TRUE(PlayBattleFromArchive("short_report.json", true));
    kv::JsonDocument doc = kv::JsonDocument::parse(report);
    EXPECT_TRUE(LoadBattleForPlay(&doc, 3, 0, false));
    ASSERT_EQ(calls_.size(), 3u);
    EXPECT_EQ(calls_[0], (Call{2, 1, 4, false}));
    // The archive function is given only a file name and the unreal flag; it supplies skippable 2
    // and origin 999 itself.
    EXPECT_EQ(calls_[1].skippable, 2);
    EXPECT_EQ(calls_[1].fromPlace, 999);
    EXPECT_TRUE(calls_[1].unreal);
    EXPECT_GT(calls_[1].turns, 0u);
    EXPECT_EQ(calls_[2], (Call{2, 3, 0, false}));
}

TEST_F(BattleEntryTest, MissingReportsOpenNoField) {
    // A report needs at least one usable team square. The fourth text has rounds but no team; in
    // the last one, atk_team is empty and def_team holds a square off the grid, a name that is no
    // number and a 5 that is no object.
    const char* cases[] = {
        "",
        "not json",
        "[1,2]",
        R"({"rounds":{"1":[{}]}})",
        R"({"atk_team":{},"def_team":{"9":{"id":1},"a":{"id":2},"1":5}})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(LoadBattleForLuaPlay(text, 0, 999));
    }
    EXPECT_FALSE(LoadBattleForPlay(nullptr, 0, 999, false));
    EXPECT_FALSE(PlayBattleFromArchive("no_such_report.json", false));
    EXPECT_TRUE(calls_.empty());
    EXPECT_TRUE(log_.contains("Battle report has no teams"));
    EXPECT_TRUE(log_.contains("Battle archive \"no_such_report.json\" cannot be read"));
}

TEST_F(BattleEntryTest, WithoutAFieldThePlayableReportIsLogged) {
    SetBattleFieldLoader(nullptr);
    // The result is true although nothing can show the battle: it means playable, not played. The
    // log counts rounds and not turns, so the empty round "1" makes it 1.
    EXPECT_TRUE(LoadBattleForLuaPlay(R"({"def_team":{"8":{"id":3}},"rounds":{"1":[]}})", 0, 7));
    EXPECT_TRUE(log_.contains("battle field: not available yet (report of 1 rounds from place 7)"));
}

}  // namespace
