#pragma once

struct lua_State;
class CVXObjectManager;

// The registry's list operations for scripts. Each pushes a new table and returns its stack
// index (the generator pushes that value as the result).
//
// GetVXObjectMap: {[id] = object} with each object typed as its kind's bound class (CVXObject
// for kinds whose class is not bound); nil for an invalid kind. The role lists: arrays of
// CVXRoleObject in sorted order.
int GetVXObjectMap(CVXObjectManager* self, lua_State* L, int kind);
int GetNewRoleObjectMap(CVXObjectManager* self, lua_State* L);
int GetNewRoleObjectMapwithSort(CVXObjectManager* self, lua_State* L);
int GetSingleRoleObjectMapwithSort(CVXObjectManager* self, lua_State* L);
