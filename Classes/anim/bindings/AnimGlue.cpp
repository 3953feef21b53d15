/*
 * Takes a Lua function argument from the stack, turns it into a script-host handler and hands that
 * to the sprite.
 */
#include "Classes/anim/bindings/AnimGlue.h"

#include "Classes/anim/PosAnimationSpr.h"
#include "engine/script/bindings/GlueSupport.h"

void PosAnimationSpr_setLuaCallBackHandler(PosAnimationSpr* self, lua_State* L, lua_Function fn) {
    self->setLuaCallBackHandler(kv::script::takeHandler(L, fn, 2, "setLuaCallBackHandler", true));
}
