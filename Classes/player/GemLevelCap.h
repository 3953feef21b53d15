#pragma once

// How high gems may be merged so far: gemopen.dat opens higher levels as the server ages.
namespace gemcap {

// The day of the server's life (the opening day is day 1) from two date numbers (YYYYMMDD).
// Calendar days are counted, so a month or year boundary does not jump. A number that is no
// valid date but a positive count of seconds since 1970 is read as that instant's date in the
// game's zone (UTC+8); anything else is used as it is.
int ServerDay(int todayDigital, int openDigital);
// The highest level of the gemopen.dat rows (key order) open on `day`; 0 when none is.
int LevelCapForDay(int day);
// Today's cap: today from the scripts ("PlayerCoreData_getCurrentDateDigital"), the opening
// date from the user data's server open time.
int CurrentLevelCap();

}  // namespace gemcap
