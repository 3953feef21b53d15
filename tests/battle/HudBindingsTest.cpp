/*
 * Runs the binding of the flying battle number from Lua and checks the native object behind it. A
 * script makes a read-out and keeps it in a global; the test then takes that same object out of
 * the script state and inspects it in C++, so both sides are known to mean one node. The global
 * has to survive from one eval to the next, since a later script adds the read-out to the running
 * scene. The last part covers a nil result and arguments that the binding must refuse.
 */
#include <gtest/gtest.h>
#include <tolua++.h>

#include <lua.hpp>
#include <string>

#include "Classes/app/bindings/GameBindings.h"
#include "Classes/battle/DamgeFlyUtil.h"
#include "engine/label/LabelAtlas.h"
#include "engine/script/ScriptHost.h"
#include "engine/sprite/Sprite.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/ScriptEval.h"

namespace {

// The read-outs as scripts make them: a node for the script to place, or nil.
class HudBindingsTest : public kvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The reset comes before the bindings are opened, because what they register lives in the
        // script state.
        kv::ScriptHost::instance().reset();
        ASSERT_TRUE(openGameBindings());
    }
    void TearDown() override {
        kv::ScriptHost::instance().reset();
        EngineTest::TearDown();
    }
    static std::string eval(const std::string& expr) { return kvtest::evalProtected(expr); }
};

TEST_F(HudBindingsTest, ReadOutsFromScripts) {
    EXPECT_EQ(eval("(function() fly = CDamgeFlyUtil:GenerateAction(3, -900, kv.Vec2(20, 20), "
                   "0.25) fly:setPosition(300, 200) return tolua.type(fly) end)()"),
              "CDamgeFlyUtil");
    lua_State* L = kv::ScriptHost::instance().state();
    lua_getglobal(L, "fly");
    auto* fly = static_cast<CDamgeFlyUtil*>(tolua_tousertype(L, -1, nullptr));
    // The pop leaves the Lua stack as it was; the global still refers to the object.
    lua_pop(L, 1);
    ASSERT_TRUE(fly);
    EXPECT_EQ(fly->getPosition(), kv::Vec2(300, 200));
    ASSERT_TRUE(fly->getContainer());
    EXPECT_EQ(fly->getContainer()->getPosition(), kv::Vec2(20, 20));
    ASSERT_TRUE(fly->getNumber());
    // The minus sign of -900 becomes ":", the character after "9" in ASCII.
    EXPECT_EQ(fly->getNumber()->getString(), ":900");
    EXPECT_TRUE(fly->getLabel());
    // A script adds it where the numbers should fly; it is a node like any other.
    EXPECT_EQ(eval("(function() local s = kv.Director:instance():getRunningScene() "
                   "s:addChild(fly) return fly:getChildrenCount() end)()"),
              "1");
    EXPECT_EQ(fly->getParent(), scene);

    EXPECT_EQ(eval("CDamgeFlyUtil:GenerateAction(0, 0, kv.Vec2(0, 0), 0) == nil"), "true");
    EXPECT_EQ(eval("tolua.type(CDamgeFlyUtil:GenerateAction(1, 5, kv.Vec2(0, 0), 0))"),
              "CDamgeFlyUtil");
    // In turn: a string as the kind, a number as the point, and no delay at all.
    for (const char* wrong : {"CDamgeFlyUtil:GenerateAction('crit', -900, kv.Vec2(0, 0), 0)",
                              "CDamgeFlyUtil:GenerateAction(3, -900, 20, 0)",
                              "CDamgeFlyUtil:GenerateAction(3, -900, kv.Vec2(0, 0))"}) {
        SCOPED_TRACE(wrong);
        EXPECT_NE(eval(wrong).find("error in function 'GenerateAction'."), std::string::npos);
    }
}

}  // namespace
