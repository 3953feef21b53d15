/*
 * Shows a moment as a clock time at a fixed offset of eight hours, whatever the device's zone,
 * with a local text added for yesterday or for older days.
 */
#include "Classes/data/TimeFormatUtil.h"

#include <cstdint>
#include <cstdio>

#include "Classes/data/TextFormat.h"

namespace {

constexpr int64_t kZoneOffset = 8 * 3600;
constexpr int64_t kDay = 86400;

int64_t floorDiv(int64_t a, int64_t b) {
    // Plain division rounds towards zero; here -1 over 86400 gives -1, so the seconds left within
    // a day never go negative. `b` must be positive.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

std::string CTimeFormatUtil::TimeFormat(int now, int t) {
    const int64_t local = static_cast<int64_t>(t) + kZoneOffset;
    const int64_t day = floorDiv(local, kDay);
    const int64_t secs = local - day * kDay;
    const int h = static_cast<int>(secs / 3600);
    const int m = static_cast<int>(secs / 60 % 60);
    const int s = static_cast<int>(secs % 60);
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", h, m, s);

    const int64_t nowDay = floorDiv(static_cast<int64_t>(now) + kZoneOffset, kDay);
    const int64_t ago = static_cast<int64_t>(now) - t;
    // The calendar day decides first: 01:00 yesterday seen at 23:00 today is "yesterday",
    // not "a day ago".
    if (day == nowDay - 1) return FormatLocalText("E_STR_YESTERDAY") + clock;
    if (ago > kDay - 1) {
        return FormatLocalText("E_STR_DAYS_AGO", static_cast<int>(ago / kDay), h, m, s);
    }
    return clock;
}
