#include "engine/script/ScriptNames.h"

#include <cstring>
#include <lua.hpp>

namespace kv::script {

// Pushes `name` and remembers it in `e` (when it is short enough).
void NameCache::remember(lua_State* L, Entry& e, const char* name) {
    const size_t length = std::strlen(name);
    lua_pushlstring(L, name, length);
    if (length > kMaxLength) return;
    lua_pushvalue(L, -1);
    if (e.ref > 0) {
        lua_rawseti(L, LUA_REGISTRYINDEX, e.ref);
    } else {
        e.ref = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    e.address = name;
    e.length = static_cast<uint8_t>(length);
    std::memcpy(e.text, name, length + 1);
}

}  // namespace kv::script
