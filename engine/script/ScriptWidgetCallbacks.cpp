/*
 * Forwards widget events to the script handler manager: each sender is repacked as a ScriptObject,
 * keeping its address, reference count and type name, so the handler gets typed userdata as its
 * first argument.
 */
#include "engine/script/ScriptWidgetCallbacks.h"

#include "engine/script/ScriptHandlerMgr.h"
#include "engine/script/ScriptObjects.h"

namespace kv {

namespace {
script::ScriptObject objectOf(const ui::ScriptSender& sender) {
    return script::ScriptObject(sender.address, sender.ref, sender.type);
}
}  // namespace

void ScriptWidgetCallbacks::call(int handler, const ui::ScriptSender& sender) {
    handlers_.call(handler, objectOf(sender));
}

void ScriptWidgetCallbacks::call(int handler, const ui::ScriptSender& sender, int event) {
    handlers_.call(handler, objectOf(sender), event);
}

void ScriptWidgetCallbacks::release(int handler) {
    handlers_.release(handler);
}

}  // namespace kv
