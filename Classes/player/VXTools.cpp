/*
 * Time, random and text helpers over the server clock, the C library's rand and FormatLocalText.
 * Day and age arithmetic runs in 64 bits and narrows to int at the end.
 */
#include "Classes/player/VXTools.h"

#include <cstdint>
#include <cstdlib>

#include "Classes/data/TextFormat.h"
#include "Classes/player/PlayerCore.h"
#include "Classes/player/Userdata.h"

namespace VX_TOOLS {

namespace {

constexpr int64_t kZoneOffset = 8 * 3600;
constexpr int64_t kDay = 86400;

// Rounds towards minus infinity, where plain division rounds towards zero: floorDiv(-1, 86400) is
// -((1 + 86399) / 86400) = -1, the day before 1970 began.
int64_t floorDiv(int64_t a, int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

int BeginningOfDay() {
    const int64_t now = GetCurrentTime();
    // The offset puts zone midnight on a multiple of kDay and comes off again after rounding: now
    // = 100000 gives 128800, rounded down to 86400, result 57600, which is 16:00 UTC.
    return static_cast<int>(floorDiv(now + kZoneOffset, kDay) * kDay - kZoneOffset);
}

std::string IntToTimeAgo(int t) {
    const int64_t ago = static_cast<int64_t>(GetCurrentTime()) - t;
    std::string text;
    if (ago >= kDay) {
        text = FormatLocalText("E_STR_TIME_DAYDS_AGO", static_cast<int>(ago / kDay));
    } else if (ago >= 3600) {
        text = FormatLocalText("E_STR_TIME_HOURS_AGO", static_cast<int>(ago / 3600));
    } else if (ago >= 60) {
        text = FormatLocalText("E_STR_TIME_MINS_AGO", static_cast<int>(ago / 60));
    } else {
        text = FormatLocalText("E_STR_TIME_JUST_NOW");
    }
    if (text.size() > kMaxTimeAgo) {
        // Cut at a character boundary so that the text stays valid UTF-8.
        size_t n = kMaxTimeAgo;
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
        text.resize(n);
    }
    return text;
}

int Rand(int a, int b) {
    if (b < a) return a;
    // 64 bits, because b - a + 1 can overflow an int.
    const int64_t span = static_cast<int64_t>(b) - a + 1;
    return static_cast<int>(a + std::rand() % span);
}

int getMaxRoleSeatCount() {
    // The leading :: picks the global function; without it this one would call itself.
    return ::getMaxRoleSeatCount();
}

int getNameLen(const std::string& text) {
    int n = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

}  // namespace VX_TOOLS
