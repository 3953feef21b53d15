#pragma once

struct lua_State;
class CVXObjectManager;

// The registry's list operations for scripts. Each pushes a new table and returns its stack
// index (the generator pushes that value as the result).
//
// GetVXObjectMap: {[id] = object}, nil for an invalid kind. The role lists: arrays of heroes in
// sorted order. Objects arrive as their own bound class (CVXObject::scriptTypeName).
int GetVXObjectMap(CVXObjectManager* self, lua_State* L, int kind);
int GetNewRoleObjectMap(CVXObjectManager* self, lua_State* L);
int GetNewRoleObjectMapwithSort(CVXObjectManager* self, lua_State* L);
int GetSingleRoleObjectMapwithSort(CVXObjectManager* self, lua_State* L);
