/*
 * Owns the Lua state and runs script code in it. Source goes through loadBuffer, which decrypts
 * signed data and compiles it; pcall then runs the chunk and hands a failure, with its traceback,
 * to reportError. Opening a state installs the libraries first and the engine bindings last, and
 * closing it drops the bookkeeping tied to that state before freeing it. Script files and modules
 * are looked up in the file search, and modules also in the extra folders added here.
 */
#include "engine/script/ScriptHost.h"

#include <cstring>
#include <lua.hpp>

#include "engine/config/DeploySettings.h"
#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"
#include "engine/script/ScriptCipher.h"
#include "engine/script/ScriptFastIndex.h"
#include "engine/script/ScriptLibs.h"
#include "engine/script/ScriptWidgetCallbacks.h"
#include "engine/script/bindings/EngineGlue.h"

namespace kv {

namespace {

void onRefDestroyed(Ref* ref) {
    ScriptHost::instance().dropObject(ref);
}

// "a.b.c", "a/b/c" and "a/b/c.lua" all name "a/b/c.lua".
std::string moduleFileName(const std::string& name) {
    std::string rel = name;
    const std::string ext = ".lua";
    // The extension is cut before dots become slashes: "a/b.lua" is reduced to "a/b" and ends as
    // "a/b.lua", where converting first would give "a/b/lua.lua".
    if (rel.size() > ext.size() && rel.compare(rel.size() - ext.size(), ext.size(), ext) == 0)
        rel.resize(rel.size() - ext.size());
    for (char& c : rel) {
        if (c == '.' || c == '\\') c = '/';
    }
    return rel + ext;
}

}  // namespace

ScriptHost& ScriptHost::instance() {
    // Never destroyed: objects may die during exit and still call the destroy hook.
    static ScriptHost* host = new ScriptHost();
    return *host;
}

ScriptHost::ScriptHost() {
    const DeploySettings& deploy = DeploySettings::instance();
    key_ = deploy.scriptKey();
    signature_ = deploy.scriptSignature();
    // The static in instance() is still being initialised while this runs, so nothing reached from
    // open() may call instance().
    open();
    Ref::setDestroyHook(&onRefDestroyed);
    // Lives as long as the host (for ever): widgets call their script handlers through it.
    ui::ScriptCallbacks::install(new ScriptWidgetCallbacks(handlers_));
}

void ScriptHost::open() {
    L_ = luaL_newstate();
    luaL_openlibs(L_);
    script::installPrint(L_);
    script::installModuleLoader(L_);
    script::installJson(L_);
    handlers_.attach(L_);
    // Comes last because it ends in installFastIndex, whose setup script needs table.concat and
    // loadstring from the standard libraries.
    openBindings(script::openEngineBindings, "engine");
}

void ScriptHost::close() {
    // Registry references are plain numbers that mean something only in this state; kept longer,
    // they would pick out unrelated values in the next one.
    handlers_.clear();
    names_.reset();
    aliases_.clear();
    uboxRefs_.clear();
    lua_State* L = L_;
    L_ = nullptr;  // objects freed while closing must not reach the dying state
    if (L) lua_close(L);
}

void ScriptHost::reset() {
    close();
    // Folders from addSearchPath have to be added again after a reset; the key, signature and
    // error listener stay.
    modulePaths_.clear();
    open();
}

void ScriptHost::reportError(const std::string& text) {
    log("[LUA ERROR] %s", text.c_str());
    if (!errorListener_ || inErrorListener_) return;
    // A listener that raises a script error of its own must not come round again.
    inErrorListener_ = true;
    // Called through a copy, so a listener may replace itself with setErrorListener while it is
    // running.
    ErrorListener listener = errorListener_;
    listener(text);
    inErrorListener_ = false;
}

void ScriptHost::setXxteaKeyAndSign(const std::string& key, const std::string& signature) {
    key_ = key;
    signature_ = signature;
}

bool ScriptHost::pcall(int nargs, int nresults) {
    CallTime time(*this);
    // The index of the function itself. With 5 values on the stack and 2 arguments it is 3: the
    // traceback handler goes in at 3, the function moves to 4, and once the handler is removed any
    // results start at 3.
    const int base = lua_gettop(L_) - nargs;
    lua_pushcfunction(L_, script::tracebackHandler);
    lua_insert(L_, base);
    int rc = lua_pcall(L_, nargs, nresults, base);
    lua_remove(L_, base);
    if (rc != 0) {
        const char* msg = lua_tostring(L_, -1);
        // Copied before the pop, since Lua may free the string once it is off the stack. An error
        // value that is neither a string nor a number has no text.
        std::string text = msg ? msg : "(no message)";
        lua_pop(L_, 1);
        reportError(text);
        return false;
    }
    return true;
}

bool ScriptHost::loadBuffer(const uint8_t* data, size_t size, const std::string& chunkName,
                            std::string* error) {
    // Declared out here because `data` points into it after decryption, until the chunk is
    // compiled.
    std::vector<uint8_t> plain;
    const bool isSigned = isSealed(data, size, signature_);
    if (isSigned) {
        auto decrypted = openScript(data, size, key_, signature_);
        if (!decrypted) {
            log("script %s is signed but does not decrypt with the configured key, refused",
                chunkName.c_str());
            if (error) *error = "encrypted script refused";
            return false;
        }
        plain = std::move(*decrypted);
        data = plain.data();
        size = plain.size();
    }
    // Tested after decryption, so a UTF-8 byte order mark inside sealed source is dropped too.
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
        data += 3;
        size -= 3;
    }
    if (luaL_loadbuffer(L_, reinterpret_cast<const char*>(data), size, chunkName.c_str()) == 0)
        return true;
    const char* msg = lua_tostring(L_, -1);
    std::string text = msg ? msg : "(no message)";
    lua_pop(L_, 1);
    if (isSigned) {
        // Never echo what a wrong key produced.
        log("script %s is signed but did not decrypt to a loadable chunk, refused",
            chunkName.c_str());
        text = "encrypted script refused";
    } else if (!error) {
        // When the caller passed `error`, the message goes back through it and the listener is not
        // called.
        reportError(text);
    }
    if (error) *error = text;
    return false;
}

bool ScriptHost::executeString(const std::string& code) {
    const int top = lua_gettop(L_);
    bool ok =
        loadBuffer(reinterpret_cast<const uint8_t*>(code.data()), code.size(), code) && pcall(0, 0);
    lua_settop(L_, top);
    return ok;
}

bool ScriptHost::executeScriptFile(const std::string& name) {
    FileSystem& fs = FileSystem::instance();
    std::string path = fs.fullPathFor(name);
    if (path.empty()) {
        log("script file %s not found", name.c_str());
        return false;
    }
    auto bytes = FileSystem::readFile(path);
    if (!bytes) {
        log("script file %s could not be read", path.c_str());
        return false;
    }
    const int top = lua_gettop(L_);
    bool ok = loadBuffer(bytes->data(), bytes->size(), chunkNameFor(path)) && pcall(0, 0);
    lua_settop(L_, top);
    return ok;
}

std::string ScriptHost::chunkNameFor(const std::string& path) const {
    // The longest root that holds the file: roots may lie inside one another.
    size_t cut = 0;
    auto consider = [&](const std::string& root) {
        // With roots "/game/" and "/game/src/", the path "/game/src/ui/a.lua" gives cut 6, then
        // 10, and the name "@ui/a.lua". A root without a closing slash is passed over, as it could
        // match half a folder name.
        if (root.size() > cut && path.size() > root.size() && root.back() == '/' &&
            path.compare(0, root.size(), root) == 0)
            cut = root.size();
    };
    for (const std::string& root : FileSystem::instance().searchPaths()) consider(root);
    for (const std::string& root : modulePaths_) consider(root);
    return "@" + path.substr(cut);
}

void ScriptHost::addSearchPath(const std::string& dir) {
    if (dir.empty()) return;
    // The closing slash lets findModule join names directly and chunkNameFor accept the folder as
    // a root; it also makes "lib" and "lib/" one entry.
    std::string d = dir.back() == '/' ? dir : dir + "/";
    for (auto& p : modulePaths_) {
        if (p == d) return;
    }
    modulePaths_.push_back(d);
}

std::string ScriptHost::findModule(const std::string& name) const {
    if (name.empty()) return "";
    std::string rel = moduleFileName(name);
    std::string path = FileSystem::instance().fullPathFor(rel);
    if (!path.empty()) return path;
    // Reached only when the file search has no match, so a module there hides one of the same name
    // in these folders, which are tried in the order added.
    for (auto& dir : modulePaths_) {
        std::string candidate = dir + rel;
        if (FileSystem::fileExists(candidate)) return candidate;
    }
    return "";
}

bool ScriptHost::openBindings(int (*open)(lua_State*), const char* name) {
    const int top = lua_gettop(L_);
    lua_pushcfunction(L_, open);
    bool ok = pcall(0, 0);
    lua_settop(L_, top);
    if (!ok) log("script bindings %s failed to open", name);
    // Both steps run even if the opener failed, so classes registered before the error are still
    // covered. They must follow registration, because the fast lookups keep each class chain as it
    // stood when they were made.
    collectObjectTables();
    script::installFastIndex(L_);
    return ok;
}

}  // namespace kv
