#pragma once

// Script output into the engine log, as "[Lua] text" (bound for scripts).
class MsgPrinter {
public:
    static void show(const char* text);
};
