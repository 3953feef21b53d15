#pragma once

struct lua_State;
class CMessageMgr;

// What the binding generator passes for a `lua_Function` argument: its stack index.
typedef int lua_Function;

// The script forms of the requests that answer a script function. `handler` is the stack
// index of that argument (0 when it is missing); anything but a function raises the binding's
// argument error. The function is registered with the script host and released after its call.
void RequestPost2(CMessageMgr* self, lua_State* L, const char* url, const char* act,
                  const char* mod, const char* args, int handler);
void RequestPostBackground2(CMessageMgr* self, lua_State* L, const char* url, const char* act,
                            const char* mod, const char* args, int handler);
void RequestGetFeedBackScriptHandler(CMessageMgr* self, lua_State* L, const char* content,
                                     int handler);
