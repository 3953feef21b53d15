/*
 * Checks widget lookup and touch handling through the Lua bindings. Scripts build the widgets and
 * register handlers; the touch test then takes the layer's native pointer out of the script state
 * and feeds it a touch directly. What the handlers recorded is read back through globals.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/ui/UILayer.h"
#include "tests/script/ScriptFixture.h"

namespace {

using kvtest::ScriptTest;

class UiBindingsTest : public ScriptTest {
protected:
    void TearDown() override {
        kv::Director::instance().reset();
        kv::AutoreleasePool::instance().drain();
        ScriptTest::TearDown();
    }
    void run(const char* code) {
        ASSERT_TRUE(host().executeString(code)) << code << testing::PrintToString(log_.lines());
    }
    // The userdata holds a pointer to the object, which is cast without a type check. The global
    // must therefore be a bound object, and T the type its pointer was stored as.
    template <class T>
    T* native(const char* name) {
        lua_getglobal(L(), name);
        T* p = static_cast<T*>(*static_cast<void**>(lua_touserdata(L(), -1)));
        lua_pop(L(), 1);
        return p;
    }
};

// getItemCount would raise an error on a plain Widget, so the snippet itself fails if the class is
// lost. The item pushed into the list is not a child of the panel, hence one kid.
TEST_F(UiBindingsTest, LookupsReturnWidgetsAsTheirOwnClass) {
    run(R"(
        panel = kv.ui.Panel:create()
        local list = kv.ui.ListView:create()
        list:setName('list')
        list:pushBackItem(kv.ui.Widget:create())
        panel:addChild(list)
        -- declared to return a Widget, arrives as a ListView
        found = panel:findChildByName('list')
        count = found:getItemCount()
        same = tostring(rawequal(found, list))
        kids = #panel:getWidgetChildren()
        ended = kv.ui.TouchEventType.Ended
    )");
    EXPECT_EQ(global("count"), "1");
    EXPECT_EQ(global("same"), "true");
    EXPECT_EQ(global("kids"), "1");
    EXPECT_EQ(global("ended"), "2");
}

TEST_F(UiBindingsTest, TouchListenersAndTapHandlersGetTheWidget) {
    run(R"(
        local scene = kv.Scene:create()
        layer = kv.ui.UILayer:create()
        button = kv.ui.Widget:create()
        button:setSize(kv.Size(100, 100))
        button:setTouchEnabled(true)
        layer:addWidget(button)
        scene:addChild(layer)
        kv.Director:instance():runWithScene(scene)
        events, tapped = {}, nil
        button:addTouchEventListener(function(sender, kind) events[#events + 1] = kind end)
        button:registerScriptTapHandler(function(sender) tapped = sender end)
    )");
    // One frame starts the scene before the touch arrives.
    kv::Director::instance().mainLoop(0.016);
    auto* layer = native<kv::ui::UILayer>("layer");
    ASSERT_NE(layer, nullptr);
    kv::Touch touch(1);
    // (10, 10) lies within the 100 by 100 button.
    touch.setTouchInfo(kv::Vec2(10, 10), true);
    ASSERT_TRUE(layer->onTouchBegan(&touch));
    layer->onTouchEnded(&touch);
    run("list = table.concat(events, ','); same = tostring(rawequal(tapped, button))");
    // Began is 0 and Ended is 2; no move was sent in between.
    EXPECT_EQ(global("list"), "0,2");
    EXPECT_EQ(global("same"), "true");

    // Handlers go with the widget.
    EXPECT_EQ(host().handlers().size(), 2u);
    // Clears the script's own references as well, then drains the pool so that the widget can die.
    run("button:removeFromParent(); button = nil; tapped = nil");
    kv::AutoreleasePool::instance().drain();
    EXPECT_EQ(host().handlers().size(), 0u);
}

}  // namespace
