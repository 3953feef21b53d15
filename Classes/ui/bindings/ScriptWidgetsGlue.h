#pragma once

struct lua_State;
class CNumEditorAct;
class UICDLabel;

typedef int lua_Function;

// Each function becomes a handler of the script host, owned by the label (or the editor)
// from then on.
void UICDLabel_registerTimeoutHandler(UICDLabel* self, lua_State* L, lua_Function fn);
void CNumEditorAct_registerScriptNumAddHandler(CNumEditorAct* self, lua_State* L, lua_Function fn);
void CNumEditorAct_registerScriptNumDecHandler(CNumEditorAct* self, lua_State* L, lua_Function fn);
