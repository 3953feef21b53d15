#include "Classes/player/bindings/UserdataGlue.h"

#include <tolua++.h>

#include "Classes/player/Userdata.h"
#include "engine/script/ScriptHost.h"

namespace {

// The registered handler, or a script error in the generated bindings' words.
int takeHandler(lua_State* L, int index, int argument, const char* fn) {
    if (index == 0 || !lua_isfunction(L, index)) {
        tolua_Error err;
        err.index = index == 0 ? argument : index;
        err.array = 0;
        err.type = "function";
        lua_pushfstring(L, "#ferror in function '%s'.", fn);
        tolua_error(L, lua_tostring(L, -1), &err);
        return 0;
    }
    return kv::ScriptHost::instance().handlers().registerHandler(L, index);
}

}  // namespace

void registerLoginUserProcessor(CUserdata* self, lua_State* L, const char* key, int handler) {
    int h = takeHandler(L, handler, 3, "registerLoginUserProcessor");
    self->registerLoginUserProcessor(key ? key : "", h);
}

void registerDuplicateProcessor(CUserdata* self, lua_State* L, const char* key, int handler) {
    int h = takeHandler(L, handler, 3, "registerDuplicateProcessor");
    self->registerDuplicateProcessor(key ? key : "", h);
}
