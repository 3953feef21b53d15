/*
 * Turns script functions into host handlers and registers them with the user data under a key; a
 * null key becomes the empty string.
 */
#include "Classes/player/bindings/UserdataGlue.h"

#include <tolua++.h>

#include "Classes/player/Userdata.h"
#include "engine/script/bindings/GlueSupport.h"

using kv::script::takeHandler;

void registerLoginUserProcessor(CUserdata* self, lua_State* L, const char* key, int handler) {
    // Taken first, so that a wrong argument raises its error before anything is registered.
    int h = takeHandler(L, handler, 3, "registerLoginUserProcessor");
    self->registerLoginUserProcessor(key ? key : "", h);
}

void registerDuplicateProcessor(CUserdata* self, lua_State* L, const char* key, int handler) {
    int h = takeHandler(L, handler, 3, "registerDuplicateProcessor");
    self->registerDuplicateProcessor(key ? key : "", h);
}
