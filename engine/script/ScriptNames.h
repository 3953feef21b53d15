#pragma once

#include <array>
#include <cstdint>
#include <lua.hpp>

namespace kv::script {

// Pushes names (of globals, fields) as script strings without hashing the text each time: a
// name passed at a given address is remembered with a registry reference to its string. The
// text is compared too, so a buffer reused for another name only replaces the entry; long names
// are not remembered. Belongs to one state; reset it when the state goes.
class NameCache {
public:
    void reset() { entries_ = {}; }
    void push(lua_State* L, const char* name) {
        Entry& e = entryFor(name);
        if (e.address == name && e.ref > 0 && sameText(e, name)) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, e.ref);
        } else {
            remember(L, e, name);
        }
    }
    // For text that never changes at its address (a string literal): no comparison.
    void pushLiteral(lua_State* L, const char* name) {
        Entry& e = entryFor(name);
        if (e.address == name && e.ref > 0) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, e.ref);
        } else {
            remember(L, e, name);
        }
    }

private:
    static constexpr int kEntryBits = 7;
    static constexpr int kMaxLength = 46;
    struct Entry {
        const char* address = nullptr;
        int ref = 0;  // 0: none (registry references are positive)
        uint8_t length = 0;
        char text[kMaxLength + 1] = {};
    };
    Entry& entryFor(const char* name) {
        const uint64_t h = (reinterpret_cast<uintptr_t>(name) >> 3) * 0x9E3779B97F4A7C15ull;
        return entries_[h >> (64 - kEntryBits)];
    }
    static bool sameText(const Entry& e, const char* name) {
        for (int i = 0; i < e.length; ++i) {
            if (name[i] != e.text[i]) return false;  // stops at name's end: text has no NUL
        }
        return name[e.length] == '\0';
    }
    void remember(lua_State* L, Entry& e, const char* name);

    std::array<Entry, 1 << kEntryBits> entries_;
};

}  // namespace kv::script
