/*
 * Checks printf-style formatting that compares the format with the arguments actually passed. When
 * count and kinds fit, the result is the formatted text; when they do not, the format comes back
 * unchanged and the mismatch is logged. The same rule is tried on returned strings, on fixed
 * buffers, and on texts looked up by key in the game's content. That last test changes
 * process-wide search paths and has to put them back.
 */
#include <gtest/gtest.h>

#include <string>

#include "Classes/data/GameDataMgr.h"
#include "Classes/data/TextFormat.h"
#include "engine/files/FileSystem.h"
#include "engine/log/LogCapture.h"

namespace {

struct Case {
    const char* fmt;
    std::string expected;  // the text as written when the arguments do not fit
};

TEST(TextFormat, OneIntegerArgument) {
    const Case cases[] = {
        {"%d days ago", "3 days ago"},
        {"Lv%d+", "Lv3+"},
        {"[%5d]", "[    3]"},
        {"[%-5d]", "[3    ]"},
        {"[%05d]", "[00003]"},
        {"[%+hd]", "[+3]"},
        {"%ld and %hhd and %lld", "%ld and %hhd and %lld"},  // three conversions, one argument
        {"%u %x %o %c", "%u %x %o %c"},
        {"%x", "3"},
        {"%c", "\x03"},
        {"%i%%", "3%"},
        {"no conversion", "no conversion"},  // extra arguments are ignored, as printf does
        {"100%%", "100%"},
        {"%s days ago", "%s days ago"},  // a stray %s must not read an int as a pointer
        {"%n", "%n"},
        {"%5n", "%5n"},
        {"%f", "%f"},
        {"%p", "%p"},
        {"%d %d", "%d %d"},
        {"%1$d", "%1$d"},  // positional arguments are not taken
        {"%'d", "%'d"},    // unknown flag
        {"%", "%"},        // a lone percent at the end
        {"%l", "%l"},
        {"%99999999d", "%99999999d"},  // absurd width
        {"%.99999d", "%.99999d"},
        {"", ""},
    };
    // Every format gets the single int 3, so a case passes through unchanged when it needs more
    // than one argument or one of another kind. "%c" fits an int and gives the character with code
    // 3.
    for (const auto& c : cases) EXPECT_EQ(FormatText(c.fmt, 3), c.expected) << c.fmt;
}

TEST(TextFormat, MixedArguments) {
    const std::string who = "Lu Bu";
    const Case cases[] = {
        {"%s raided %d gold at %.1f%%", "Lu Bu raided 250 gold at 0.5%"},
        {"%-8s|%3d|%6.2f", "Lu Bu   |250|  0.50"},
        {"%s %s %f", "%s %s %f"},
        {"%d %d %f", "%d %d %f"},
        {"%.3s %d", "Lu  250"},
        {"%s", "Lu Bu"},
    };
    for (const auto& c : cases) {
        // Each case runs twice, with a std::string and a double, then with a C string and a float.
        // 0.5 is exact in both floating types, so the outputs must be identical.
        EXPECT_EQ(FormatText(c.fmt, who, 250, 0.5), c.expected) << c.fmt;
        EXPECT_EQ(FormatText(c.fmt, who.c_str(), 250, 0.5f), c.expected) << c.fmt;
    }
}

TEST(TextFormat, ArgumentKinds) {
    EXPECT_EQ(FormatText("[%5d|%-5d|%05d|%+d]", 3, 3, 3, 3), "[    3|3    |00003|+3]");
    EXPECT_EQ(FormatText("%d", -1), "-1");
    EXPECT_EQ(FormatText("%x", -1), "ffffffff");  // a 32-bit value, as printf shows it
    EXPECT_EQ(FormatText("%x", -1LL), "ffffffffffffffff");
    EXPECT_EQ(FormatText("%u", 4000000000u), "4000000000");
    // The argument's own type decides the width, not the length modifier: a plain %d still prints
    // a value beyond 32 bits in full.
    EXPECT_EQ(FormatText("%d", 9000000000LL), "9000000000");
    EXPECT_EQ(FormatText("%ld", 7L), "7");
    EXPECT_EQ(FormatText("%d", true), "1");
    EXPECT_EQ(FormatText("%c", 'A'), "A");
    EXPECT_EQ(FormatText("%s", static_cast<const char*>(nullptr)), "(null)");
    EXPECT_EQ(FormatText("%s", "literal"), "literal");
    char buffer[] = "buffer";
    EXPECT_EQ(FormatText("%s", buffer), "buffer");
    EXPECT_EQ(FormatText("%g", 2.5), "2.5");
    // Each '*' takes an integer ahead of its value: width 4 for 7, width 3 for 8, precision 2 for
    // 1.005. The comparison stops after "1." so that the rounding of 1.005 does not matter.
    EXPECT_EQ(FormatText("%*d|%-*d|%.*f", 4, 7, 3, 8, 2, 1.005).substr(0, 11), "   7|8  |1.");
    EXPECT_EQ(FormatText("%*d", 3.0, 7), "%*d");      // '*' wants an integer
    EXPECT_EQ(FormatText("%.*s", -1, "all"), "all");  // negative precision: none
    EXPECT_EQ(FormatText("%02d:%02d:%02d", 9, 5, 30), "09:05:30");
    int x = 0;
    // The text of a pointer differs between platforms, so the test only asks that the conversion
    // took place.
    EXPECT_NE(FormatText("%p", &x), "%p");
    EXPECT_EQ(FormatText(nullptr, 1), "");
    EXPECT_EQ(FormatText("plain"), "plain");
    EXPECT_EQ(FormatText("%d"), "%d");
}

TEST(TextFormat, MismatchIsLoggedAndTheTextKept) {
    kv::LogCapture logs;
    EXPECT_EQ(FormatText("The granaries collected %s grain.", 40),
              "The granaries collected %s grain.");
    EXPECT_TRUE(logs.contains("The granaries collected %s grain."));
    // Cleared so that the empty log below speaks for the matching call alone.
    logs.clear();
    EXPECT_EQ(FormatText("The granaries collected %d grain.", 40),
              "The granaries collected 40 grain.");
    EXPECT_TRUE(logs.lines().empty());
}

TEST(TextFormat, IntoFixedBuffers) {
    char buf[8];
    // "12345 gold" has ten characters; seven fit beside the terminator. The return value is the
    // length actually written, not the full length that snprintf would report.
    EXPECT_EQ(FormatTextTo(buf, sizeof buf, "%d gold", 12345), 7u);
    EXPECT_STREQ(buf, "12345 g");
    EXPECT_EQ(FormatTextTo(buf, sizeof buf, "%s", 5), 2u);  // unformatted, still cut and ended
    EXPECT_STREQ(buf, "%s");
    EXPECT_EQ(FormatTextTo(buf, 1, "abc"), 0u);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(FormatTextTo(nullptr, 0, "abc"), 0u);
    char big[128];
    const std::string wide = FormatText("%100d", 1);
    // 100 + 1 + 20 characters give 121, which fits in the 128 bytes without a cut.
    EXPECT_EQ(FormatTextTo(big, sizeof big, "%100d|%20s", 1, "x"), 121u);
    EXPECT_EQ(std::string(big).substr(0, 100), wide);
}

TEST(TextFormat, LocalTexts) {
    // The file system is a shared instance, so its paths are saved here and restored at the end
    // for the tests that follow.
    auto saved = kv::FileSystem::instance().searchPaths();
    kv::FileSystem::instance().setSearchPaths({KV_SOURCE_DIR "/content"});
    CGameDataMgr::purge();
    EXPECT_EQ(FormatLocalText("E_STR_TIME_DAYDS_AGO", 3), "3 days ago");
    EXPECT_EQ(FormatLocalText("E_STR_DAYS_AGO", 2, 8, 5, 0), "2 days ago 08:05:00");
    // An unknown key comes back as the text itself, while a known key with an unfitting argument
    // gives its unformatted text.
    EXPECT_EQ(FormatLocalText("E_STR_NOT_THERE", 3), "E_STR_NOT_THERE");
    EXPECT_EQ(FormatLocalText("E_STR_TIME_DAYDS_AGO", "three"), "%d days ago");
    CGameDataMgr::purge();
    kv::FileSystem::instance().setSearchPaths(saved);
}

}  // namespace
