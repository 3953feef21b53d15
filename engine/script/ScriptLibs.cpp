#include "engine/script/ScriptLibs.h"

#include <lua.hpp>
#include <string>

#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"
#include "engine/script/ScriptHost.h"

extern "C" int luaopen_cjson(lua_State* L);
extern "C" int luaopen_cjson_safe(lua_State* L);

namespace kv::script {

namespace {

// print(...): the arguments through tostring, tab-separated, as one script log line.
int scriptPrint(lua_State* L) {
    const int n = lua_gettop(L);
    lua_getglobal(L, "tostring");
    int pieces = 0;
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, n + 1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        if (!lua_isstring(L, -1))
            return luaL_error(L, "'tostring' must return a string to 'print'");
        ++pieces;
        if (i < n) {
            lua_pushliteral(L, "\t");
            ++pieces;
        }
        if (pieces >= 32) {  // keep the stack small for long argument lists
            lua_concat(L, pieces);
            pieces = 1;
        }
    }
    lua_concat(L, pieces);
    kv::logScript("%s", lua_tostring(L, -1));
    return 0;
}

// Loads the module file or explains why not; returns the number of results to give back, or -1
// with the error message pushed.
int loadModule(lua_State* L, const char* name) {
    ScriptHost& host = ScriptHost::instance();
    std::string path = host.findModule(name);
    if (path.empty()) {
        lua_pushfstring(L, "\n\tno module '%s' in the file search paths", name);
        return 1;
    }
    auto bytes = FileSystem::readFile(path);
    if (!bytes) {
        lua_pushfstring(L, "error loading module '%s': cannot read '%s'", name, path.c_str());
        return -1;
    }
    std::string error;
    if (!host.loadBuffer(bytes->data(), bytes->size(), host.chunkNameFor(path), &error)) {
        lua_pushfstring(L, "error loading module '%s' from file '%s':\n\t%s", name, path.c_str(),
                        error.c_str());
        return -1;
    }
    return 1;
}

int moduleLoader(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    int n = loadModule(L, name);
    if (n < 0) return lua_error(L);
    return n;
}

}  // namespace

int tracebackHandler(lua_State* L) {
    const char* msg = lua_tostring(L, 1);
    if (!msg) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_isstring(L, -1)) {
            msg = lua_tostring(L, -1);
        } else {
            msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
        }
    }
    // Scripts that install "__G__TRACKBACK__" see every error first (they may report it
    // themselves); the host still logs the message with the traceback.
    lua_getglobal(L, "__G__TRACKBACK__");
    if (lua_isfunction(L, -1)) {
        lua_pushstring(L, msg);
        if (lua_pcall(L, 1, 0, 0) != 0) lua_pop(L, 1);
    } else {
        lua_pop(L, 1);
    }
    luaL_traceback(L, L, msg, 1);
    return 1;
}

void installPrint(lua_State* L) {
    lua_pushcfunction(L, scriptPrint);
    lua_setglobal(L, "print");
}

void installModuleLoader(lua_State* L) {
    // Our loader goes right after package.preload, ahead of the standard path searchers.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    const int count = static_cast<int>(lua_objlen(L, -1));
    for (int i = count; i >= 2; --i) {
        lua_rawgeti(L, -1, i);
        lua_rawseti(L, -2, i + 1);
    }
    lua_pushcfunction(L, moduleLoader);
    lua_rawseti(L, -2, 2);
    lua_pop(L, 2);
}

void installJson(lua_State* L) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    lua_pushcfunction(L, luaopen_cjson);
    lua_setfield(L, -2, "cjson");
    lua_pushcfunction(L, luaopen_cjson_safe);
    lua_setfield(L, -2, "cjson.safe");
    lua_pop(L, 2);
}

}  // namespace kv::script
