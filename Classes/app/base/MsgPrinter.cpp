/*
 * Logs script text as an argument, so its percent signs stay literal.
 */
#include "Classes/app/base/MsgPrinter.h"

#include "engine/log/Log.h"

void MsgPrinter::show(const char* text) {
    kv::log("[Lua] %s", text ? text : "");
}
