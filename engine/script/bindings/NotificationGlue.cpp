// Notification observers with script handlers:
//   center:addScriptObserver(target, name, fn) -> true when added (one per target and name)
//   center:removeScriptObserver(target, name)
// The target is a bound object or a table that the script keeps alive; fn(name) runs on every
// post of `name`.
#include <string>

#include "engine/platform/NotificationCenter.h"
#include "engine/script/bindings/GlueSupport.h"

namespace kv::script {

namespace {

// Bound objects are identified by their native address, tables by their own.
const void* observerTarget(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TUSERDATA) return *static_cast<void**>(lua_touserdata(L, index));
    return lua_topointer(L, index);
}

bool isTarget(lua_State* L, int index, tolua_Error* err) {
    int t = lua_type(L, index);
    if ((t == LUA_TUSERDATA && *static_cast<void**>(lua_touserdata(L, index))) || t == LUA_TTABLE)
        return true;
    err->index = index;
    err->array = 0;
    err->type = "object or table";
    return false;
}

int addScriptObserver(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "kv::NotificationCenter", 0, &err) || !isTarget(L, 2, &err) ||
        !tolua_isstring(L, 3, 0, &err) || !isFunction(L, 4, &err) || !tolua_isnoobj(L, 5, &err))
        return argumentError(L, "addScriptObserver", &err);
    NotificationCenter* center = self<NotificationCenter>(L, "addScriptObserver");
    const void* target = observerTarget(L, 2);
    std::string name = lua_tostring(L, 3);
    if (center->hasObserver(target, name)) {
        lua_pushboolean(L, 0);
        return 1;
    }
    HandlerPtr h = holdHandler(L, 4);
    bool added = center->addObserver(target, name, [h, name](void*) {
        ScriptHost::instance().handlers().call(h->handle(), name);
    });
    lua_pushboolean(L, added);
    return 1;
}

int removeScriptObserver(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "kv::NotificationCenter", 0, &err) || !isTarget(L, 2, &err) ||
        !tolua_isstring(L, 3, 0, &err) || !tolua_isnoobj(L, 4, &err))
        return argumentError(L, "removeScriptObserver", &err);
    self<NotificationCenter>(L, "removeScriptObserver")
        ->removeObserver(observerTarget(L, 2), lua_tostring(L, 3));
    return 0;
}

}  // namespace

void openNotificationGlue(lua_State* L) {
    setMethod(L, "kv::NotificationCenter", "addScriptObserver", addScriptObserver);
    setMethod(L, "kv::NotificationCenter", "removeScriptObserver", removeScriptObserver);
}

}  // namespace kv::script
