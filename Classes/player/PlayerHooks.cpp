/*
 * Holds the one shared set of hooks, never destroyed, and reports failure when no server-list hook
 * is installed.
 */
#include "Classes/player/PlayerHooks.h"

#include "engine/log/Log.h"

PlayerHooks& PlayerHooks::instance() {
    static PlayerHooks* hooks = new PlayerHooks();
    return *hooks;
}

void PlayerHooks::reset() {
    *this = PlayerHooks();
}

bool PlayerHooks::FetchServerList() const {
    if (fetchServerList) return fetchServerList();
    kv::log("server list: not available yet");
    return false;
}
