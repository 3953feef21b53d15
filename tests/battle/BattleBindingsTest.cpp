/*
 * Evaluates Lua expressions that call the battle bindings and compares the text they give, or the
 * native battle data they changed. Each test gets a fresh script state with the bindings opened,
 * fixture files on the search path and a battle loader that only notes its arguments. The loader,
 * the effect table and the award list outlive a test, so they are cleared after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/app/bindings/GameBindings.h"
#include "Classes/battle/BattleData.h"
#include "Classes/battle/BattleEntry.h"
#include "Classes/battle/EffectDatabase.h"
#include "engine/files/FileSystem.h"
#include "engine/json/JsonValue.h"
#include "engine/log/LogCapture.h"
#include "engine/script/ScriptHost.h"
#include "tests/support/ScriptEval.h"

namespace {

// The battle operations through the script host's state, with the fixture tables.
class BattleBindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = kv::FileSystem::instance().searchPaths();
        kv::FileSystem::instance().setSearchPaths({KV_FIXTURES});
        EffectDatabase::purge();
        kv::ScriptHost::instance().reset();
        ASSERT_TRUE(openGameBindings());
        ASSERT_TRUE(kv::ScriptHost::instance().executeString(
            "function getCoreBattleUnitTime() return 0.04 end"));
        // Takes the place of opening a battle: it folds both numbers into one, so 4 and 999 become
        // 4 * 1000 + 999 = 4999.
        SetBattleFieldLoader([this](const kv::JsonValue&, int skippable, int fromPlace, bool) {
            opened_.push_back(skippable * 1000 + fromPlace);
        });
    }
    void TearDown() override {
        // The loader captured this, so it has to go before the fixture object does.
        SetBattleFieldLoader(nullptr);
        EffectDatabase::purge();
        CBattleData::getInst()->clearAwardView();
        kv::ScriptHost::instance().reset();
        kv::FileSystem::instance().setSearchPaths(saved_);
    }
    // A script error comes back as text too, which lets the tests search it for a message.
    static std::string eval(const std::string& expr) { return kvtest::evalProtected(expr); }

    std::vector<int> opened_;
    std::vector<std::string> saved_;
    kv::LogCapture log_;
};

TEST_F(BattleBindingsTest, ReportsFromScripts) {
    EXPECT_EQ(eval("LoadBattleForLuaPlay('{\"def_team\":{\"3\":{\"id\":5}}}', 4, 999)"), "true");
    EXPECT_EQ(eval("LoadBattleForLuaPlay('not json', 0, 999)"), "false");
    EXPECT_EQ(eval("PlayBattleFromArchive('short_report.json', false)"), "true");
    EXPECT_EQ(eval("PlayBattleFromArchive('none.json', true)"), "false");
    // Only the two calls that gave true reached the loader. The archive one shows up as 2999, that
    // is 2 and 999.
    EXPECT_EQ(opened_, (std::vector<int>{4999, 2999}));
    EXPECT_NE(
        eval("LoadBattleForLuaPlay({}, 0, 0)").find("error in function 'LoadBattleForLuaPlay'."),
        std::string::npos);
}

TEST_F(BattleBindingsTest, EffectTableFromScripts) {
    EXPECT_EQ(eval("EffectDatabase:sharedDb():GetBuffActivator(1, 0)"), "glow");
    // tostring makes a nil visible as the text nil, so it cannot be taken for an empty string.
    EXPECT_EQ(eval("tostring(EffectDatabase:sharedDb():GetOpBuffActivator(1, 0))"), "nil");
    EXPECT_EQ(eval("tostring(EffectDatabase:sharedDb():GetText(1, 0))"), "nil");
    EXPECT_EQ(eval("tostring(EffectDatabase:sharedDb():GetBuffActivator(3, 3))"), "nil");
    EXPECT_EQ(eval("EffectDatabase:sharedDb():GetBuffActivatorOffset(1, 0).y"), "40");
    // An entry that does not exist gives a zero offset and not nil, so a script can read x and y
    // directly.
    EXPECT_EQ(eval("EffectDatabase:sharedDb():GetOpBuffActivatorOffset(9, 9).x"), "0");
    EXPECT_EQ(eval("EffectDatabase:sharedDb():GetBuffActivatorDelay(1, 0)"), "4");
    EXPECT_EQ(eval("require('cjson').decode(EffectDatabase:sharedDb():GetEffectSelfJson(1, 0))"
                   ".getSkinName"),
              "boom");
    EXPECT_EQ(eval("tostring(EffectDatabase:sharedDb():GetEffectSelfJson(5, 5))"), "nil");
    EXPECT_EQ(eval("(function() EffectDatabase:sharedDb():Reload() return 'ok' end)()"), "ok");
    EXPECT_NE(
        eval("EffectDatabase:sharedDb():GetText('one', 0)").find("error in function 'GetText'."),
        std::string::npos);
}

TEST_F(BattleBindingsTest, AwardListAndConstants) {
    // Of the four items only the two arrays become awards; the bare 7 and the object are skipped.
    EXPECT_EQ(eval("(function() CBattleData:getInst():updateAwardView("
                   "'[[\"user\",\"gold\",500],7,{\"type\":2},[\"gem\",203,2]]') "
                   "return 'ok' end)()"),
              "ok");
    ASSERT_EQ(CBattleData::getInst()->GetAwards().size(), 2u);
    EXPECT_EQ(CBattleData::getInst()->GetAwards()[0].kind, "user");
    EXPECT_EQ(CBattleData::getInst()->GetAwards()[0].amount, 500);
    EXPECT_EQ(CBattleData::getInst()->GetAwards()[1].kind, "gem");
    eval(
        "(function() CBattleData:getInst():updateAwardView('[[\"material\",30,1]]') "
        "return 1 end)()");
    ASSERT_EQ(CBattleData::getInst()->GetAwards().size(), 1u);  // only the second call's awards
    EXPECT_EQ(CBattleData::getInst()->GetAwards()[0].kind, "material");
    eval("(function() CBattleData:getInst():clearAwardView() return 1 end)()");
    EXPECT_TRUE(CBattleData::getInst()->GetAwards().empty());
    // A text that is no list still empties the awards: the gem of the first call is gone after the
    // second.
    eval(
        "(function() CBattleData:getInst():updateAwardView('[[\"gem\",203,2]]') "
        "CBattleData:getInst():updateAwardView('{}') return 1 end)()");
    EXPECT_TRUE(CBattleData::getInst()->GetAwards().empty());
    // The error value -1 lies outside the range 0 to 4, and the count 5 is one above its last
    // value.
    EXPECT_EQ(eval("E_SOLDIER_TYPE_ERROR .. ',' .. E_SOLDIER_TYPE_DAO .. ',' .. "
                   "E_SOLDIER_TYPE_HONGYAN .. ',' .. E_SOLDIER_TYPE_COUNT"),
              "-1,0,4,5");
    EXPECT_EQ(eval("E_SOLDIER_ATTS_TYPE_ERROR .. ',' .. E_SOLDIER_ATTS_TYPE_SPECIAL .. ',' .. "
                   "E_SOLDIER_ATTS_TYPE_COUNT"),
              "-1,1,2");
}

}  // namespace
