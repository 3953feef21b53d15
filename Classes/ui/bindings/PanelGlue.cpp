/*
 * Lets Lua code register functions on panels and message boxes. Each wrapper has takeHandler turn
 * the function at stack index fn into an integer handler, then passes that integer to the C++
 * object. The six panel event registrations go through registerSlot; the tap handler and Open2
 * call takeHandler themselves, because their function sits later in the argument list and may be
 * nil.
 */
#include "Classes/ui/bindings/PanelGlue.h"

#include <tolua++.h>

#include "Classes/ui/BasePanelEx.h"
#include "Classes/ui/MessageBox.h"
#include "engine/script/bindings/GlueSupport.h"

using kv::script::takeHandler;

namespace {

using Slot = void (BasePanelEx::*)(int);

void registerSlot(BasePanelEx* self, lua_State* L, lua_Function fn, Slot slot, const char* name) {
    // The 2 is the function's place in the script call, after the panel at 1. An argument error is
    // raised here, before the panel is touched.
    const int h = takeHandler(L, fn, 2, name, false);
    (self->*slot)(h);
}

}  // namespace

void BasePanelEx_registerInitHandler(BasePanelEx* self, lua_State* L, lua_Function fn) {
    registerSlot(self, L, fn, &BasePanelEx::registerInitHandler, "registerInitHandler");
}

void BasePanelEx_registerOnShowHandler(BasePanelEx* self, lua_State* L, lua_Function fn) {
    registerSlot(self, L, fn, &BasePanelEx::registerOnShowHandler, "registerOnShowHandler");
}

void BasePanelEx_registerOnHideHandler(BasePanelEx* self, lua_State* L, lua_Function fn) {
    registerSlot(self, L, fn, &BasePanelEx::registerOnHideHandler, "registerOnHideHandler");
}

void BasePanelEx_registerOnDestroyHandler(BasePanelEx* self, lua_State* L, lua_Function fn) {
    registerSlot(self, L, fn, &BasePanelEx::registerOnDestroyHandler, "registerOnDestroyHandler");
}

void BasePanelEx_registerForceUpdateHandler(BasePanelEx* self, lua_State* L, lua_Function fn) {
    registerSlot(self, L, fn, &BasePanelEx::registerForceUpdateHandler,
                 "registerForceUpdateHandler");
}

void BasePanelEx_registerOnOverlappedHandler(BasePanelEx* self, lua_State* L, lua_Function fn) {
    registerSlot(self, L, fn, &BasePanelEx::registerOnOverlappedHandler,
                 "registerOnOverlappedHandler");
}

void BasePanelEx_registerScriptTapHandler(BasePanelEx* self, lua_State* L, const char* childName,
                                          lua_Function fn) {
    // childName is argument 2, so the function is argument 3.
    const int h = takeHandler(L, fn, 3, "registerScriptTapHandler", true);
    self->registerScriptTapHandler(childName, h);
}

void CMessageBox_Open2(CMessageBox* self, lua_State* L, int kind, const char* text, lua_Function fn,
                       const char* text2, const char* text3) {
    // The box, kind and text come first, which makes the function argument 4.
    const int h = takeHandler(L, fn, 4, "Open2", true);
    self->Open2(kind, text, h, text2, text3);
}
