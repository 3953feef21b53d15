// The small helpers beside the facade: time texts on the server clock in the game's zone,
// the random range, name lengths and the version check.
#include <gtest/gtest.h>

#include "Classes/app/ScriptGlue.h"
#include "Classes/data/TimeFormatUtil.h"
#include "Classes/player/VXTools.h"
#include "tests/player/ItemFixture.h"

namespace {

class FacadeHelpersTest : public itemtest::ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        useContentTables();  // the sample pack's texts
    }
    static void now(int t) { CUserdata::GetInst()->setServerTime(t); }
};

// 2026-12-25 00:00:00 in UTC+8.
constexpr int kMidnight = 1798128000;

TEST_F(FacadeHelpersTest, TimeAgoCountsWholeUnitsFromTheirFirstSecond) {
    now(kMidnight);
    struct Case {
        int ago;
        const char* text;
    } cases[] = {
        {-30, "just now"},       {0, "just now"},          {59, "just now"},
        {60, "1 minutes ago"},   {3599, "59 minutes ago"}, {3600, "1 hours ago"},
        {86399, "23 hours ago"}, {86400, "1 days ago"},    {10 * 86400 + 5, "10 days ago"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VX_TOOLS::IntToTimeAgo(kMidnight - c.ago), c.text) << c.ago;
    }
}

TEST_F(FacadeHelpersTest, ClockTextsTodayYesterdayAndDaysAgo) {
    const int at = kMidnight + 13 * 3600 + 5;  // 13:00:05
    EXPECT_EQ(CTimeFormatUtil::TimeFormat(at, kMidnight + 3661), "01:01:01");
    EXPECT_EQ(CTimeFormatUtil::TimeFormat(at, kMidnight - 60), "Yesterday 23:59:00");
    // Yesterday's early hours are more than a day back and still "yesterday".
    EXPECT_EQ(CTimeFormatUtil::TimeFormat(at, kMidnight - 86400 + 7), "Yesterday 00:00:07");
    EXPECT_EQ(CTimeFormatUtil::TimeFormat(at, kMidnight - 3 * 86400 + 3600), "3 days ago 01:00:00");
    // The zone is fixed: 16:00 UTC is midnight in the game.
    EXPECT_EQ(CTimeFormatUtil::TimeFormat(kMidnight, kMidnight), "00:00:00");

    now(kMidnight + 5 * 3600);
    EXPECT_EQ(VX_TOOLS::BeginningOfDay(), kMidnight);
    now(kMidnight - 1);
    EXPECT_EQ(VX_TOOLS::BeginningOfDay(), kMidnight - 86400);
}

TEST_F(FacadeHelpersTest, RandStaysInItsRangeAndNameLengthCountsCharacters) {
    for (int i = 0; i < 200; ++i) {
        const int v = VX_TOOLS::Rand(-2, 2);
        EXPECT_GE(v, -2);
        EXPECT_LE(v, 2);
    }
    EXPECT_EQ(VX_TOOLS::Rand(5, 5), 5);
    EXPECT_EQ(VX_TOOLS::Rand(7, 3), 7);
    const int wide = VX_TOOLS::Rand(INT32_MIN, INT32_MAX);  // no overflow in the span
    (void)wide;
    EXPECT_EQ(VX_TOOLS::getNameLen("Liu Bei"), 7);
    EXPECT_EQ(VX_TOOLS::getNameLen("\xe5\x88\x98\xe5\xa4\x87"), 2);
    EXPECT_EQ(VX_TOOLS::getNameLen(""), 0);
}

TEST_F(FacadeHelpersTest, VersionsNewerThanTheClient) {
    struct Case {
        const char* version;
        bool newer;
    } cases[] = {
        {"1.0.00", false}, {"1.0.99", false}, {"1.1.00", true}, {"2.0.0", true},
        {"0.9.9", false},  {"", false},       {"1", false},     {"99999999999.0.0", true},
    };
    for (const Case& c : cases) EXPECT_EQ(isGreaterThanMe(c.version), c.newer) << c.version;
    EXPECT_EQ(getUniqueDeviceID(), "");
}

}  // namespace
