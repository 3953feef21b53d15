/*
 * Keeps the shared set of seams and the list of shutdown callbacks, which is used up by running
 * it.
 */
#include "Classes/app/base/AppHooks.h"

#include "engine/log/Log.h"

AppHooks& AppHooks::instance() {
    static AppHooks hooks;
    return hooks;
}

void AppHooks::addShutdownHook(const std::string& name, std::function<void()> fn) {
    if (fn) shutdown_.push_back({name, std::move(fn)});
}

void AppHooks::runShutdownHooks() {
    std::vector<ShutdownHook> hooks;
    // Emptying the member first means a second run repeats nothing, and a hook that adds another
    // cannot invalidate this loop.
    hooks.swap(shutdown_);
    for (auto& h : hooks) {
        kv::log("shutdown: %s", h.name.c_str());
        h.fn();
    }
}

// Pending shutdown hooks are forgotten as well, without being run.
void AppHooks::clear() {
    *this = AppHooks();
}

void AppHooks::logMissing(const char* what) {
    kv::log("%s: not available yet", what);
}
