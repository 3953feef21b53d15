#pragma once

struct lua_State;

namespace kv::script {

// The host's additions to a fresh state: `print` to the script log, the module loader over the
// file search, and "cjson" in package.preload.
void installPrint(lua_State* L);
void installModuleLoader(lua_State* L);
void installJson(lua_State* L);

// The message handler used for protected calls: the error text followed by a traceback. A
// script-defined "__G__TRACKBACK__" is called with the error text first.
int tracebackHandler(lua_State* L);

}  // namespace kv::script
