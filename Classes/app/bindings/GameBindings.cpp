/*
 * Hands the generated bindings' open function to the shared script host.
 */
#include "Classes/app/bindings/GameBindings.h"

#include "engine/script/ScriptHost.h"

bool openGameBindings() {
    return kv::ScriptHost::instance().openBindings(tolua_kvgame_open, "game");
}
