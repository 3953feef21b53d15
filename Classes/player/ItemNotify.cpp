/*
 * Passes script snippets to the script host unless notifications are muted, in which case the
 * snippet is dropped, not queued.
 */
#include "Classes/player/ItemNotify.h"

#include "Classes/player/VXNotify.h"
#include "engine/script/ScriptHost.h"

namespace itemnotify {

void RunSnippet(const char* code) {
    if (CVXNotify::IsMuted()) return;
    kv::ScriptHost::instance().executeString(code);
}

}  // namespace itemnotify
