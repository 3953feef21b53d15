#pragma once

struct lua_State;
class CUserdata;

// What the binding generator passes for a `lua_Function` argument: its stack index.
typedef int lua_Function;

// The processor registrations take a script function: it becomes a handler of the script host
// (anything but a function raises the binding's argument error).
void registerLoginUserProcessor(CUserdata* self, lua_State* L, const char* key, int handler);
void registerDuplicateProcessor(CUserdata* self, lua_State* L, const char* key, int handler);
