#pragma once

struct lua_State;
class BasePanelEx;
class CMessageBox;

// What the binding generator passes for a `lua_Function` argument: its stack index.
typedef int lua_Function;

// The panel operations that take a script function: the function becomes a handler of the
// script host, owned by the panel (or the box) from then on. Anything but a function raises the
// binding's argument error; registerScriptTapHandler and Open2 also take nil (no handler).
void BasePanelEx_registerInitHandler(BasePanelEx* self, lua_State* L, lua_Function fn);
void BasePanelEx_registerOnShowHandler(BasePanelEx* self, lua_State* L, lua_Function fn);
void BasePanelEx_registerOnHideHandler(BasePanelEx* self, lua_State* L, lua_Function fn);
void BasePanelEx_registerOnDestroyHandler(BasePanelEx* self, lua_State* L, lua_Function fn);
void BasePanelEx_registerForceUpdateHandler(BasePanelEx* self, lua_State* L, lua_Function fn);
void BasePanelEx_registerOnOverlappedHandler(BasePanelEx* self, lua_State* L, lua_Function fn);
void BasePanelEx_registerScriptTapHandler(BasePanelEx* self, lua_State* L, const char* childName,
                                          lua_Function fn);
void CMessageBox_Open2(CMessageBox* self, lua_State* L, int kind, const char* text, lua_Function fn,
                       const char* text2, const char* text3);
