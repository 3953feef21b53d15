#pragma once

#include <string>

// Small helpers used with the player facade. Times are on the server clock
// (VX_TOOLS::GetCurrentTime) and days in the game's zone, UTC+8: never the device's.
namespace VX_TOOLS {

// Midnight of the server clock's current day in the game's zone, as seconds since 1970.
int BeginningOfDay();
// How long ago `t` was on the server clock: at least a day "E_STR_TIME_DAYDS_AGO" with the
// days, else at least an hour "E_STR_TIME_HOURS_AGO" with the hours, else at least a minute
// "E_STR_TIME_MINS_AGO" with the minutes, else (also for a future t) "E_STR_TIME_JUST_NOW";
// at most kMaxTimeAgo bytes.
std::string IntToTimeAgo(int t);
constexpr size_t kMaxTimeAgo = 63;
// For b >= a: a + rand() % (b - a + 1) from the process generator (seeded by the tavern
// ingest); a for b < a.
int Rand(int a, int b);
// level.dat field 8 of the player's level (the free function getMaxRoleSeatCount).
int getMaxRoleSeatCount();
// The number of characters (UTF-8 code points) of a text, as name inputs count them.
int getNameLen(const std::string& text);

}  // namespace VX_TOOLS
