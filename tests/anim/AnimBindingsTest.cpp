/*
 * Drives the animation classes from Lua and compares what scripts get back with fixed strings.
 * eval() returns an expression's value as text, a script error included, so success and failure
 * are checked the same way; run() executes statements. The tests work on the files SetUp() places
 * in folder_. The script state and the caches are shared by the whole process, so they are emptied
 * before and after each test.
 */
#include <gtest/gtest.h>
#include <tolua++.h>

#include <string>

#include "Classes/anim/AnimationMgr.h"
#include "Classes/anim/PosAniMgr.h"
#include "Classes/app/bindings/GameBindings.h"
#include "engine/log/LogCapture.h"
#include "engine/script/ScriptHost.h"
#include "tests/anim/AnimFixture.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/ScriptEval.h"

namespace {

// The animation caches, sprites and the hit flash through the script host's state.
class AnimBindingsTest : public kvtest::EngineTest {
protected:
    // The bindings and the Lua function go in after the reset, since a fresh state has neither.
    // The 0.05 that CachesFromScripts sets therefore does not carry over.
    void SetUp() override {
        EngineTest::SetUp();
        CAnimationMgr::purge();
        PosAniMgr::sharedMgr()->clear();
        kv::ScriptHost::instance().reset();
        ASSERT_TRUE(openGameBindings());
        ASSERT_TRUE(kv::ScriptHost::instance().executeString(
            "function getCoreBattleUnitTime() return 0.1 end"));
        // star gets 3 frames and walk 4, in line with the unit counts the tests expect.
        folder_.text("animation/effect/ui/star.txt", "3,0.1,1");
        folder_.sheet("animation/effect/ui/star", 3, 5, 5, "%d.png");
        folder_.text("walk_pi.txt", "4");
        folder_.sheet("walk", 4, 6, 6, "@_%d.png");
    }
    void TearDown() override {
        EngineTest::TearDown();
        kv::ScriptHost::instance().reset();
        CAnimationMgr::purge();
        PosAniMgr::sharedMgr()->clear();
    }
    static std::string eval(const std::string& expr) { return kvtest::evalProtected(expr); }
    static void run(const std::string& code) {
        // A failed ASSERT leaves only this helper, so the calling test goes on after a bad script.
        ASSERT_TRUE(kv::ScriptHost::instance().executeString(code)) << code;
    }
    kvtest::AnimFolder folder_;
    kv::LogCapture log_;
};

TEST_F(AnimBindingsTest, CachesFromScripts) {
    EXPECT_EQ(eval("(function() local a, r = CAnimationMgr:GetInst():GetAnimation("
                   "'animation/effect/ui/star', false, false) "
                   "return a:getTotalDelayUnits() .. ',' .. tostring(r) end)()"),
              "3,true");
    EXPECT_EQ(eval("tostring(CAnimationMgr:GetInst():GetAnimation('none', false, false))"), "nil");
    EXPECT_EQ(eval("CAnimationMgr:GetInst():GetAnimationFirstFrame('star') ~= nil"), "true");
    // Purged from Lua, counted from C++: both must reach the same cache.
    run("CAnimationMgr:purge()");
    EXPECT_EQ(CAnimationMgr::GetInst()->cachedCount(), 0u);
    EXPECT_EQ(eval("PosAniMgr:sharedMgr():LoadAni('walk'):getTotalDelayUnits()"), "4");
    // walk is loaded before this on purpose of the check: loaded only afterwards, it could take
    // 0.05 straight from the new function and the update would go untested.
    run("getCoreBattleUnitTime = function() return 0.05 end "
        "PosAniMgr:sharedMgr():UpdateUnitTimeForPreloaded()");
    EXPECT_NEAR(PosAniMgr::sharedMgr()->LoadAni("walk")->getDelayPerUnit(), 0.05f, 1e-6);
    EXPECT_EQ(eval("PosAniMgr:sharedMgr():LoadAni('walk'):getFirstFrame() ~= nil"), "true");
}

TEST_F(AnimBindingsTest, SpritesAndTheFlashFromScripts) {
    run(R"(
        ends = 0
        spr = PosAnimationSpr:create()
        spr:setLuaCallBackHandler(function() ends = ends + 1 end)
        spr:ChangeAnimation('walk*2', false, false)
        spr:setAniUnitTime(0.1)
        spr:setAmbients(0.2, 0.2, 0.2)
        spr:runAction(BrightLightInterval:create(0.5, 0.8, true))
    )");
    lua_State* L = kv::ScriptHost::instance().state();
    lua_getglobal(L, "spr");
    auto* spr = static_cast<kv::Node*>(tolua_tousertype(L, -1, nullptr));
    lua_pop(L, 1);
    ASSERT_TRUE(spr);
    scene->addChild(spr);
    frames(60);  // two plays of 0.4 s
    // 'walk*2' plays 4 units of 0.1 s twice, 0.8 s in all, and the handler must have run once for
    // the whole, not once per play.
    EXPECT_EQ(eval("ends"), "1");
    EXPECT_EQ(eval("XoSprite:createWithTexture(nil) ~= nil"), "true");
    // The arguments have the wrong type, here a number and below a table; the error must name the
    // called function.
    EXPECT_NE(
        eval("spr:setLuaCallBackHandler(5)").find("error in function 'setLuaCallBackHandler'"),
        std::string::npos);
    EXPECT_NE(eval("spr:ChangeAnimation({})").find("error in function 'ChangeAnimation'."),
              std::string::npos);
    // CAnimationSpr has no script constructor: the game hands its sprites over.
    EXPECT_EQ(eval("CAnimationSpr.create"), "nil");
    EXPECT_EQ(eval("type(CAnimationSpr.ChangeAnimation) .. type(CAnimationSpr.OverTurn) .. "
                   "type(CAnimationSpr.setUnitTime)"),
              "functionfunctionfunction");
}

TEST_F(AnimBindingsTest, WidgetSpritesAndPressEffectsFromScripts) {
    // No frame runs between start() and the reads, and both scales are expected at 1.00; false is
    // the answer for the missing batch image.
    EXPECT_EQ(eval("(function() local s = XSprite:create() s:setAmbients(0.5, 0, 0) "
                   "local r = CCRub:create() r:setEffectOn(true, 1) r:start() "
                   "local j = CCJeally:create() j:start() "
                   "local sh = XSpriteShift:create() sh:startLightUpdate(0, 0, 0, 0.25) "
                   "sh:updateLight(0) sh:stopLightUpdate() "
                   "local n = XScale9Sprite:create() "
                   "return string.format('%.2f,%s,%.2f', r:getScaleX(), "
                   "tostring(n:createBatchNode('missing.png', 9)), sh:getScaleX()) end)()"),
              "1.00,false,1.00");
    // With missing images the two classes differ: XCrossSprite gives nil, RimLightSprite still
    // gives an object.
    EXPECT_EQ(eval("tostring(XCrossSprite:create('missing.png', 'missing.png'))"), "nil");
    EXPECT_EQ(eval("RimLightSprite:create('missing.png') ~= nil"), "true");
    EXPECT_NE(eval("CCRub:create():setEffectOn('x')").find("setEffectOn"), std::string::npos);
}

}  // namespace
