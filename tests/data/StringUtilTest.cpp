/*
 * Checks the text helpers used on table cells: splitting, removing and replacing characters,
 * cutting line ends, and turning colour names into quality numbers. The functions share no state,
 * so the tests are independent and mostly run lists of input and expected output.
 */
#include <gtest/gtest.h>

#include "Classes/data/CfgTools.h"
#include "Classes/data/StringUtil.h"

namespace {

TEST(StringUtil, SplitKeepsEmptyPieces) {
    struct Case {
        std::string text, sep;
        std::vector<std::string> pieces;
    };
    // The number of pieces is the number of separators plus one, so an empty text gives one empty
    // piece and "a,,b," gives four.
    const Case cases[] = {
        {"a,b", ",", {"a", "b"}},
        {"", ",", {""}},
        {"a,,b,", ",", {"a", "", "b", ""}},
        {",", ",", {"", ""}},
        {"attack::5::", "::", {"attack", "5", ""}},
        {"no separator", ",", {"no separator"}},
    };
    for (const auto& c : cases) EXPECT_EQ(CStringUtil::split(c.text, c.sep), c.pieces) << c.text;
}

TEST(StringUtil, TrimStripAndReplace) {
    // The quotes go from the whole text, the inner ones included, not just from its ends.
    EXPECT_EQ(CStringUtil::trim("\"attack:5\",\"health:20\"", "\""), "attack:5,health:20");
    EXPECT_EQ(CStringUtil::trim("abc", ""), "abc");
    EXPECT_EQ(CStringUtil::stripSpace("  Mine Occupy  "), "Mine Occupy");
    EXPECT_EQ(CStringUtil::stripSpace("\tkeep\t"), "\tkeep\t");  // only ' ' is a space here
    EXPECT_EQ(CStringUtil::stripSpace("    "), "    ");          // spaces only: unchanged
    EXPECT_EQ(CStringUtil::stripSpace(""), "");
    EXPECT_EQ(CStringUtil::replace("lubu_big_big.png", "_big", "_icon"), "lubu_icon_icon.png");
    EXPECT_EQ(CStringUtil::replace("aaa", "aa", "a"), "aa");  // no rescanning of the output
    EXPECT_EQ(CStringUtil::numToStr(-1203), "-1203");
}

TEST(StringUtil, TrimWasteDropsOnlyTrailingLineEnds) {
    const std::pair<std::string, std::string> cases[] = {
        {"value\r\n", "value"}, {"value\n\r\r", "value"}, {"\r\n", ""}, {"a\rb", "a\rb"}, {"", ""},
        {" value ", " value "},
    };
    for (const auto& [in, out] : cases) {
        // The four functions must agree. Each edits its argument in place and so gets a fresh
        // copy.
        for (auto fn : {trimWaste, multiTrimWaste, soldierTrimWaste, resourceTrimWaste}) {
            std::string s = in;
            fn(s);
            EXPECT_EQ(s, out);
        }
    }
    // Cuts at a '\r' in the middle of the text, which trimWaste leaves alone.
    EXPECT_EQ(CutAtCarriageReturn("path.png\rjunk"), "path.png");
    EXPECT_EQ(CutAtCarriageReturn("path.png"), "path.png");
}

TEST(StringUtil, TransferQualityNamesAndOthers) {
    const std::pair<const char*, int> cases[] = {
        {"green", 0}, {"blue", 1}, {"purple", 2}, {"orange", 3}, {"red", 4},
        {"Red", -1},  {"", -1},    {"red ", -1},  {"gold", -1},
    };
    // The match is exact: other case or a trailing space gives -1.
    for (const auto& [name, q] : cases) EXPECT_EQ(VX_TOOLS::TransferQuality(name), q) << name;
}

}  // namespace
