/*
 * Works out how high gems may be merged from the server's age. Two date numbers become day counts,
 * their difference becomes the server day, and the gemopen table turns that day into a level.
 * CurrentLevelCap feeds in the live values, while the other two calls depend only on their
 * arguments and the table.
 */
#include "Classes/player/GemLevelCap.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "Classes/app/base/ScriptBridge.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/player/Userdata.h"

namespace gemcap {

namespace {

constexpr int64_t kZoneOffsetSeconds = 8 * 3600;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // January and February count as the end of the previous year, so the leap day falls last. For
    // 1970-01-01 this gives y 1969, era 4, yoe 369, doy 306 and doe 135080, and the sum comes to
    // 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool IsLeap(int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The day number of a YYYYMMDD value; false when it is not a real date.
bool DateToDays(int digital, int64_t& days) {
    if (digital < 10101) return false;
    const int64_t y = digital / 10000;
    const int64_t m = digital / 100 % 100;
    const int64_t d = digital % 100;
    static const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be checked before it indexes kMonthDays.
    if (m < 1 || m > 12 || d < 1) return false;
    const int64_t last = kMonthDays[m - 1] + (m == 2 && IsLeap(y) ? 1 : 0);
    if (d > last || y > 9999) return false;
    days = DaysFromCivil(y, m, d);
    return true;
}

// Seconds since 1970 as a day number in the game's zone.
int64_t SecondsToDays(int64_t seconds) {
    const int64_t local = seconds + kZoneOffsetSeconds;
    // Division truncates toward zero, so negative values are shifted first to round down. 57600
    // (16:00 UTC) becomes 86400, already day 1.
    return local >= 0 ? local / 86400 : (local - 86399) / 86400;
}

bool ToDays(int value, int64_t& days) {
    if (DateToDays(value, days)) return true;
    // Real dates end at 99991231, so dates and seconds cannot be confused.
    if (value > 99991231) {
        days = SecondsToDays(value);
        return true;
    }
    return false;
}

}  // namespace

int ServerDay(int todayDigital, int openDigital) {
    int64_t today = 0;
    int64_t open = 0;
    int64_t day = 0;
    if (ToDays(todayDigital, today) && ToDays(openDigital, open)) {
        // 20240301 against 20240228 gives 2 + 1 = 3, where plain subtraction would give 74.
        day = today - open + 1;
    } else {
        // One unreadable number sends both here, so a day count is never mixed with a raw value.
        // Widening first avoids int overflow.
        day = static_cast<int64_t>(todayDigital) - openDigital + 1;
    }
    if (day > INT32_MAX) return INT32_MAX;
    if (day < INT32_MIN) return INT32_MIN;
    return static_cast<int>(day);
}

int LevelCapForDay(int day) {
    int cap = 0;
    for (const auto& entry : CGameDataMgr::GetInst()->GetGemOpenTable().GetIntIndex()) {
        // The last open row in key order wins, even if an earlier one allows a higher level.
        if (entry.second->openDays <= day) cap = entry.second->maxGemLevel;
    }
    return cap;
}

int CurrentLevelCap() {
    const std::string today = executeStringFunc("PlayerCoreData_getCurrentDateDigital", "");
    const int open = CUserdata::GetInst()->getServerOpenTime();
    // Text without leading digits becomes 0, which ServerDay then subtracts as a raw number.
    return LevelCapForDay(ServerDay(std::atoi(today.c_str()), open));
}

}  // namespace gemcap
