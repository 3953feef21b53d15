#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/script/ScriptHandlerMgr.h"
#include "engine/script/ScriptNames.h"

struct lua_State;

namespace kv {

class Ref;

// The one script state of the process (LuaJIT through the Lua 5.1 API). It opens the standard
// libraries, "cjson" (for `require`), the engine's bindings, a `print` that logs with the script
// tag, and a `require` that finds modules through the file search. Script files that begin with
// the configured signature are XXTEA-decrypted before loading.
//
// Everything runs on the main thread. Errors raised by scripts are logged with their traceback
// and never reach native callers.
class ScriptHost {
public:
    static ScriptHost& instance();

    lua_State* state() const { return L_; }
    ScriptHandlerMgr& handlers() { return handlers_; }
    // Interned names for frequent lookups of globals by name (see NameCache).
    script::NameCache& names() { return names_; }

    // Closes the state and opens a fresh one (handlers, module paths and the loaded modules go
    // with it; the key stays). Never call it from inside a script call.
    void reset();

    // Files beginning with `signature` are decrypted with `key` when loaded. An empty signature
    // turns decryption off. Starts from the deployment settings.
    void setXxteaKeyAndSign(const std::string& key, const std::string& signature);

    // Compiles `code` and runs it in the global environment. False (after logging the error and
    // its traceback) when it does not compile or raises.
    bool executeString(const std::string& code);
    // Loads a script file through the file search and runs it.
    bool executeScriptFile(const std::string& name);

    // Extra folders where `require` looks for modules, after the file search paths.
    void addSearchPath(const std::string& dir);
    const std::vector<std::string>& searchPaths() const { return modulePaths_; }
    // The full path of the module file for "a.b.c" or "a/b/c" ("a/b/c.lua"), or "".
    std::string findModule(const std::string& name) const;

    // The chunk name of a script file: "@" and its path relative to the content root or script
    // folder that holds it (Lua keeps only the last 60 characters of a name, so an absolute
    // path loses the part that matters), or the whole path when no root holds it.
    std::string chunkNameFor(const std::string& path) const;

    // Compiles a script buffer (decrypting it first when signed) and pushes the chunk. On
    // failure pushes nothing, logs, sets `error` and returns false.
    bool loadBuffer(const uint8_t* data, size_t size, const std::string& chunkName,
                    std::string* error = nullptr);

    // Calls the function below `nargs` arguments in protected mode with a traceback handler.
    // On error logs the message with its traceback, pops it and returns false.
    bool pcall(int nargs, int nresults);

    // Every script error ends here: one log entry "[LUA ERROR] <message and traceback>", then
    // the error listener, if one is set (the desktop host shows the error on screen).
    void reportError(const std::string& text);
    using ErrorListener = std::function<void(const std::string& text)>;
    void setErrorListener(ErrorListener listener) { errorListener_ = std::move(listener); }

    // Time spent in script calls, for the on-screen profiler: off by default (a call then costs
    // one test). Nested calls count once.
    void setTiming(bool on) { timing_ = on; }
    bool timing() const { return timing_; }
    // Seconds counted since the last take.
    double takeScriptSeconds() {
        double s = scriptSeconds_;
        scriptSeconds_ = 0;
        return s;
    }
    // Counts its lifetime as script time (while timing is on).
    class CallTime {
    public:
        explicit CallTime(ScriptHost& host) : host_(host.timing_ ? &host : nullptr) {
            if (host_ && host_->timingDepth_++ == 0) start_ = std::chrono::steady_clock::now();
        }
        ~CallTime() {
            if (host_ && --host_->timingDepth_ == 0)
                host_->scriptSeconds_ +=
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start_)
                        .count();
        }
        CallTime(const CallTime&) = delete;
        CallTime& operator=(const CallTime&) = delete;

    private:
        ScriptHost* host_;
        std::chrono::steady_clock::time_point start_;
    };

    // Opens a generated binding module and starts tracking its object tables.
    bool openBindings(int (*open)(lua_State*), const char* name);

    // Called when a script-visible object dies: its userdata no longer refers to it.
    void dropObject(Ref* ref);
    // Remembers that `ref` was pushed at a different address (a non-primary base).
    void noteAlias(Ref* ref, void* address);

private:
    ScriptHost();
    ~ScriptHost() = delete;

    void open();
    void close();
    void collectObjectTables();
    void dropAddress(void* address);

    lua_State* L_ = nullptr;
    ScriptHandlerMgr handlers_;
    script::NameCache names_;
    std::string key_;
    std::string signature_;
    std::vector<std::string> modulePaths_;
    std::vector<int> uboxRefs_;  // registry references to the runtime's address->userdata tables
    std::unordered_map<Ref*, std::vector<void*>> aliases_;
    ErrorListener errorListener_;
    bool inErrorListener_ = false;
    bool timing_ = false;
    int timingDepth_ = 0;
    double scriptSeconds_ = 0;
};

}  // namespace kv
