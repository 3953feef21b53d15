// Widget functions that take script values (listeners, children lists) and the widget enums.
#include "engine/script/bindings/GlueSupport.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"

namespace kv::script {

namespace {

using ui::Widget;

// A registered handler handed to the widget, which keeps and releases it.
int takeHandler(lua_State* L, int index) {
    // Returns the bare handler number, with no HandlerPtr to release it. Call it only after the
    // argument checks, when the number goes straight to a widget; otherwise nothing here would
    // give it back.
    return ScriptHost::instance().handlers().registerHandler(L, index);
}

// widget:addTouchEventListener(fn): fn(widget, kv.ui.TouchEventType.*) on every touch event.
int addTouchEventListener(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "kv::ui::Widget", 0, &err) || !isFunction(L, 2, &err) ||
        !tolua_isnoobj(L, 3, &err))
        return argumentError(L, "addTouchEventListener", &err);
    // Since C++17 the object before the arrow is evaluated before the arguments, so self() has
    // returned before the handler is registered. This call adds a handler, while the tap handler
    // below is set.
    self<Widget>(L, "addTouchEventListener")->addScriptTouchHandler(takeHandler(L, 2));
    return 0;
}

// widget:registerScriptTapHandler(fn): fn(widget) when a touch ends on it; nil clears it.
int registerScriptTapHandler(lua_State* L) {
    tolua_Error err;
    // True only for an explicit nil. With no second argument at all lua_isnil is false, so the
    // call goes on to the function check instead of clearing the handler.
    bool clear = lua_isnil(L, 2);
    // The function check is skipped for nil, which it is not meant to accept; the object and the
    // argument count are checked either way.
    if (!tolua_isusertype(L, 1, "kv::ui::Widget", 0, &err) || !(clear || isFunction(L, 2, &err)) ||
        !tolua_isnoobj(L, 3, &err))
        return argumentError(L, "registerScriptTapHandler", &err);
    Widget* w = self<Widget>(L, "registerScriptTapHandler");
    // 0 stands for no handler. Nothing is registered when clearing, so there is no number left
    // over to release.
    w->setScriptTapHandler(clear ? 0 : takeHandler(L, 2));
    return 0;
}

// view:addEventListener(fn) on scroll, list and page views, check boxes, sliders and text
// fields: fn(view, event number).
template <class View>
int addEventListener(lua_State* L) {
    // View is one of the Bound types below, not the widget class itself: it brings both the script
    // type name to check against and the C++ type to cast to. Each instance is a plain lua_State
    // function of its own, which is what setMethod needs.
    tolua_Error err;
    if (!tolua_isusertype(L, 1, View::kScriptType, 0, &err) || !isFunction(L, 2, &err) ||
        !tolua_isnoobj(L, 3, &err))
        return argumentError(L, "addEventListener", &err);
    self<typename View::Type>(L, "addEventListener")->addScriptEventHandler(takeHandler(L, 2));
    return 0;
}

// Declared but not defined, so using addEventListener with a type that has no KV_BOUND line fails
// to compile instead of checking against a wrong name.
template <class T>
struct Bound;
// Ties a ui class to its script name so that the two cannot drift apart. #T turns the class name
// into text and the adjacent literals join: KV_BOUND(Slider) gives Type = ui::Slider and
// kScriptType = "kv::ui::Slider".
#define KV_BOUND(T)                                               \
    template <>                                                   \
    struct Bound<ui::T> {                                         \
        using Type = ui::T;                                       \
        static constexpr const char* kScriptType = "kv::ui::" #T; \
    };
// Each type here has a matching setMethod line in openUiGlue. A new view needs both: without the
// line there, the listener compiles but scripts cannot call it.
KV_BOUND(ScrollView)
KV_BOUND(PageView)
KV_BOUND(CheckBox)
KV_BOUND(Slider)
KV_BOUND(TextField)
#undef KV_BOUND

// widget:getWidgetChildren() -> { widget, ... }
int getWidgetChildren(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "kv::ui::Widget", 0, &err) || !tolua_isnoobj(L, 2, &err))
        return argumentError(L, "getWidgetChildren", &err);
    // Held by value, so the loop walks a list of its own and not the widget's live one.
    std::vector<Widget*> children = self<Widget>(L, "getWidgetChildren")->getWidgetChildren();
    // The size only reserves room. A widget without children gives an empty table, not nil.
    lua_createtable(L, static_cast<int>(children.size()), 0);
    for (size_t i = 0; i < children.size(); ++i) {
        pushObject<Widget>(L, children[i], "kv::ui::Widget");
        // Shifted by one for Lua: children[0] is entry 1, children[2] is entry 3.
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// Puts the enum tables into kv.ui, so that scripts write kv.ui.TouchEventType.Began. The global kv
// has to be there already, because lua_getfield on nil raises a Lua error.
void openUiConstants(lua_State* L) {
    lua_getglobal(L, "kv");
    lua_getfield(L, -1, "ui");
    // Without a kv.ui table there is nowhere to put the constants, so they are left out quietly.
    // Both pushed values, kv and whatever ui was, must still come off the stack.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 2);
        return;
    }
    using TE = ui::TouchEventType;
    // setTable works with kv.ui on top of the stack, and the pop at the end counts on each call
    // leaving the stack as it was. The values come from the C++ enums, so renumbering one needs no
    // change here, but a new enumerator has to be added by hand.
    setTable(
        L, "TouchEventType",
        {constant("Began", TE::Began), constant("Moved", TE::Moved), constant("Ended", TE::Ended),
         constant("Canceled", TE::Canceled), constant("LongPressBegan", TE::LongPressBegan),
         constant("LongPressEnded", TE::LongPressEnded)});
    using WS = ui::WidgetState;
    setTable(L, "WidgetState",
             {constant("Normal", WS::Normal), constant("Pressed", WS::Pressed),
              constant("Disabled", WS::Disabled)});
    using PC = ui::PanelColorType;
    setTable(L, "PanelColorType",
             {constant("None", PC::None), constant("Solid", PC::Solid),
              constant("Gradient", PC::Gradient)});
    using SD = ui::ScrollDirection;
    setTable(L, "ScrollDirection",
             {constant("None", SD::None), constant("Vertical", SD::Vertical),
              constant("Horizontal", SD::Horizontal), constant("Both", SD::Both)});
    using SE = ui::ScrollEvent;
    // Event listeners get a plain number that does not say which enum it is from, so a script has
    // to compare it with the table that belongs to its kind of view.
    setTable(
        L, "ScrollEvent",
        {constant("ScrollToTop", SE::ScrollToTop), constant("ScrollToBottom", SE::ScrollToBottom),
         constant("ScrollToLeft", SE::ScrollToLeft), constant("ScrollToRight", SE::ScrollToRight),
         constant("Scrolling", SE::Scrolling), constant("BounceTop", SE::BounceTop),
         constant("BounceBottom", SE::BounceBottom), constant("BounceLeft", SE::BounceLeft),
         constant("BounceRight", SE::BounceRight)});
    using LG = ui::ListGravity;
    setTable(L, "ListGravity",
             {constant("Left", LG::Left), constant("Right", LG::Right),
              constant("CenterHorizontal", LG::CenterHorizontal), constant("Top", LG::Top),
              constant("Bottom", LG::Bottom), constant("CenterVertical", LG::CenterVertical)});
    setTable(L, "PageViewEvent", {constant("Turning", ui::PageViewEvent::Turning)});
    using SS = ui::ScrollShare;
    setTable(L, "ScrollShare",
             {constant("Intercept", SS::Intercept), constant("Share", SS::Share),
              constant("None", SS::None)});
    using LD = ui::LoadingBarDirection;
    setTable(L, "LoadingBarDirection", {constant("Left", LD::Left), constant("Right", LD::Right)});
    using CE = ui::CheckBoxEvent;
    setTable(L, "CheckBoxEvent",
             {constant("Selected", CE::Selected), constant("Unselected", CE::Unselected)});
    setTable(L, "SliderEvent", {constant("PercentChanged", ui::SliderEvent::PercentChanged)});
    using TF = ui::TextFieldEvent;
    setTable(
        L, "TextFieldEvent",
        {constant("Attach", TF::Attach), constant("Detach", TF::Detach),
         constant("InsertText", TF::InsertText), constant("DeleteBackward", TF::DeleteBackward)});
    // Takes off kv.ui and kv, the two values pushed at the start.
    lua_pop(L, 2);
}

}  // namespace

void openUiGlue(lua_State* L) {
    setMethod(L, "kv::ui::Widget", "addTouchEventListener", addTouchEventListener);
    setMethod(L, "kv::ui::Widget", "registerScriptTapHandler", registerScriptTapHandler);
    setMethod(L, "kv::ui::Widget", "getWidgetChildren", getWidgetChildren);
    // Each view gets its own instance, because the type name that argument 1 is checked against is
    // fixed at compile time.
    setMethod(L, "kv::ui::ScrollView", "addEventListener", addEventListener<Bound<ui::ScrollView>>);
    setMethod(L, "kv::ui::PageView", "addEventListener", addEventListener<Bound<ui::PageView>>);
    setMethod(L, "kv::ui::CheckBox", "addEventListener", addEventListener<Bound<ui::CheckBox>>);
    setMethod(L, "kv::ui::Slider", "addEventListener", addEventListener<Bound<ui::Slider>>);
    setMethod(L, "kv::ui::TextField", "addEventListener", addEventListener<Bound<ui::TextField>>);
    // The methods above do not depend on this step: they are in place even when kv.ui is missing
    // and the constants are skipped.
    openUiConstants(L);
}

}  // namespace kv::script
