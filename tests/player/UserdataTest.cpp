// The user data store: line-up and helpers, the server map, the JSON texts, processors.
#include <gtest/gtest.h>

#include "tests/player/ItemFixture.h"

namespace {

using Calls = std::vector<std::string>;

// Checks how the CUserdata singleton takes in server data, through single setters and through
// ParseJsonUserData, and what it gives back as values and JSON texts. The fixture wraps sections
// in the "data" object that ParseJsonUserData reads, and turns Lua functions into processor
// handlers. Script calls collect in the Lua table `calls`; takeCalls() hands them over and empties
// the list, so each check sees what happened since the one before.
class UserdataTest : public itemtest::ItemTest {
protected:
    static CUserdata* ud() { return CUserdata::GetInst(); }
    static kv::JsonDocument data(const std::string& sections) {
        return kv::JsonDocument::parse("{\"data\":" + sections + "}");
    }
    // A script function kept as a handler; it appends "<tag> <its argument>" to `calls`.
    int handler(const std::string& tag) {
        // The global __h is just a hand-over slot that the next call overwrites; the registered
        // handler keeps its own function. The pop balances lua_getglobal.
        run("__h = function(json) calls[#calls + 1] = '" + tag + " ' .. json end");
        lua_State* L = host().state();
        lua_getglobal(L, "__h");
        int h = host().handlers().registerHandler(L, -1);
        lua_pop(L, 1);
        return h;
    }
};

TEST_F(UserdataTest, LineUpInMemberNameOrderAndAnnounced) {
    ud()->SetTeamFromJson(json(R"({"1":30,"0":12})"));
    EXPECT_EQ(ud()->GetTeam(), (std::vector<int>{12, 30}));
    EXPECT_EQ(takeCalls(), (Calls{"load player_guide_data", "teammemberChangedAPI"}));
    // Positions are numbers: "10" follows "9"; names that are no numbers come last.
    ud()->SetTeamFromJson(json(R"({"10":5,"x":9,"9":4,"2":3,"02":8})"));
    // "2" and "02" are both position 2, and both members stay: 3 and 8, then 4 from "9", 5 from
    // "10" and 9 from "x".
    EXPECT_EQ(ud()->GetTeam(), (std::vector<int>{3, 8, 4, 5, 9}));
    // Writing the line-up numbers it afresh from 0 without gaps, so the positions 2, 2, 9, 10 and
    // "x" come back as 0 to 4.
    EXPECT_EQ(ud()->GetTeamJson(), R"({"0":3,"1":8,"2":4,"3":5,"4":9})");
    EXPECT_TRUE(ud()->IsInTeam(4));
    EXPECT_FALSE(ud()->IsInTeam(7));
    ud()->SetTeamFromJson(json("{}"));
    EXPECT_EQ(ud()->GetTeamJson(), "{}");
}

TEST_F(UserdataTest, HelperTeamKeepsTheFirstOfAPosition) {
    ud()->SetHelperTeamFromJson(json(R"({"2":5,"1":7,"01":9})"));
    // "01" is position 1 again, which 7 already holds, so 9 is dropped. The line-up differs here:
    // it keeps both members of a shared position.
    EXPECT_EQ(ud()->GetHelperTeam(), (std::map<int, int>{{1, 7}, {2, 5}}));
    EXPECT_EQ(ud()->GetHelperTeamJson(), R"({"1":7,"2":5})");
    EXPECT_TRUE(ud()->IsHelper(5));
    EXPECT_FALSE(ud()->IsHelper(9));
    EXPECT_TRUE(takeCalls().empty());  // helpers are not announced
}

TEST_F(UserdataTest, ServerMapKeepsTheFirstRecordOfAnId) {
    ud()->InitServerMap(3, "Jing", "http://jing.test/gw", 30, 1);
    ud()->InitServerMap(3, "Later", "http://later.test/gw", 31, 2);
    ud()->InitServerMap(1, "Yi", "http://yi.test/gw", 10, 0);
    // The first argument of InitServerMap is the map's key and the fourth is the serverID.
    // GetServerMap() is looked up by the key (3), while FindServer and the JSON text go by the
    // serverID (30).
    ASSERT_EQ(ud()->GetServerMap().size(), 2u);
    const serverMapStruct& jing = ud()->GetServerMap().at(3);
    EXPECT_EQ(jing.serverName, "Jing");
    EXPECT_EQ(jing.serverUrl, "http://jing.test/gw");
    EXPECT_EQ(jing.serverID, 30);
    EXPECT_EQ(jing.status, 1);
    EXPECT_EQ(ud()->FindServer(10)->serverName, "Yi");
    // 31 came with the refused second record for key 3, so nothing of that record is left.
    EXPECT_EQ(ud()->FindServer(31), nullptr);
    EXPECT_EQ(
        ud()->GetServerMapJson(),
        R"({"10":{"serverName":"Yi","serverUrl":"http://yi.test/gw","serverID":10,"status":0},)"
        R"("30":{"serverName":"Jing","serverUrl":"http://jing.test/gw","serverID":30,"status":1}})");
}

TEST_F(UserdataTest, JsonTextsAreReadLikeTheirSections) {
    // The sign-in and login setters also fill this object, so it exists before they run.
    auto* self = static_cast<CVXSelfObject*>(registry()->CreateVXObject(0, OBJECT_TYPE_SELF));
    EXPECT_EQ(ud()->getMarkJsonData(), "");  // no mark block yet
    ud()->setSignInJsonData(R"({ "count" : 2, "current": "4", "got": {"1": 1} })");
    // The text is written anew from the parsed JSON: blanks go, while "4" stays a string. The
    // object's field gets the number 4.
    EXPECT_EQ(ud()->getSignInJsonData(), R"({"count":2,"current":"4","got":{"1":1}})");
    EXPECT_EQ(self->GetSign()->count, 2);
    EXPECT_EQ(self->GetSign()->current, 4);
    ud()->setSignInJsonData("{not json");  // refused: everything stays
    EXPECT_EQ(ud()->getSignInJsonData(), R"({"count":2,"current":"4","got":{"1":1}})");

    ud()->setLoginJsonData(R"({"count": 3})");
    EXPECT_EQ(ud()->getLoginJsonData(), R"({"count":3})");
    EXPECT_EQ(self->GetLoginData()->count, 3);

    ud()->setMarkJsonData(R"({"tutorial": 7, "first_login": "1"})");
    // The mark text is built from the stored fields, not from the given JSON. Members that were
    // not sent appear with their defaults (-1 for tutorial_open, otherwise 0), and the string "1"
    // comes back as a number.
    EXPECT_EQ(ud()->getMarkJsonData(),
              R"({"tutorial":7,"tutorial_open":-1,"day":0,"logins":0,"bits":0,"daily_task":0,)"
              R"("food":0,"npc_output":0,"yellow":0,"login_days":0,"first_login":1})");
    // The list covers everything since the test began, so the sign-in and login setters made no
    // script calls; the mark setter passes its tutorial step on.
    EXPECT_EQ(takeCalls(), (Calls{"load player_guide_data", "setPlayerGuideStepIDAPI 7"}));

    ud()->setSystemRewardJsonData(R"([1, 2])");
    EXPECT_EQ(ud()->getSystemRewardJsonData(), "[1,2]");
    // This text is stored unparsed, so even broken JSON comes back unchanged, whereas the system
    // reward above was parsed and lost its blank.
    ud()->setChallengeTowerJsonData("{ kept as given");
    EXPECT_EQ(ud()->getChallengeTowerJsonData(), "{ kept as given");
}

TEST_F(UserdataTest, ReloadClearsTheLoginValuesOnly) {
    ud()->ParseJsonUserData(data(R"({"_id": 9, "farm": {"timer": 70}, "team": {"0": 1},
        "back_team": {"1": 2}, "server_open_time": {"time": 5}, "sign": {"count": 1},
        "tower_activity": {"floor": 2}})"));
    ud()->setServerTime(1000);
    // Half a second goes into the fraction, so both parts of the clock have something to clear.
    ud()->incTick(0.5f);
    ud()->InitServerMap(1, "Yi", "u", 1, 1);
    ud()->ReLoadClearData();
    EXPECT_EQ(ud()->GetUserID(), 0);
    EXPECT_EQ(ud()->getFarmTime(), 0);
    EXPECT_EQ(ud()->getServerOpenTime(), 0);
    EXPECT_TRUE(ud()->GetTeam().empty());
    EXPECT_EQ(ud()->getServerTime(), 0);
    EXPECT_EQ(ud()->GetClockFraction(), 0.0f);
    // From here on come the values that outlive the reload: helpers, sign-in and tower texts, and
    // the server map.
    EXPECT_EQ(ud()->GetHelperTeam().size(), 1u);
    EXPECT_EQ(ud()->getSignInJsonData(), R"({"count":1})");
    EXPECT_EQ(ud()->getChallengeTowerJsonData(), R"({"floor":2})");
    EXPECT_EQ(ud()->GetServerMap().size(), 1u);
}

TEST_F(UserdataTest, LoginProcessorsRunOnceAndAreReleased) {
    const int mark = handler("mark");
    const int role = handler("role");
    const int absent = handler("absent");
    ud()->registerLoginUserProcessor("mark", mark);
    ud()->registerLoginUserProcessor("role", role);
    ud()->registerLoginUserProcessor("legion", absent);  // present, but no object
    const int dup = handler("dup");
    ud()->registerDuplicateProcessor("duplicate", dup);
    // Drops the calls made so far, so that the counts below belong to the login.
    takeCalls();

    const kv::JsonDocument login = data(
        R"({"mark": {"tutorial": 1}, "role": {"7": {"id": 7}}, "legion": 5, "duplicate": {"1": 2}})");
    ud()->ParseJsonUserData(login);
    const Calls calls = takeCalls();
    // Counting single entries leaves room for other script calls during the login. A processor
    // receives its own section as compact JSON text.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), R"(mark {"tutorial":1})"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), R"(role {"7":{"id":7}})"), 1);
    EXPECT_EQ(ud()->LoginUserProcessorCount(), 0u);
    // The handler for "legion" is released as well, although its section is the number 5.
    for (int h : {mark, role, absent}) EXPECT_FALSE(host().handlers().isRegistered(h));
    // Duplicate processors are not part of LoginUserProcessorCount, and a login does not release
    // them.
    EXPECT_TRUE(host().handlers().isRegistered(dup));  // never called, kept

    ud()->ParseJsonUserData(login);  // a second login calls none of them
    // rfind with position 0 matches at the start of the string, so this looks for calls that begin
    // with the tag.
    for (const std::string& c : takeCalls()) {
        EXPECT_NE(c.rfind("mark ", 0), 0u) << c;
        EXPECT_NE(c.rfind("role ", 0), 0u) << c;
    }
}

TEST_F(UserdataTest, AProcessorMayRegisterForTheNextLogin) {
    // `again` registers a new processor under its own name while it is running. If releasing the
    // old entry took the new one along, 'second' would be missing; if the old one stayed, 'first'
    // would be counted twice.
    run(R"(
        function again(json)
            calls[#calls + 1] = 'first'
            CUserdata:GetInst():registerLoginUserProcessor('mark', function() calls[#calls + 1] = 'second' end)
        end
        CUserdata:GetInst():registerLoginUserProcessor('mark', again)
    )");
    ud()->ParseJsonUserData(data(R"({"mark": {}})"));
    ud()->ParseJsonUserData(data(R"({"mark": {}})"));
    Calls calls = takeCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "first"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "second"), 1);
}

TEST_F(UserdataTest, AnswerWithoutDataChangesNothing) {
    ud()->SetUserID(5);
    ud()->registerLoginUserProcessor("mark", handler("mark"));
    // A "mark" beside "data" instead of inside it is not read, and on the next line a "data" that
    // is an array counts as none. Neither answer uses up the waiting processor.
    ud()->ParseJsonUserData(json(R"({"code": 0, "mark": {"tutorial": 1}})"));
    ud()->ParseJsonUserData(json(R"({"data": [1, 2]})"));
    EXPECT_EQ(ud()->GetUserID(), 5);
    EXPECT_EQ(ud()->LoginUserProcessorCount(), 1u);
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(UserdataTest, ServerOpenTimeAndOptionalTexts) {
    ud()->ParseJsonUserData(data(R"({"server_open_time": {"time": "20261201"},
        "system_reward": {"a": 1}})"));
    EXPECT_EQ(ud()->getServerOpenTime(), 20261201);
    EXPECT_EQ(ud()->getSystemRewardJsonData(), R"({"a":1})");
    // A section without its "time" gives -1, which differs from the 0 that ReLoadClearData leaves.
    ud()->ParseJsonUserData(data(R"({"server_open_time": {}, "tower_activity": [3]})"));
    EXPECT_EQ(ud()->getServerOpenTime(), -1);
    EXPECT_EQ(ud()->getSystemRewardJsonData(), "");  // missing: emptied
    EXPECT_EQ(ud()->getChallengeTowerJsonData(), "[3]");
    ud()->ParseJsonUserData(data("{}"));
    EXPECT_EQ(ud()->getChallengeTowerJsonData(), "[3]");  // missing: kept
}

TEST_F(UserdataTest, HeroesFromTheirOwnJson) {
    useContentTables();
    VX_TOOLS::createRoleByJson(R"({"id": 3, "level": 5})");
    VX_TOOLS::createRoleByJson(R"({"id": 3, "level": 9})");  // taken: skipped
    VX_TOOLS::createRoleByJson("not json");
    auto* hero = object<CVXRoleObject>(3, OBJECT_TYPE_ROLE);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->GetRoleLevel(), 5);
    // One round of calls for three attempts: neither the repeated id 3 nor the unreadable text
    // reached the script, and the hero keeps level 5 from the first record.
    EXPECT_EQ(takeCalls(), (Calls{"load role_list_item_pool", "createRoleItemAPI 3",
                                  "load checkStatus", "checkHero"}));
    EXPECT_EQ(ud()->GetLevUpExp(2), 160);  // rolelevel: 200 - 40
}

}  // namespace
