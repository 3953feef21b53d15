#pragma once

class CVXObjectManager;

// Makes the registry create the bag's own classes for hero cards, equipment, materials and
// gems. Counted items are made with their id and a count of 0, so an object that the registry
// creates on demand (a gem of the next level after a merge) already knows its table row.
void RegisterItemFactories(CVXObjectManager& registry);
