/*
 * Drives legions and battle effects through their Lua bindings and checks the result on the native
 * side. Each test runs a script that leaves its objects in globals, fetches those objects with
 * global() and compares their state with what the script set. Calls with wrong arguments must end
 * in a script error that names the function. The animation files the effects need are written in
 * SetUp, on top of the tables and frames of the legion fixture.
 */
#include <gtest/gtest.h>
#include <tolua++.h>

#include <lua.hpp>
#include <string>

#include "Classes/app/bindings/GameBindings.h"
#include "Classes/battle/Legion.h"
#include "Classes/battle/SkillEffect.h"
#include "engine/ui/ImageView.h"
#include "tests/battle/LegionFixture.h"
#include "tests/support/ScriptEval.h"

namespace {

class LegionBindingsTest : public kvtest::LegionTest {
protected:
    void SetUp() override {
        LegionTest::SetUp();
        // LegionTest::SetUp resets the script host, so the bindings can be opened only after it.
        ASSERT_TRUE(openGameBindings());
        setUnit(0.1f);
        // The first number in each text is the number of frames, and the sheet made next to it has
        // as many: 4 here and 5 for the star.
        folder.text("animation/effect/skills/power_top.txt", "4,0.1,1");
        folder.sheet("animation/effect/skills/power_top", 4, 8, 8, "%d.png");
        folder.text("animation/effect/ui/star.txt", "5,0.1,2");
        folder.sheet("animation/effect/ui/star", 5, 8, 8, "%d.png");
    }
    static std::string eval(const std::string& expr) { return kvtest::evalProtected(expr); }
    // The native object a script global holds.
    template <class T>
    static T* global(const char* name) {
        lua_State* L = kv::ScriptHost::instance().state();
        lua_getglobal(L, name);
        // The cast is not checked against the script type, so T must be the class the global was
        // made with. A global that is not a user type gives null.
        T* p = static_cast<T*>(tolua_tousertype(L, -1, nullptr));
        lua_pop(L, 1);
        return p;
    }
};

TEST_F(LegionBindingsTest, LegionFromScripts) {
    // The table gives a health of 600, but updateInitStatus sets the current health to 500. The
    // returned list shows 500 out of 800, while the team data keeps its 600.
    EXPECT_EQ(eval("(function() legion = CLegion:create(false) "
                   "legion:updateRoleId(100001) legion:SetSoliderType(1) legion:SetGodType(0) "
                   "legion:SetData(1, 0, 4, {id = 100001, total_blood = 800, health = 600, "
                   "soldier_level = 1}) "
                   "legion:updateInitStatus(500, 120) legion:InitSoldiers(1, true) "
                   "legion:setSlotIndex(4) legion:setEmployId('e-7') "
                   "return table.concat({legion:GetRoleId(), legion:getSlotIndex(), "
                   "legion:getEmployId(), legion:GetCurrentHealthPoint(), "
                   "legion:GetInitHealthPoint()}, ',') end)()"),
              "100001,4,e-7,500,800");
    CLegion* legion = global<CLegion>("legion");
    ASSERT_TRUE(legion);
    EXPECT_FALSE(legion->isHome());
    EXPECT_EQ(legion->getSoldiers().size(), 5u);
    EXPECT_EQ(legion->GetSoldierPos(), 4);
    EXPECT_EQ(legion->TeamData().health, 600);
    EXPECT_EQ(legion->TeamData().visible, 1);
    EXPECT_EQ(eval("legion:GetLegionBG() ~= nil"), "true");
    EXPECT_EQ(eval("legion:getBgRect():getMaxX() - legion:getBgRect():getMinX()"), "195");
    scene->addChild(legion);
    // Wrong types never reach native code.
    EXPECT_NE(eval("legion:SetData(1, 0, 4, 'team')").find("error in function 'SetData'."),
              std::string::npos);
    EXPECT_NE(eval("legion:setSlotIndex('x')").find("error in function 'setSlotIndex'."),
              std::string::npos);
    // Called with a dot, so the nil stands where the object should be and the check of self has to
    // catch it.
    EXPECT_NE(eval("CLegion.getSlotIndex(nil)").find("invalid 'self' in function 'getSlotIndex'"),
              std::string::npos);
}

TEST_F(LegionBindingsTest, EffectsFromScripts) {
    // The scale is a float: 1.2 widened to a double is 1.20000004768..., which Lua prints with 14
    // significant digits.
    EXPECT_EQ(eval("(function() skill = CSkillEffect:create() skill:show('power_top', false, 0) "
                   "ui = CUIEffect:create() ui:SetAutoDestroy(false) ui:Show('star', 0) "
                   "spine = ElfSpine:create('spin', 1.5) return skill:getScale() end)()"),
              "1.2000000476837");
    CSkillEffect* skill = global<CSkillEffect>("skill");
    CUIEffect* ui = global<CUIEffect>("ui");
    ElfSpine* spine = global<ElfSpine>("spine");
    ASSERT_TRUE(skill && ui && spine);
    // Both classes take a bare name and add their own folder: "skills" for the skill effect, "ui"
    // for the other.
    EXPECT_EQ(skill->getAnimationPath(), "animation/effect/skills/power_top");
    EXPECT_EQ(ui->getAnimationPath(), "animation/effect/ui/star");
    EXPECT_FALSE(ui->isAutoDestroy());
    EXPECT_EQ(spine->getEffectName(), "spin");
    EXPECT_NE(eval("CSkillEffect:create():show(1)").find("error in function 'show'."),
              std::string::npos);
    EXPECT_NE(eval("ElfSpine:create({}, 0)").find("error in function 'create'."),
              std::string::npos);
}

}  // namespace
