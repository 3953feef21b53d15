#pragma once

struct lua_State;

namespace kv::script {

// Replaces the binding runtime's member lookup on class metatables with a script function that
// the VM runs without a native call: for an object without a peer and a name key it walks the
// class chain itself; everything else goes to the runtime's own lookup, so the results are the
// same. Objects that may have a peer are known because every way of giving one is watched (a
// member store on the object, tolua.setpeer, debug.setfenv); native code that sets a bound
// object's environment to a table must go through the runtime's setpeer as well.
// Safe to run again after more classes are registered.
void installFastIndex(lua_State* L);

}  // namespace kv::script
