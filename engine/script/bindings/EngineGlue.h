#pragma once

struct lua_State;

namespace kv {

// Native helpers behind the engine bindings.
void scriptLog(const char* text);

namespace script {

// Opens the generated engine module and the hand-written additions in `L`.
int openEngineBindings(lua_State* L);

}  // namespace script
}  // namespace kv
