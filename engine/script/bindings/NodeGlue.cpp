// Node functions that take script values: the children list and timers with script handlers.
#include "engine/scene/Node.h"
#include "engine/script/bindings/GlueSupport.h"

namespace kv::script {

namespace {

// node:getChildren() -> { child, ... }
int getChildren(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "kv::Node", 0, &err) || !tolua_isnoobj(L, 2, &err))
        return argumentError(L, "getChildren", &err);
    // With no children the script gets an empty table, not nil, so it can loop over the result
    // without a test.
    const auto& children = self<Node>(L, "getChildren")->getChildren();
    lua_createtable(L, static_cast<int>(children.size()), 0);
    for (size_t i = 0; i < children.size(); ++i) {
        push(L, children[i], "kv::Node");
        // Lua arrays start at 1, so children[0] goes to index 1. lua_rawseti pops the child, which
        // leaves the table on top for the next round and for the return.
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// node:scheduleUpdateLua(fn [, priority]): fn(dt) every frame while the node runs.
int scheduleUpdateLua(lua_State* L) {
    tolua_Error err;
    // The checks are all done before a handler is held, so a bad call leaves through argumentError
    // with nothing to release.
    if (!tolua_isusertype(L, 1, "kv::Node", 0, &err) || !isFunction(L, 2, &err) ||
        !tolua_isnumber(L, 3, 1, &err) || !tolua_isnoobj(L, 4, &err))
        return argumentError(L, "scheduleUpdateLua", &err);
    Node* node = self<Node>(L, "scheduleUpdateLua");
    // Left out, the priority is 0; a fraction is cut, so 2.9 becomes 2.
    int priority = static_cast<int>(tolua_tonumber(L, 3, 0));
    HandlerPtr h = holdHandler(L, 2);
    // The update hangs on the node itself, without a key. A node that is not running passes true
    // as the third argument, in keeping with fn running only while the node does.
    Node::scheduler().scheduleUpdate(node, priority, !node->isRunning(), callWithDt(h));
    return 0;
}

// Reads an optional repeat argument: left out it counts as -1, and a negative number means for
// ever. So 3 gives 3, 2.7 gives 2 and -1 gives kRepeatForever.
unsigned repeatCount(lua_State* L, int index) {
    double n = tolua_tonumber(L, index, -1);
    // The range test has to come before the cast, because converting a double that does not fit
    // into unsigned is undefined in C++. 1e12 therefore ends as kRepeatForever.
    return n < 0 || n >= kRepeatForever ? kRepeatForever : static_cast<unsigned>(n);
}

// node:scheduleLua(fn, key [, interval [, repeat [, delay]]]): fn(dt) on a timer; repeat < 0 or
// left out means for ever. node:unschedule(key) stops it.
int scheduleLua(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "kv::Node", 0, &err) || !isFunction(L, 2, &err) ||
        !tolua_isstring(L, 3, 0, &err) || !tolua_isnumber(L, 4, 1, &err) ||
        !tolua_isnumber(L, 5, 1, &err) || !tolua_isnumber(L, 6, 1, &err) ||
        !tolua_isnoobj(L, 7, &err))
        return argumentError(L, "scheduleLua", &err);
    Node* node = self<Node>(L, "scheduleLua");
    // Copied, as the pointer from lua_tostring is good only while the string is on the Lua stack.
    std::string key = lua_tostring(L, 3);
    float interval = static_cast<float>(tolua_tonumber(L, 4, 0));
    unsigned repeat = repeatCount(L, 5);
    float delay = static_cast<float>(tolua_tonumber(L, 6, 0));
    HandlerPtr h = holdHandler(L, 2);
    node->schedule(callWithDt(h), key, interval, repeat, delay);
    return 0;
}

// node:scheduleOnceLua(fn, delay, key)
int scheduleOnceLua(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "kv::Node", 0, &err) || !isFunction(L, 2, &err) ||
        !tolua_isnumber(L, 3, 0, &err) || !tolua_isstring(L, 4, 0, &err) ||
        !tolua_isnoobj(L, 5, &err))
        return argumentError(L, "scheduleOnceLua", &err);
    Node* node = self<Node>(L, "scheduleOnceLua");
    // Unlike in scheduleLua, the delay is required and stands before the key, so no default is
    // needed.
    float delay = static_cast<float>(lua_tonumber(L, 3));
    std::string key = lua_tostring(L, 4);
    HandlerPtr h = holdHandler(L, 2);
    node->scheduleOnce(callWithDt(h), delay, key);
    return 0;
}

}  // namespace

void openNodeGlue(lua_State* L) {
    setMethod(L, "kv::Node", "getChildren", getChildren);
    setMethod(L, "kv::Node", "scheduleUpdateLua", scheduleUpdateLua);
    setMethod(L, "kv::Node", "scheduleLua", scheduleLua);
    setMethod(L, "kv::Node", "scheduleOnceLua", scheduleOnceLua);
}

}  // namespace kv::script
