#pragma once

// The main city's script entry points, each one fixed snippet. The city module is loaded once
// by `require`, so repeating a call only runs its method.
void OpenMainCity();
// After the player's cash changed.
void UpdateMainCity();
// After a formation was saved.
void UpdateMainCityPlayerInfo();
void UpdateMainCityFunctionOpened();
