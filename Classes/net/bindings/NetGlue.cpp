#include "net/bindings/NetGlue.h"

#include <tolua++.h>

#include "engine/script/ScriptHost.h"
#include "net/CMessageMgr.h"

namespace {

// The registered handler, or a script error in the generated bindings' words. Raises before
// any native object is made, so nothing is skipped by the error's jump.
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

void RequestPost2(CMessageMgr* self, lua_State* L, const char* url, const char* act,
                  const char* mod, const char* args, int handler) {
    int h = takeHandler(L, handler, 6, "RequestPost2");
    self->RequestPost2(url, act, mod, args, h);
}

void RequestPostBackground2(CMessageMgr* self, lua_State* L, const char* url, const char* act,
                            const char* mod, const char* args, int handler) {
    int h = takeHandler(L, handler, 6, "RequestPostBackground2");
    self->RequestPostBackground2(url, act, mod, args, h);
}

void RequestGetFeedBackScriptHandler(CMessageMgr* self, lua_State* L, const char* content,
                                     int handler) {
    int h = takeHandler(L, handler, 3, "RequestGetFeedBackScriptHandler");
    self->RequestGetFeedBackScriptHandler(content, h);
}
