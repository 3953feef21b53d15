/*
 * Detects changed Lua and JSON files by comparing time and size with the previous scan, and
 * applies them to the running game. The frame listener set by start calls checkNow at most once
 * per kPollSeconds. checkNow takes the settled changes from scan, hands Lua files to reloadModule
 * and clears the layout caches for JSON files. One reset follows the whole batch, so the screens
 * are rebuilt once, after the last file was applied.
 */
#include "host/HotReload.h"

#include <lua.hpp>
#include <system_error>

#include "Classes/app/base/AppHooks.h"
#include "Classes/ui/JsonLoader.h"
#include "engine/director/Director.h"
#include "engine/log/Log.h"
#include "engine/script/ScriptHost.h"

namespace kvhost {

namespace {

namespace fs = std::filesystem;

bool watched(const fs::path& path) {
    const std::string ext = path.extension().string();
    return ext == ".lua" || ext == ".json";
}

// The file a module name stands for, as `require` reads it ("a.b", "a/b" and "a/b.lua" are all
// "a/b.lua").
std::string moduleFile(std::string name) {
    // The suffix has to go before the dots turn into slashes, or "a/b.lua" would become
    // "a/b/lua.lua".
    const std::string ext = ".lua";
    if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
        name.resize(name.size() - ext.size());
    for (char& c : name)
        if (c == '.' || c == '\\') c = '/';
    return name + ext;
}

// The package.loaded names whose file is `rel`.
std::vector<std::string> loadedNamesOf(lua_State* L, const std::string& rel) {
    // A list, because one file can be loaded under several names: "a.b" and "a/b" have separate
    // entries.
    std::vector<std::string> names;
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaded");
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        lua_pop(L, 1);
        // The type is tested first because lua_tostring would turn a number key into a string in
        // place, which breaks lua_next.
        if (lua_type(L, -1) == LUA_TSTRING) {
            std::string name = lua_tostring(L, -1);
            if (moduleFile(name) == rel) names.push_back(name);
        }
    }
    lua_pop(L, 2);
    return names;
}

}  // namespace

HotReload::HotReload(std::vector<std::string> roots) : roots_(std::move(roots)) {
    scan();  // what is there now is the starting point
    primed_ = true;
    lastPoll_ = std::chrono::steady_clock::now();
}

HotReload::~HotReload() {
    // The listener captures this and must not outlive the object. The id stays 0 when start was
    // not called.
    if (listener_) kv::Director::instance().removeFrameListener(listener_);
}

void HotReload::start() {
    kv::log("hot reload: watching the Lua files and layouts of %zu content roots", roots_.size());
    listener_ = kv::Director::instance().addFrameListener([this](float) {
        const auto now = std::chrono::steady_clock::now();
        if (std::chrono::duration<double>(now - lastPoll_).count() < kPollSeconds) return;
        lastPoll_ = now;
        checkNow();
    });
}

// A deleted file is not reported. Its entry stays in seen_, so it counts as changed on its return
// only if its time or size differs.
std::vector<HotReload::Changed> HotReload::scan() {
    std::vector<Changed> changed;
    for (const std::string& root : roots_) {
        std::error_code ec;
        fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied,
                                            ec);
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec) || !watched(it->path())) continue;
            Seen now{it->last_write_time(ec), it->file_size(ec), false};
            // Skips just this file: increment sets ec anew before the loop condition reads it.
            if (ec) continue;
            const std::string full = it->path().string();
            // primed_ becomes the new entry's pending flag: files found by the constructor's scan
            // stay quiet, files that appear later are reported once they settle.
            auto [at, added] = seen_.try_emplace(full, Seen{now.time, now.size, primed_});
            Seen& seen = at->second;
            if (added) continue;
            if (seen.time != now.time || seen.size != now.size) {
                // Still being written, perhaps: it counts once it stays the same for a poll.
                seen = Seen{now.time, now.size, true};
                continue;
            }
            // A save first seen at poll 5 is reported at poll 6 if nothing changed in between;
            // another write seen at poll 6 moves it to poll 7.
            if (!seen.pending) continue;
            seen.pending = false;
            std::string rel = fs::relative(it->path(), root, ec).generic_string();
            if (!ec) changed.push_back({root, rel});
        }
    }
    return changed;
}

HotReload::Reload HotReload::reloadModule(const Changed& file) {
    kv::ScriptHost& host = kv::ScriptHost::instance();
    lua_State* L = host.state();
    std::vector<std::string> names = loadedNamesOf(L, file.rel);
    if (names.empty()) {
        kv::log("hot reload: %s changed; it is not a loaded module, nothing to reload",
                file.rel.c_str());
        return Reload::NotLoaded;
    }
    Reload result = Reload::NotLoaded;
    for (const std::string& name : names) {
        // Shadowed by a file earlier in the search order: that one is what `require` reads.
        const std::string path = host.findModule(name);
        if (fs::path(path).lexically_normal() !=
            (fs::path(file.root) / file.rel).lexically_normal())
            continue;
        // Both ways out of the loop body after this point restore this height, whatever was pushed
        // in between.
        const int top = lua_gettop(L);
        lua_getglobal(L, "package");
        lua_getfield(L, -1, "loaded");
        const int loaded = lua_gettop(L);
        lua_getfield(L, loaded, name.c_str());  // the old value
        const int old = lua_gettop(L);
        // require returns the cached value of a name that is still in package.loaded, without
        // running the file.
        lua_pushnil(L);
        lua_setfield(L, loaded, name.c_str());
        lua_getglobal(L, "require");
        lua_pushstring(L, name.c_str());
        if (!host.pcall(1, 1)) {
            // The old code stays loaded, so that the next save tries again.
            lua_pushvalue(L, old);
            lua_setfield(L, loaded, name.c_str());
            kv::log("hot reload: %s did not reload (the error is above); the screen stays",
                    file.rel.c_str());
            result = Reload::Failed;
            lua_settop(L, top);
            continue;
        }
        const int fresh = lua_gettop(L);
        // A module that returns its old table again needs no merge. If either value is not a
        // table, the new one stays in package.loaded as it is.
        if (lua_istable(L, old) && lua_istable(L, fresh) && !lua_rawequal(L, old, fresh)) {
            // Holders of the old table get the new fields; keys the new module lacks go.
            lua_pushnil(L);
            while (lua_next(L, old) != 0) {
                lua_pop(L, 1);
                lua_pushvalue(L, -1);
                // Raw access, so that an __index metamethod cannot make a missing key look
                // present.
                lua_rawget(L, fresh);
                const bool gone = lua_isnil(L, -1);
                lua_pop(L, 1);
                if (gone) {
                    // Clearing an existing field is allowed during lua_next, adding one is not,
                    // hence the second pass over the new table. With old keys a, b and new keys b,
                    // c, this pass removes a and the next sets b and c.
                    lua_pushvalue(L, -1);
                    lua_pushnil(L);
                    lua_rawset(L, old);
                }
            }
            lua_pushnil(L);
            while (lua_next(L, fresh) != 0) {
                // Turns key, value into key, key, value: lua_rawset uses up the upper pair and
                // lua_next still finds its key.
                lua_pushvalue(L, -2);
                lua_insert(L, -2);
                lua_rawset(L, old);
            }
            // require has stored the new table; the old one goes back in, so later calls get the
            // same table that earlier holders have.
            lua_pushvalue(L, old);
            lua_setfield(L, loaded, name.c_str());
        }
        lua_settop(L, top);
        kv::log("hot reload: reloaded the module %s (%s)", name.c_str(), file.rel.c_str());
        // Failed is kept: if one name of the file fails and another reloads, the file still counts
        // as failed.
        if (result == Reload::NotLoaded) result = Reload::Done;
    }
    return result;
}

int HotReload::checkNow() {
    std::vector<Changed> changed = scan();
    if (changed.empty()) return 0;
    bool reset = false, ok = true;
    for (const Changed& file : changed) {
        if (fs::path(file.rel).extension() == ".json") {
            JsonLoader::sharedLoader()->clean();
            kv::log("hot reload: %s changed; the layout caches are cleared", file.rel.c_str());
            reset = true;
        } else {
            const Reload r = reloadModule(file);
            ok = ok && r != Reload::Failed;
            reset = reset || r == Reload::Done;
        }
    }
    // One failed module blocks the reset for the whole batch, though the other files' changes are
    // already in place.
    if (reset && ok) {
        kv::log("hot reload: one-key reset (redo_startup) to build the screens again");
        AppHooks::call(AppHooks::instance().oneKeyReset, "one-key reset (login)");
    }
    return static_cast<int>(changed.size());
}

}  // namespace kvhost
