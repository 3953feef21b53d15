/*
 * Drives the layout loader and the generated widgets from Lua, as the game's scripts do, to check
 * what crosses the binding: the identity of nodes, the Lua type of each widget, listeners, and
 * handles to freed objects. Each test runs a chunk that leaves its findings in Lua globals, and
 * the C++ side reads those back as text. Some tests act between two chunks, sending a touch or
 * draining the autorelease pool, so the order of chunk, action and read matters.
 */
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>

#include "Classes/app/bindings/GameBindings.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/log/LogCapture.h"
#include "engine/script/ScriptHost.h"
#include "tests/ui/LoaderFixture.h"

namespace {

// The loader and the widget kinds through the script bindings.
class LoaderScriptTest : public kvtest::LoaderTest {
protected:
    // The base set-up comes first because layout() writes into the folder that it puts on the
    // search path. The button "ok" has no size of its own and sits at the origin with anchor 0, so
    // its 80 x 40 image decides where a touch hits it.
    void SetUp() override {
        LoaderTest::SetUp();
        host().reset();
        ASSERT_TRUE(openGameBindings());
        layout("card.json", R"({"classname":"Panel","options":{"name":"card","visible":true,
            "width":300,"height":200,"opacity":255,"x":0,"y":0,"scaleX":1,"scaleY":1,
            "rotation":0,"anchorPointX":0,"anchorPointY":0},"children":[
              {"classname":"Button","options":{"name":"ok","touchAble":true,"visible":true,
                "opacity":255,"scaleX":1,"scaleY":1,"x":0,"y":0,"anchorPointX":0,
                "anchorPointY":0,"normalData":{"path":"uires/btn.png"}}},
              {"classname":"CheckBox","options":{"name":"box",
                "backGroundBoxData":{"path":"uires/box.png"}}}]})");
    }
    // The pool is drained while the Lua state still exists, and the state is reset before the base
    // class takes the scene and caches down.
    void TearDown() override {
        kv::AutoreleasePool::instance().drain();
        host().reset();
        LoaderTest::TearDown();
    }
    static kv::ScriptHost& host() { return kv::ScriptHost::instance(); }
    void run(const char* code) {
        // A failed ASSERT leaves only this helper, not the calling test, so the checks after a
        // broken script still run and fail as well.
        ASSERT_TRUE(host().executeString(code)) << testing::PrintToString(log_.lines());
    }
    // Lua counts a number as a string here, so 100 comes back as "100". A boolean or nil gives "",
    // which is why the scripts pass such values through tostring first.
    std::string global(const char* name) {
        lua_State* L = host().state();
        lua_getglobal(L, name);
        std::string v = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return v;
    }
    kv::LogCapture log_;
};

TEST_F(LoaderScriptTest, ScriptsBuildWidgetTreesAndGetEachWidgetAsItsKind) {
    run(R"(
        local loader = JsonLoader:sharedLoader()
        local node = loader:getXNodeFromPath('panel/card.json')
        same = tostring(rawequal(node, JsonLoader.sharedLoader():getXNodeFromPath('panel/card.json')))
        kids = node:getKidCount()
        local a = createWidgetByName('panel/card.json')
        local b = node:genWidget()
        different = tostring(not rawequal(a, b))
        local ok = a:findChildByName('ok')
        okType = tolua.type(ok)
        ok:setSoundId(100)
        sound = ok:getSoundId()
        width = ok:getSize().width
        boxType = tolua.type(a:findChildByName('box'))
        dict = loader:getLayoutDictionary('panel/card.json')
        missing = tostring(createWidgetByName('panel/none.json'))
        noDict = loader:getLayoutDictionary('panel/none.json')
    )");
    EXPECT_EQ(global("same"), "true");
    EXPECT_EQ(global("kids"), "2");
    EXPECT_EQ(global("different"), "true");
    EXPECT_EQ(global("okType"), "kv::ui::Button");
    EXPECT_EQ(global("sound"), "100");
    EXPECT_EQ(global("width"), "80");
    EXPECT_EQ(global("boxType"), "kv::ui::CheckBox");
    // The dictionary is the compiled form of the layout: the root's "Panel" has become code 11 and
    // no class name is left anywhere in the text.
    EXPECT_NE(global("dict").find("\"classtypecode1\":11"), std::string::npos);
    EXPECT_EQ(global("dict").find("classname"), std::string::npos);
    EXPECT_EQ(global("missing"), "nil");
    EXPECT_EQ(global("noDict"), "");
}

TEST_F(LoaderScriptTest, ScriptListenersOfGeneratedWidgets) {
    run(R"(
        local scene = kv.Director:instance():getRunningScene()
        layer = kv.ui.UILayer:create()
        scene:addChild(layer)
        card = createWidgetByName('panel/card.json')
        layer:addWidget(card)
        taps = 0
        card:findChildByName('ok'):registerScriptTapHandler(function(w) taps = taps + 1 end)
        local box = card:findChildByName('box')
        selected = -1
        box:addEventListener(function(b, e) selected = e end)
        box:setSelectedState(true)
        state = tostring(box:getSelectedState())
    )");
    // The point (10, 10) lies inside the 80 x 40 button at the origin, so the pair of touches
    // makes one tap.
    kv::TouchDispatcher::instance().touchBegan(0, 10, 10);
    kv::TouchDispatcher::instance().touchEnded(0, 10, 10);
    EXPECT_EQ(global("taps"), "1");
    EXPECT_EQ(global("state"), "true");
    // Six letters are inserted against a limit of 3: the text is cut to "abc" and the listener
    // hears one change, not one per letter.
    run("field = kv.ui.TextField:create(); field:setMaxLengthEnabled(true); field:setMaxLength(3);"
        "changes = 0; field:addEventListener(function(f, e) changes = changes + 1 end);"
        "field:insertText('abcdef'); text = field:getStringValue()");
    EXPECT_EQ(global("text"), "abc");
    EXPECT_EQ(global("changes"), "1");
}

TEST_F(LoaderScriptTest, AHeldNodeTreeIsSafeAfterTheCacheDropsIt) {
    run(R"(
        kept = JsonLoader:sharedLoader():getXNodeFromPath('panel/card.json')
        kept:retain()
        loose = JsonLoader:sharedLoader():getXNodeFromPath('panel/card.json')
        JsonLoader:sharedLoader():eraseKey('panel/card.json')
    )");
    kv::AutoreleasePool::instance().drain();  // the end of the frame
    run("name = kept:genWidget():getName()");
    EXPECT_EQ(global("name"), "card");
    // Both names refer to the same node, kept alive by the script's own reference; once it
    // lets go, the stale handle fails cleanly instead of reaching freed memory.
    run("kept:release(); ok, err = pcall(function() return loose:genWidget() end); "
        "ok, err = tostring(ok), tostring(err)");
    // The script turned both pcall results into text, so a refused call shows as "false" with the
    // binding's message beside it.
    EXPECT_EQ(global("ok"), "false");
    EXPECT_NE(global("err").find("invalid 'self'"), std::string::npos);
}

}  // namespace
