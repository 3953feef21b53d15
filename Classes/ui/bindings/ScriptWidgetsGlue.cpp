/*
 * Hands Lua functions to a UICDLabel or a CNumEditorAct as integer handlers made by takeHandler.
 * In each call the function is argument 2, after the widget itself, and the closing false means
 * that nil is refused.
 */
#include "Classes/ui/bindings/ScriptWidgetsGlue.h"

#include <tolua++.h>

#include "Classes/ui/NumEditorAct.h"
#include "Classes/ui/UICDLabel.h"
#include "engine/script/bindings/GlueSupport.h"

void UICDLabel_registerTimeoutHandler(UICDLabel* self, lua_State* L, lua_Function fn) {
    self->registerTimeoutHandler(
        kv::script::takeHandler(L, fn, 2, "registerTimeoutHandler", false));
}

void CNumEditorAct_registerScriptNumAddHandler(CNumEditorAct* self, lua_State* L, lua_Function fn) {
    self->registerScriptNumAddHandler(
        kv::script::takeHandler(L, fn, 2, "registerScriptNumAddHandler", false));
}

void CNumEditorAct_registerScriptNumDecHandler(CNumEditorAct* self, lua_State* L, lua_Function fn) {
    self->registerScriptNumDecHandler(
        kv::script::takeHandler(L, fn, 2, "registerScriptNumDecHandler", false));
}
