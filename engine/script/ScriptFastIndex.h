#pragma once

struct lua_State;

namespace kv::script {

// Replaces the binding runtime's member lookup on class metatables with a quicker one for the
// common case (a method name on an object): the object's peer table first, then the class chain.
// Anything else (numeric keys, variables, misses) goes to the runtime's own lookup, so the
// results are the same. Safe to run again after more classes are registered.
void installFastIndex(lua_State* L);

}  // namespace kv::script
