#pragma once

#include <string>

// Time texts for the scripts and the screens, in the game's fixed zone (UTC+8).
class CTimeFormatUtil {
public:
    // The clock time of `t` as "%02d:%02d:%02d"; on the day before now's day
    // "E_STR_YESTERDAY" followed by the clock time; further back (now - t above 86399 s)
    // "E_STR_DAYS_AGO" formatted with the whole days and the three clock fields.
    static std::string TimeFormat(int now, int t);
};
