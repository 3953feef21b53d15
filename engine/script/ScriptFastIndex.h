#pragma once

struct lua_State;

namespace kv::script {

// Replaces the binding runtime's member lookup on class metatables with a script function that
// the VM runs without a native call: for a name key it looks in the object's peer and through
// the class chain itself; everything else goes to the runtime's own lookup, so the results are
// the same. Peers are known because every way of giving one is watched (a member store on the
// object, tolua.setpeer, debug.setfenv). Safe to run again after more classes are registered.
void installFastIndex(lua_State* L);

// Native code that changes a bound object's peer (its environment) itself calls this with the
// object's stack index afterwards.
void forgetPeer(lua_State* L, int index);

}  // namespace kv::script
