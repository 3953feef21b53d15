/*
 * Runs the VipProfile getters against small Lua scripts that define loadVipProfileInt(level, key).
 * Each test loads a script into the fixture's private state, calls the getters, and then checks
 * the results, the log and the Lua stack. A missing function, a script error or an unusable result
 * must end as 0. VipProfile keeps the script state and the maximum level between calls, so the
 * fixture resets both around each test.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include "Classes/data/VipProfile.h"
#include "engine/log/LogCapture.h"

namespace {

// A private script state with a sentinel on its stack: every getter must leave the stack
// exactly as it found it.
class VipProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        L_ = luaL_newstate();
        luaL_openlibs(L_);
        VipProfile::useScriptState(L_);
        VipProfile::forgetMaxVipLevel();
        lua_pushstring(L_, "sentinel");
    }
    // VipProfile lets go of the state before lua_close frees it; otherwise it would keep a pointer
    // to a dead state.
    void TearDown() override {
        VipProfile::useScriptState(nullptr);
        VipProfile::forgetMaxVipLevel();
        lua_close(L_);
    }
    // Whatever the chunk returns is dropped by setting the stack back to its old height, so that
    // running a script does not upset the sentinel check.
    void run(const char* code) {
        int top = lua_gettop(L_);
        ASSERT_EQ(luaL_dostring(L_, code), 0) << lua_tostring(L_, -1);
        lua_settop(L_, top);
    }
    void expectStackIntact() {
        ASSERT_EQ(lua_gettop(L_), 1);
        EXPECT_STREQ(lua_tostring(L_, 1), "sentinel");
    }
    // Every getter once, with its results.
    std::vector<int> allGetters() {
        // A braced list is evaluated from left to right, so the getters run in this order and one
        // stack check covers all three.
        std::vector<int> out = {VipProfile::getJumpBattlePVE(2),
                                VipProfile::getFreeMineOccupationTimes(2),
                                VipProfile::getPaidMineOccupationTimes(2)};
        expectStackIntact();
        return out;
    }

    lua_State* L_ = nullptr;
};

// Gaps in the tables read as 0 through the two "or" fallbacks, so a level or a key that is absent
// looks the same to the getters as a stored 0.
const char* kProfile = R"(
    local vip = {
        Cash = {[1] = 60, [2] = 300, [3] = 1000, [4] = 3000},
        JumpBattlePVE = {[3] = 1, [4] = 1},
        OccupyMineFree = {[0] = 2, [2] = 3},
        OccupyMineCash = {[2] = 5},
    }
    function loadVipProfileInt(level, key) return (vip[key] or {})[level] or 0 end
)";

TEST_F(VipProfileTest, GettersAskTheScriptWithTheirKey) {
    run(kProfile);
    // At level 2 JumpBattlePVE has no entry, OccupyMineFree holds 3 and OccupyMineCash holds 5.
    EXPECT_EQ(allGetters(), (std::vector<int>{0, 3, 5}));
    EXPECT_EQ(VipProfile::getJumpBattlePVE(3), 1);
    EXPECT_EQ(VipProfile::getFreeMineOccupationTimes(0), 2);
    // Cash is positive up to level 4, which makes 4 the maximum.
    EXPECT_EQ(VipProfile::getMaxVipLevel(), 4);
    EXPECT_EQ(VipProfile::getJumpBattlePVEvipLevel(99), 3);
    expectStackIntact();
}

TEST_F(VipProfileTest, WithoutTheScriptFunctionEveryGetterLogsAndGivesZero) {
    kv::LogCapture logs;
    EXPECT_EQ(allGetters(), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(logs.contains("Error trying get JumpBattlePVE from vip profile."));
    EXPECT_TRUE(logs.contains("Error trying get OccupyMineFree from vip profile."));
    EXPECT_TRUE(logs.contains("Error trying get OccupyMineCash from vip profile."));

    EXPECT_EQ(VipProfile::getMaxVipLevel(), 0);
    EXPECT_TRUE(logs.contains("Error access to int-getter"));
    // 13 is the answer when no level qualifies. The argument is not the fallback: 0 here and 7 in
    // the search test both end at 13.
    EXPECT_EQ(VipProfile::getJumpBattlePVEvipLevel(0), 13);
    expectStackIntact();

    // A global that is not a function counts as missing; the maximum was not remembered.
    run("loadVipProfileInt = 5");
    EXPECT_EQ(VipProfile::getPaidMineOccupationTimes(1), 0);
    run(kProfile);
    EXPECT_EQ(VipProfile::getMaxVipLevel(), 4);
}

TEST_F(VipProfileTest, ScriptErrorsAreCaught) {
    // The script puts the key into its error text, so finding that text in the log shows that the
    // script's own message is passed on.
    run("function loadVipProfileInt(level, key) error('no profile for ' .. key) end");
    kv::LogCapture logs;
    EXPECT_EQ(allGetters(), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(logs.contains("Error get JumpBattlePVE from vip profile."));
    EXPECT_TRUE(logs.contains("Error get OccupyMineCash from vip profile."));
    EXPECT_TRUE(logs.contains("no profile for OccupyMineFree"));
    EXPECT_EQ(VipProfile::getMaxVipLevel(), 0);
    EXPECT_EQ(VipProfile::getJumpBattlePVEvipLevel(0), 13);
    expectStackIntact();
}

TEST_F(VipProfileTest, ResultsThatAreNotNumbers) {
    // Lua converts numeric strings, so '12' counts as 12, while 'many' and a table have no number
    // and give 0.
    run(R"(function loadVipProfileInt(level, key)
        if key == 'JumpBattlePVE' then return '12' end
        if key == 'OccupyMineFree' then return 'many' end
        return {} end)");
    EXPECT_EQ(allGetters(), (std::vector<int>{12, 0, 0}));
    run("function loadVipProfileInt(level, key) return 7.9 end");
    EXPECT_EQ(VipProfile::getFreeMineOccupationTimes(1), 7);
    // Fractions are cut off, 7.9 giving 7, and a value too large for int stops at the largest one
    // instead of wrapping.
    run("function loadVipProfileInt(level, key) return 1e300 end");
    EXPECT_EQ(VipProfile::getFreeMineOccupationTimes(1), 2147483647);
    run("function loadVipProfileInt(level, key) end");
    EXPECT_EQ(VipProfile::getFreeMineOccupationTimes(1), 0);
    expectStackIntact();
}

TEST_F(VipProfileTest, MaxVipLevelSearchStopsAndIsRemembered) {
    struct Case {
        const char* script;
        int maxLevel;
    };
    // The maximum is the highest level with a positive Cash amount: 60 at level 6 and -1 at level
    // 7 give 6. A result that is not a number or a script error ends the range like a 0. The last
    // script pays at every level, so only kMaxVipLevels limits it; it must stay last, because the
    // check after the loop expects its remembered value.
    const Case cases[] = {
        {"function loadVipProfileInt(l, k) return 0 end", 0},
        {"function loadVipProfileInt(l, k) if l <= 6 then return l * 10 end return -1 end", 6},
        {"function loadVipProfileInt(l, k) if l <= 2 then return '5' end return 'x' end", 2},
        {"function loadVipProfileInt(l, k) if l <= 3 then return 1 end error('boom') end", 3},
        {"function loadVipProfileInt(l, k) if k ~= 'Cash' then error('key') end return 1 end",
         VipProfile::kMaxVipLevels},
    };
    for (const auto& c : cases) {
        VipProfile::forgetMaxVipLevel();
        run(c.script);
        EXPECT_EQ(VipProfile::getMaxVipLevel(), c.maxLevel) << c.script;
        expectStackIntact();
    }
    // Served from memory afterwards, whatever the script now says.
    run("calls = 0 function loadVipProfileInt(l, k) calls = calls + 1 return 0 end");
    EXPECT_EQ(VipProfile::getMaxVipLevel(), VipProfile::kMaxVipLevels);
    lua_getglobal(L_, "calls");
    // The counter is still 0, which proves that the script was not asked at all, rather than asked
    // and ignored.
    EXPECT_EQ(lua_tointeger(L_, -1), 0);
    lua_pop(L_, 1);
}

TEST_F(VipProfileTest, JumpBattleLevelSearch) {
    struct Case {
        const char* script;
        int level;
    };
    // The lowest level whose value is exactly 1 wins, so a 2 from level 5 upward does not count. A
    // match at level 13 cannot be told from finding nothing, and an error at one level reads as no
    // match there.
    const Case cases[] = {
        {"function loadVipProfileInt(l, k) if l >= 3 then return 1 end return 0 end", 3},
        {"function loadVipProfileInt(l, k) return 1 end", 0},
        {"function loadVipProfileInt(l, k) if l >= 5 then return 2 end return 0 end", 13},
        {"function loadVipProfileInt(l, k) if l == 12 then return 1 end return 0 end", 12},
        {"function loadVipProfileInt(l, k) if l == 13 then return 1 end return 0 end", 13},
        {"function loadVipProfileInt(l, k) if l == 2 then error('x') end return 0 end", 13},
    };
    for (const auto& c : cases) {
        run(c.script);
        EXPECT_EQ(VipProfile::getJumpBattlePVEvipLevel(7), c.level) << c.script;
        expectStackIntact();
    }
}

}  // namespace
