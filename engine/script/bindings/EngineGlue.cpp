/*
 * Opens the generated engine module and adds file system functions, a null test and named
 * constants to it. The generated part comes first, because the additions write into class
 * metatables and the global `kv` table, which must exist by then. The file system functions check
 * their arguments, fetch the native object with self(), which raises a script error if that object
 * is gone, and return the number of results left on the stack.
 */
#include "engine/script/bindings/EngineGlue.h"

#include <tolua++.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/label/TextLayout.h"
#include "engine/log/Log.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/script/bindings/GlueSupport.h"

int tolua_kvengine_open(lua_State* L);

namespace kv {

// The text goes through "%s", so percent signs in it are logged as they are; null logs an empty
// line.
void scriptLog(const char* text) {
    log("%s", text ? text : "");
}

namespace script {

namespace {

int searchPaths(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "kv::FileSystem", 0, &err) || !tolua_isnoobj(L, 2, &err))
        return argumentError(L, "searchPaths", &err);
    const auto& paths = self<FileSystem>(L, "searchPaths")->searchPaths();
    lua_createtable(L, static_cast<int>(paths.size()), 0);
    // Lua lists start at 1, so paths[0] becomes element 1. The script gets a copy: editing the
    // table leaves the native list alone until setSearchPaths is called.
    for (size_t i = 0; i < paths.size(); ++i) {
        lua_pushlstring(L, paths[i].data(), paths[i].size());
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// setSearchPaths({dir, ...}): entries that are not strings are skipped.
int setSearchPaths(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "kv::FileSystem", 0, &err) || !tolua_istable(L, 2, 0, &err) ||
        !tolua_isnoobj(L, 3, &err))
        return argumentError(L, "setSearchPaths", &err);
    FileSystem* fs = self<FileSystem>(L, "setSearchPaths");
    std::vector<std::string> paths;
    const int n = static_cast<int>(lua_objlen(L, 2));
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, 2, i);
        // lua_type rather than lua_isstring, which would also accept numbers: {"res", 5, "data"}
        // gives two paths, "res" and "data".
        if (lua_type(L, -1) == LUA_TSTRING) paths.emplace_back(lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    fs->setSearchPaths(paths);
    return 0;
}

// readText(name): the file's text, or nil when it cannot be read.
int readText(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "kv::FileSystem", 0, &err) || !tolua_isstring(L, 2, 0, &err) ||
        !tolua_isnoobj(L, 3, &err))
        return argumentError(L, "readText", &err);
    FileSystem* fs = self<FileSystem>(L, "readText");
    auto text = fs->readText(lua_tostring(L, 2));
    if (!text) {
        lua_pushnil(L);
        return 1;
    }
    // Pushed with its size, so NUL bytes do not cut the text short; a text of size zero arrives as
    // "" and not as nil.
    lua_pushlstring(L, text->data(), text->size());
    return 1;
}

// kv.isNull(obj): true for nil and for objects whose native side is gone.
int isNull(lua_State* L) {
    // A full userdata holds the object's address, which dropAddress sets to null on destruction.
    // Light userdata has another type tag and is not dereferenced; it gives false, as do numbers
    // and tables.
    bool null = lua_isnil(L, 1) ||
                (lua_type(L, 1) == LUA_TUSERDATA && !*static_cast<void**>(lua_touserdata(L, 1)));
    lua_pushboolean(L, null);
    return 1;
}

// Scoped enums as tables of numbers in the `kv` module, e.g. kv.TextHAlign.Center.
void openConstants(lua_State* L) {
    // `kv` stays on top of the stack through the setTable calls, since each adds its table to
    // whatever is there.
    lua_getglobal(L, "kv");
    setTable(L, "TextHAlign",
             {constant("Left", TextHAlign::Left), constant("Center", TextHAlign::Center),
              constant("Right", TextHAlign::Right)});
    setTable(L, "TextVAlign",
             {constant("Top", TextVAlign::Top), constant("Center", TextVAlign::Center),
              constant("Bottom", TextVAlign::Bottom)});
    using RP = ResolutionPolicy;
    setTable(L, "ResolutionPolicy",
             {constant("EXACT_FIT", RP::EXACT_FIT), constant("NO_BORDER", RP::NO_BORDER),
              constant("SHOW_ALL", RP::SHOW_ALL), constant("FIXED_HEIGHT", RP::FIXED_HEIGHT),
              constant("FIXED_WIDTH", RP::FIXED_WIDTH)});
    lua_pop(L, 1);

    // These two go straight into the class table, without a table of their own, so scripts read
    // kv.ProgressTimer.TYPE_BAR.
    luaL_getmetatable(L, "kv::ProgressTimer");
    setConstants(L, {constant("TYPE_RADIAL", ProgressTimer::Type::Radial),
                     constant("TYPE_BAR", ProgressTimer::Type::Bar)});
    lua_pop(L, 1);
}

}  // namespace

int openEngineBindings(lua_State* L) {
    tolua_kvengine_open(L);
    setMethod(L, "kv::FileSystem", "searchPaths", searchPaths);
    setMethod(L, "kv::FileSystem", "setSearchPaths", setSearchPaths);
    setMethod(L, "kv::FileSystem", "readText", readText);
    openNodeGlue(L);
    openActionGlue(L);
    openSchedulerGlue(L);
    openNotificationGlue(L);
    openUiGlue(L);
    openConstants(L);
    lua_getglobal(L, "kv");
    lua_pushcfunction(L, isNull);
    lua_setfield(L, -2, "isNull");
    lua_pop(L, 1);
    return 0;
}

}  // namespace script
}  // namespace kv
