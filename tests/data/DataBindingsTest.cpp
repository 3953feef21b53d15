/*
 * Checks the data calls as Lua scripts see them: each test evaluates an expression in the shared
 * script host and compares the resulting text. SetUp points the file search at the sample content,
 * drops the cached tables and highest VIP level, then opens the bindings on a reset host. TearDown
 * undoes this, because host, tables and search paths outlive a single test.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include "Classes/app/bindings/GameBindings.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/data/VipProfile.h"
#include "engine/files/FileSystem.h"
#include "engine/log/LogCapture.h"
#include "engine/script/ScriptHost.h"
#include "tests/support/ScriptEval.h"

namespace {

// The data operations through the script host's state, with the sample tables.
class DataBindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = kv::FileSystem::instance().searchPaths();
        kv::FileSystem::instance().setSearchPaths({KV_SOURCE_DIR "/content"});
        CGameDataMgr::purge();
        VipProfile::forgetMaxVipLevel();
        host().reset();
        // Must follow the reset, since the bindings go into the fresh state. An ASSERT here keeps
        // the test body from running without them.
        ASSERT_TRUE(openGameBindings());
    }
    void TearDown() override {
        host().reset();
        VipProfile::forgetMaxVipLevel();
        CGameDataMgr::purge();
        kv::FileSystem::instance().setSearchPaths(saved_);
    }
    static kv::ScriptHost& host() { return kv::ScriptHost::instance(); }
    static std::string eval(const std::string& expr) { return kvtest::evalProtected(expr); }

    kv::LogCapture log_;
    std::vector<std::string> saved_;
};

TEST_F(DataBindingsTest, StringsTextsAndResources) {
    EXPECT_EQ(eval("CStringUtil:numToStr(-12)"), "-12");
    EXPECT_EQ(eval("VX_TOOLS:GetTextForCfg('Zhuge Liang')"), "Zhuge Liang");
    EXPECT_EQ(eval("getLocalStringValue('E_STR_GOLD')"), "Gold");
    EXPECT_EQ(eval("getLocalStringValue('E_STR_NOT_THERE')"), "E_STR_NOT_THERE");
    EXPECT_EQ(eval("getResourcePath('cash_icon')"), "uires/ui_3rd/common/icon/cash.png");
    // The brackets make an empty string visible: an unknown name gives "" and not nil, which Lua
    // could not concatenate.
    EXPECT_EQ(eval("'[' .. getResourcePath('none') .. ']'"), "[]");
    EXPECT_EQ(eval("E_ROLE_QUALITY_ERROR .. ',' .. E_ROLE_QUALITY_GREEN .. ',' .. "
                   "E_ROLE_QUALITY_RED .. ',' .. E_ROLE_QUALITY_COUNT"),
              "-1,0,4,5");
}

TEST_F(DataBindingsTest, WrongArgumentsRaiseTheBindingError) {
    // The colon call passes CStringUtil itself as argument #1, so the bad text is reported as #2.
    EXPECT_NE(eval("CStringUtil:numToStr('twelve')")
                  .find("error in function 'numToStr'.\n     argument #2 is 'string'; 'number' "
                        "expected."),
              std::string::npos);
    EXPECT_NE(eval("getLocalStringValue({})").find("error in function 'getLocalStringValue'."),
              std::string::npos);
    EXPECT_NE(eval("VX_TOOLS.GetTextForCfg({})").find("error in function 'GetTextForCfg'."),
              std::string::npos);
}

TEST_F(DataBindingsTest, MaxVipLevelAsksTheScripts) {
    // Levels 1 to 3 have a Cash value and level 4 gives 0, so the highest level is 3.
    ASSERT_TRUE(host().executeString(R"(
        local cash = {60, 300, 1000}
        function loadVipProfileInt(level, key)
            if key == 'Cash' then return cash[level] or 0 end
            return 0
        end)"));
    EXPECT_EQ(eval("VipProfile:getMaxVipLevel()"), "3");
    // The C++ side calls a script function here, and whatever it pushes must be popped again.
    EXPECT_EQ(lua_gettop(host().state()), 0);
}

}  // namespace
