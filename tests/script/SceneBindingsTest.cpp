/*
 * Drives the engine from Lua snippets and checks the outcome from C++. A test runs a snippet that
 * sets up nodes, actions, timers, observers or settings, steps the director with frames() where
 * time has to pass, then reads the results the scripts left in globals. Each snippet is a chunk of
 * its own, so whatever a later snippet or global() needs must be a global; locals end with their
 * chunk. Several tests also count the host's script handlers, to catch callbacks kept after their
 * owner has gone.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/settings/UserSettings.h"
#include "tests/script/ScriptFixture.h"
#include "tests/support/SavedFileSystem.h"
#include "tests/support/TempDir.h"

namespace {

using kvtest::ScriptTest;

// Scripts building and driving screens through the engine bindings; frames are run natively.
class SceneBindingsTest : public ScriptTest {
protected:
    // The director lets go of the scene first, then the pool frees what waits in it, and the
    // script state is reset last. Native objects that hold script handlers are thus gone while the
    // state behind those handlers still exists.
    void TearDown() override {
        kv::Director::instance().reset();
        kv::AutoreleasePool::instance().drain();
        ScriptTest::TearDown();
    }
    // The step is passed in rather than measured, so frames(4) advances the engine by 0.4 s. Timer
    // and action callbacks fire in here, not in run().
    static void frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) kv::Director::instance().mainLoop(dt);
    }
    size_t handlerCount() { return host().handlers().size(); }
    // A failed ASSERT_ leaves only this helper, not the calling test, so the checks after a broken
    // snippet still run and may report failures that merely follow from it.
    void run(const char* code) { ASSERT_TRUE(host().executeString(code)) << code; }
};

// After the z-order addChild takes either a tag or a name: 7 is found again by getChildByTag,
// 'named' by getChildByName. rawequal ignores metamethods, so a node must come back as the very
// Lua object that create() gave the script.
TEST_F(SceneBindingsTest, ScriptBuildsATreeAndRunsTheScene) {
    run(R"(
        local director = kv.Director:instance()
        scene = kv.Scene:create()
        layer = kv.LayerColor:create(kv.Color4B(255, 255, 255, 255), 100, 50)
        node = kv.Node:create()
        node:setPosition(10, 20)
        node:setAnchorPoint(kv.Vec2(0.5, 0.5))
        node:setName('hero')
        layer:addChild(node, 3, 7)
        layer:addChild(kv.Node:create(), 1, 'named')
        scene:addChild(layer)
        director:runWithScene(scene)
    )");
    frames(1);
    // global() gives an empty string for a boolean, hence the tostring around each comparison.
    run(R"(
        local p = node:getPosition()
        pos = p.x .. ',' .. p.y
        byTag = tostring(rawequal(layer:getChildByTag(7), node))
        byName = tostring(rawequal(layer:getChildByName('hero'), node))
        parent = tostring(rawequal(node:getParent(), layer))
        children = #layer:getChildren()
        named = layer:getChildByName('named'):getLocalZOrder()
        running = tostring(node:isRunning() and rawequal(kv.Director:instance():getRunningScene(), scene))
        size = layer:getContentSize().width .. 'x' .. layer:getContentSize().height
        color = layer:getColor4B().a
    )");
    EXPECT_EQ(global("pos"), "10,20");
    EXPECT_EQ(global("byTag"), "true");
    EXPECT_EQ(global("byName"), "true");
    EXPECT_EQ(global("parent"), "true");
    EXPECT_EQ(global("children"), "2");
    EXPECT_EQ(global("named"), "1");
    EXPECT_EQ(global("running"), "true");
    EXPECT_EQ(global("size"), "100x50");
    EXPECT_EQ(global("color"), "255");
}

// The sequence lasts 0.45 s: a delay of 0.25 s, then move and fade side by side for 0.2 s, with
// instant callbacks after each part. Two frames reach 0.2 s, before the first callback; six more
// reach 0.8 s, past the end, so the move has added its full 10 and the opacity is down to 0.
TEST_F(SceneBindingsTest, ActionsWithScriptCallbacksRunAndReleaseTheirHandlers) {
    run(R"(
        scene = kv.Scene:create()
        node = kv.Node:create()
        scene:addChild(node)
        kv.Director:instance():runWithScene(scene)
        fired, who = 0, nil
        node:runAction(kv.Sequence:create(
            kv.DelayTime:create(0.25),
            kv.CallFunc:create(function() fired = fired + 1 end),
            kv.Spawn:create({kv.MoveBy:create(0.2, kv.Vec2(10, 0)), kv.FadeOut:create(0.2)}),
            kv.CallFuncN:create(function(n) who = n end)))
    )");
    // One handler per script function, registered on creation and before either has been called.
    EXPECT_EQ(handlerCount(), 2u);
    frames(2);  // 0.2 s
    EXPECT_EQ(global("fired"), "0");
    frames(6);
    run("moved = node:getPositionX(); opacity = node:getOpacity(); same = tostring(rawequal(who, "
        "node))");
    EXPECT_EQ(global("fired"), "1");
    EXPECT_EQ(global("moved"), "10");
    EXPECT_EQ(global("opacity"), "0");
    EXPECT_EQ(global("same"), "true");
    // The finished sequence was dropped, and with it the script callbacks.
    EXPECT_EQ(handlerCount(), 0u);
}

TEST_F(SceneBindingsTest, ScriptTimersFireUntilStoppedAndLetGoOfTheirHandlers) {
    run(R"(
        scene = kv.Scene:create()
        node = kv.Node:create()
        scene:addChild(node)
        kv.Director:instance():runWithScene(scene)
        ticks, updates, once, global_ticks = 0, 0, 0, 0
        node:scheduleLua(function(dt) ticks = ticks + 1 end, 'tick', 0.1)
        node:scheduleUpdateLua(function(dt) updates = updates + 1 end)
        node:scheduleOnceLua(function() once = once + 1 end, 0.15, 'once')
        local scheduler = kv.Director:instance():getScheduler()
        entry = scheduler:scheduleScriptFunc(function(dt) global_ticks = global_ticks + 1 end, 0, false)
    )");
    frames(4);
    // The interval equals the frame step, so a start-up frame or floating-point rounding may cost
    // a tick; hence a lower bound instead of exactly 4.
    EXPECT_GE(std::stoi(global("ticks")), 3);
    EXPECT_EQ(global("updates"), "4");
    // Due at 0.15 s, the one-shot fires within the 0.4 s and must not repeat.
    EXPECT_EQ(global("once"), "1");
    EXPECT_EQ(global("global_ticks"), "4");
    run(R"(
        node:unschedule('tick')
        node:unscheduleUpdate()
        kv.Director:instance():getScheduler():unscheduleScriptEntry(entry)
        ticks, updates, global_ticks = 0, 0, 0
    )");
    // The counters were just set back to zero, so any other value now comes from a timer that
    // outlived its removal.
    frames(3);
    EXPECT_EQ(global("ticks"), "0");
    EXPECT_EQ(global("updates"), "0");
    EXPECT_EQ(global("global_ticks"), "0");
    // The one-shot was never unscheduled, so zero also means that it gave up its handler after
    // firing.
    EXPECT_EQ(handlerCount(), 0u);

    // Removal with cleanup stops a node's timers; a node that dies takes them with it.
    run("node:scheduleLua(function() end, 'again', 0.1); node:removeFromParent()");
    EXPECT_EQ(handlerCount(), 0u);
    // A script global does not keep the native node alive; without a parent, loose is held by the
    // pool alone.
    run("loose = kv.Node:create(); loose:scheduleLua(function() end, 'again', 0.1)");
    EXPECT_EQ(handlerCount(), 1u);
    frames(1);  // the pool lets go of the node
    EXPECT_EQ(handlerCount(), 0u);
}

TEST_F(SceneBindingsTest, NotificationObserversCallTheScript) {
    run(R"(
        owner = {}
        got = {}
        added = tostring(kv.NotificationCenter:instance():addScriptObserver(owner, 'evt',
            function(name) got[#got + 1] = name end))
        again = tostring(kv.NotificationCenter:instance():addScriptObserver(owner, 'evt',
            function() end))
    )");
    EXPECT_EQ(global("added"), "true");
    // A second observer with the same owner and name is refused. Its function must not stay
    // registered either, or the handler count at the end would not be zero.
    EXPECT_EQ(global("again"), "false");
    // One post from C++ and one from Lua reach the same observer, which makes two entries in got.
    kv::NotificationCenter::instance().postNotification("evt");
    run("kv.NotificationCenter:instance():postNotification('evt'); count = #got; first = got[1]");
    EXPECT_EQ(global("count"), "2");
    EXPECT_EQ(global("first"), "evt");
    run("kv.NotificationCenter:instance():removeScriptObserver(owner, 'evt')");
    kv::NotificationCenter::instance().postNotification("evt");
    run("count = #got");
    EXPECT_EQ(global("count"), "2");
    EXPECT_EQ(handlerCount(), 0u);
}

TEST_F(SceneBindingsTest, UserSettingsRoundTrip) {
    kvtest::TempDir dir;
    kvtest::SavedFileSystem saved;
    // Moved to a temporary directory before the script first touches the settings.
    kv::FileSystem::instance().setWritableDir(dir.path());
    run(R"(
        local s = kv.UserSettings:instance()
        s:setInteger('slayFieldSpeedMode', 2)
        s:setString('userID', 'u-1')
        s:setBool('flag', true)
        speed = s:getInteger('slayFieldSpeedMode', 0)
        user = s:getString('userID')
        flag = tostring(s:getBool('flag'))
        fallback = s:getInteger('absent', 9)
    )");
    EXPECT_EQ(global("speed"), "2");
    EXPECT_EQ(global("user"), "u-1");
    EXPECT_EQ(global("flag"), "true");
    EXPECT_EQ(global("fallback"), "9");
    EXPECT_EQ(kv::UserSettings::instance().getString("userID"), "u-1");
}

// Argument numbers include the receiver: in a colon call the class or node is #1, so the 5 after
// DelayTime is #3 and the 42 given to CallFunc is #2.
TEST_F(SceneBindingsTest, BadArgumentsAndDeadNodesRaiseStandardErrors) {
    struct Case {
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"kv.Sequence:create(kv.DelayTime:create(1), 5)",
         "error in function 'create'.\n     argument #3 is 'number'; 'kv::FiniteTimeAction' "
         "expected."},
        {"kv.Node:create():scheduleLua('tick')",
         "error in function 'scheduleLua'.\n     argument #2 is 'string'; 'function' expected."},
        {"kv.CallFunc:create(42)",
         "error in function 'create'.\n     argument #2 is 'number'; 'function' expected."},
        {"kv.Node:create():setPosition('x', 1)", "error in function 'setPosition'."},
        {"kv.Node:create():setPosition(nil)", "error in function 'setPosition'."},
        {"local n = kv.Node:create(); kv.Node.getChildren(nil)",
         "invalid 'self' in function 'getChildren'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // pcall keeps the error inside the snippet, so run() still succeeds and the message lands
        // in the global err.
        run((std::string("_, err = pcall(function() ") + c.code + " end)").c_str());
        EXPECT_NE(global("err").find(c.message), std::string::npos) << global("err");
    }
    run("dead = kv.Node:create(); dead:setTag(3)");
    // Only the pool holds the node, so draining destroys it while the script still has dead. The
    // next call must raise an error rather than reach the freed object.
    kv::AutoreleasePool::instance().drain();
    run("_, err = pcall(function() return dead:getTag() end)");
    EXPECT_NE(global("err").find("invalid 'self' in function 'getTag'"), std::string::npos);
}

}  // namespace
