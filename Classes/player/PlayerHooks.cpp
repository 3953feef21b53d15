#include "Classes/player/PlayerHooks.h"

PlayerHooks& PlayerHooks::instance() {
    static PlayerHooks* hooks = new PlayerHooks();
    return *hooks;
}

void PlayerHooks::reset() {
    *this = PlayerHooks();
}
