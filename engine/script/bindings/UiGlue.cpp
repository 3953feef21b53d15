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
    return ScriptHost::instance().handlers().registerHandler(L, index);
}

// widget:addTouchEventListener(fn): fn(widget, kv.ui.TouchEventType.*) on every touch event.
int addTouchEventListener(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "kv::ui::Widget", 0, &err) || !isFunction(L, 2, &err) ||
        !tolua_isnoobj(L, 3, &err))
        return argumentError(L, "addTouchEventListener", &err);
    self<Widget>(L, "addTouchEventListener")->addScriptTouchHandler(takeHandler(L, 2));
    return 0;
}

// widget:registerScriptTapHandler(fn): fn(widget) when a touch ends on it; nil clears it.
int registerScriptTapHandler(lua_State* L) {
    tolua_Error err;
    bool clear = lua_isnil(L, 2);
    if (!tolua_isusertype(L, 1, "kv::ui::Widget", 0, &err) || !(clear || isFunction(L, 2, &err)) ||
        !tolua_isnoobj(L, 3, &err))
        return argumentError(L, "registerScriptTapHandler", &err);
    Widget* w = self<Widget>(L, "registerScriptTapHandler");
    w->setScriptTapHandler(clear ? 0 : takeHandler(L, 2));
    return 0;
}

// view:addEventListener(fn) on scroll, list and page views, check boxes, sliders and text
// fields: fn(view, event number).
template <class View>
int addEventListener(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, View::kScriptType, 0, &err) || !isFunction(L, 2, &err) ||
        !tolua_isnoobj(L, 3, &err))
        return argumentError(L, "addEventListener", &err);
    self<typename View::Type>(L, "addEventListener")->addScriptEventHandler(takeHandler(L, 2));
    return 0;
}

template <class T>
struct Bound;
#define KV_BOUND(T)                                               \
    template <>                                                   \
    struct Bound<ui::T> {                                         \
        using Type = ui::T;                                       \
        static constexpr const char* kScriptType = "kv::ui::" #T; \
    };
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
    std::vector<Widget*> children = self<Widget>(L, "getWidgetChildren")->getWidgetChildren();
    lua_createtable(L, static_cast<int>(children.size()), 0);
    for (size_t i = 0; i < children.size(); ++i) {
        pushObject<Widget>(L, children[i], "kv::ui::Widget");
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

struct Constant {
    const char* name;
    int value;
};

void setTable(lua_State* L, const char* name, std::initializer_list<Constant> values) {
    lua_pushstring(L, name);
    lua_createtable(L, 0, static_cast<int>(values.size()));
    for (const Constant& c : values) {
        lua_pushstring(L, c.name);
        lua_pushinteger(L, c.value);
        lua_rawset(L, -3);
    }
    lua_rawset(L, -3);
}

template <class E>
Constant c(const char* name, E value) {
    return {name, static_cast<int>(value)};
}

void openUiConstants(lua_State* L) {
    lua_getglobal(L, "kv");
    lua_getfield(L, -1, "ui");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 2);
        return;
    }
    using TE = ui::TouchEventType;
    setTable(L, "TouchEventType",
             {c("Began", TE::Began), c("Moved", TE::Moved), c("Ended", TE::Ended),
              c("Canceled", TE::Canceled), c("LongPressBegan", TE::LongPressBegan),
              c("LongPressEnded", TE::LongPressEnded)});
    using WS = ui::WidgetState;
    setTable(L, "WidgetState",
             {c("Normal", WS::Normal), c("Pressed", WS::Pressed), c("Disabled", WS::Disabled)});
    using PC = ui::PanelColorType;
    setTable(L, "PanelColorType",
             {c("None", PC::None), c("Solid", PC::Solid), c("Gradient", PC::Gradient)});
    using SD = ui::ScrollDirection;
    setTable(L, "ScrollDirection",
             {c("None", SD::None), c("Vertical", SD::Vertical), c("Horizontal", SD::Horizontal),
              c("Both", SD::Both)});
    using SE = ui::ScrollEvent;
    setTable(L, "ScrollEvent",
             {c("ScrollToTop", SE::ScrollToTop), c("ScrollToBottom", SE::ScrollToBottom),
              c("ScrollToLeft", SE::ScrollToLeft), c("ScrollToRight", SE::ScrollToRight),
              c("Scrolling", SE::Scrolling), c("BounceTop", SE::BounceTop),
              c("BounceBottom", SE::BounceBottom), c("BounceLeft", SE::BounceLeft),
              c("BounceRight", SE::BounceRight)});
    using LG = ui::ListGravity;
    setTable(
        L, "ListGravity",
        {c("Left", LG::Left), c("Right", LG::Right), c("CenterHorizontal", LG::CenterHorizontal),
         c("Top", LG::Top), c("Bottom", LG::Bottom), c("CenterVertical", LG::CenterVertical)});
    setTable(L, "PageViewEvent", {c("Turning", ui::PageViewEvent::Turning)});
    using SS = ui::ScrollShare;
    setTable(L, "ScrollShare",
             {c("Intercept", SS::Intercept), c("Share", SS::Share), c("None", SS::None)});
    using LD = ui::LoadingBarDirection;
    setTable(L, "LoadingBarDirection", {c("Left", LD::Left), c("Right", LD::Right)});
    using CE = ui::CheckBoxEvent;
    setTable(L, "CheckBoxEvent", {c("Selected", CE::Selected), c("Unselected", CE::Unselected)});
    setTable(L, "SliderEvent", {c("PercentChanged", ui::SliderEvent::PercentChanged)});
    using TF = ui::TextFieldEvent;
    setTable(L, "TextFieldEvent",
             {c("Attach", TF::Attach), c("Detach", TF::Detach), c("InsertText", TF::InsertText),
              c("DeleteBackward", TF::DeleteBackward)});
    lua_pop(L, 2);
}

}  // namespace

void openUiGlue(lua_State* L) {
    setMethod(L, "kv::ui::Widget", "addTouchEventListener", addTouchEventListener);
    setMethod(L, "kv::ui::Widget", "registerScriptTapHandler", registerScriptTapHandler);
    setMethod(L, "kv::ui::Widget", "getWidgetChildren", getWidgetChildren);
    setMethod(L, "kv::ui::ScrollView", "addEventListener", addEventListener<Bound<ui::ScrollView>>);
    setMethod(L, "kv::ui::PageView", "addEventListener", addEventListener<Bound<ui::PageView>>);
    setMethod(L, "kv::ui::CheckBox", "addEventListener", addEventListener<Bound<ui::CheckBox>>);
    setMethod(L, "kv::ui::Slider", "addEventListener", addEventListener<Bound<ui::Slider>>);
    setMethod(L, "kv::ui::TextField", "addEventListener", addEventListener<Bound<ui::TextField>>);
    openUiConstants(L);
}

}  // namespace kv::script
