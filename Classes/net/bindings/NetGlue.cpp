/*
 * Adapts three CMessageMgr requests to script callers. Each function first turns the stack index
 * of the script function into a handler id, then calls the manager's method of the same name with
 * it.
 */
#include "Classes/net/bindings/NetGlue.h"

#include <tolua++.h>

#include "Classes/net/CMessageMgr.h"
#include "engine/script/bindings/GlueSupport.h"

using kv::script::takeHandler;

void RequestPost2(CMessageMgr* self, lua_State* L, const char* url, const char* act,
                  const char* mod, const char* args, int handler) {
    // Taken before the request is made, so a wrong argument raises its error with nothing sent.
    // Self is argument 1 and the four strings are 2 to 5, hence 6.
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
    // Only the content sits between self and the function, hence 3.
    int h = takeHandler(L, handler, 3, "RequestGetFeedBackScriptHandler");
    self->RequestGetFeedBackScriptHandler(content, h);
}
