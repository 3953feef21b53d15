/*
 * Holds one global, non-owning pointer to the script callbacks, null until install is called.
 */
#include "engine/ui/ScriptCallbacks.h"

namespace kv::ui {

namespace {
ScriptCallbacks* g_callbacks = nullptr;
}

void ScriptCallbacks::install(ScriptCallbacks* callbacks) {
    g_callbacks = callbacks;
}

ScriptCallbacks* ScriptCallbacks::installed() {
    return g_callbacks;
}

}  // namespace kv::ui
