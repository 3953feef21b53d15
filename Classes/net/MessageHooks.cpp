/*
 * Builds the one hook table of the process with its defaults in place, so callers can invoke a
 * hook that nobody has installed.
 */
#include "Classes/net/MessageHooks.h"

#include <cstdlib>

#include "engine/director/Director.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"

MessageHooks& MessageHooks::instance() {
    // The lambda runs once, on first use, and calls reset before the table is returned to anyone.
    static MessageHooks* hooks = [] {
        auto* h = new MessageHooks();
        h->reset();
        return h;
    }();
    return *hooks;
}

void MessageHooks::reset() {
    messageBox = [](const std::string& text, const std::function<void()>&) {
        kv::log("Message box: %s", text.c_str());
    };
    selfObjectExists = [] { return false; };
    requestUserCash = [] {};
    setServerTime = [](int64_t) {};
    topLayer = []() -> kv::Node* { return kv::Director::instance().getRunningScene(); };
    exitProcess = [](int status) { std::exit(status); };
}
