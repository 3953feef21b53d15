// The updater's parsers and path rules on their own.
#include <gtest/gtest.h>

#include "Classes/net/update/AssetsHashTable.h"
#include "Classes/net/update/AssetsStorage.h"
#include "Classes/net/update/AssetsVersionData.h"
#include "engine/log/LogCapture.h"

namespace {

// 32 hex digits, the length of an MD5 digest; the tests build bad hashes by cutting it or adding
// to it.
const std::string kHash = "0123456789abcdef0123456789abcdef";

TEST(HashTable, KeepsUsableLinesAndSkipsTheRest) {
    const std::string text = "a.lua\t" + kHash + "\t10\n" +           // kept
                             "one\ttab only\n" +                      // no second tab: skipped
                             "a.lua\t" + kHash + ".png\t99\n" +       // same name: first counts
                             "img/b.png\t" + kHash + ".png\t7\r\n" +  // CRLF, extension
                             "\n" +                                   // empty
                             "up/../c\t" + kHash + "\t1\n" +          // refused: ".."
                             "d\t" + kHash.substr(1) + "\t1\n" +      // refused: 31 digits
                             "e\t" + kHash + ".p/g\t1\n" +            // refused: bad extension
                             "f\t" + kHash + "\t-1\n" +               // refused: size
                             "g\t" + kHash + "\t12\tx\n" +            // refused: size with a tab
                             "h\t" + kHash + "\t5";                   // last line, no newline
    kv::LogCapture log;
    AssetMap map;
    // The result counts refused lines, not every line left out: the five are up/../c, d, e, f and
    // g. The line without a second tab, the repeated a.lua and the empty line are passed over
    // without being counted.
    EXPECT_EQ(parseHashTable(text, map), 5u);
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(map["a.lua"].hash, kHash);
    // 10 and not the 99 of the second a.lua line, so a repeated name does not overwrite the first
    // entry.
    EXPECT_EQ(map["a.lua"].size, 10u);
    EXPECT_EQ(map["img/b.png"].hash, kHash + ".png");
    EXPECT_EQ(map["img/b.png"].size, 7u);
    EXPECT_EQ(map["h"].size, 5u);
    // Each counted line has its own log entry, and the entry gives the part at fault in brackets.
    EXPECT_EQ(log.count("hash table line skipped"), 5u);
    EXPECT_TRUE(log.contains("hash table line skipped (name): up/../c"));
}

TEST(HashTable, NamesAndHashes) {
    struct Case {
        const char* name;
        bool safe;
    } names[] = {
        {"a", true},      {"a/b/c.lua", true}, {".hidden", true}, {"a..b", true},  {"", false},
        {"/a", false},    {"a/", false},       {"a//b", false},   {"../a", false}, {"a/..", false},
        {"a/./b", false}, {".", false},        {"a\\b", false},   {"a\nb", false}, {"C:\\x", false},
    };
    for (const Case& c : names) EXPECT_EQ(isSafeAssetName(c.name), c.safe) << c.name;
    // The length is given because a plain literal would end at the zero byte and leave "a", which
    // is a good name.
    EXPECT_FALSE(isSafeAssetName(std::string("a\0b", 3)));
    EXPECT_TRUE(isValidAssetHash(kHash));
    // Upper-case digits and an extension are both accepted. The lines below refuse a dot with
    // nothing after it, a 33rd character without a dot, a digit that is not hex, and an extension
    // of 17 characters.
    EXPECT_TRUE(isValidAssetHash("0123456789ABCDEF0123456789abcdef.png"));
    EXPECT_FALSE(isValidAssetHash(kHash + "."));
    EXPECT_FALSE(isValidAssetHash(kHash + "x"));
    EXPECT_FALSE(isValidAssetHash("g123456789abcdef0123456789abcdef"));
    EXPECT_FALSE(isValidAssetHash(kHash + ".12345678901234567"));
    // The digest is the hash without its extension and in lower case, so it can be compared with a
    // computed MD5 as text.
    EXPECT_EQ(assetDigest("0123456789ABCDEF0123456789abcdef.png"), kHash);
}

TEST(VersionData, ReadsTheServerListBlock) {
    kv::LogCapture log;
    AssetsVersion v;
    EXPECT_TRUE(parseVersionData(
        R"({"basever":"1.1.0","version":"2.3.4","cdn":"https://cdn.test/game/","date_version":7})",
        v));
    EXPECT_EQ(v.version, "2.3.4");
    EXPECT_EQ(v.baseVersion, "1.1.0");
    // The slash at the end of cdn is not doubled, and date_version 7 becomes the last folder.
    EXPECT_EQ(v.contentRoot, "https://cdn.test/game/resfolder/7");

    struct Case {
        const char* text;
        const char* logged;
    } bad[] = {
        {R"({"version":"v","cdn":"http://c.test","date_version":0})", "pDateVersion is null"},
        {R"({"cdn":"http://c.test","date_version":3})", "pVersion is null"},
        {R"({"version":"v","date_version":3})", "pCdn is null"},
        {R"({"version":"../v","cdn":"http://c.test","date_version":3})", "version name refused"},
        {R"({"version":"v","cdn":"file:///etc","date_version":3})",
         "content server address refused"},
        {R"({"version":"v","cdn":"http://c.test/?x=","date_version":3})",
         "content server address refused"},
        {"not json", "pVersion is null"},
    };
    // The same v is used throughout and still holds 2.3.4 from the good parse, so the empty
    // version proves that a failure clears it. The log is cleared each time so that a message from
    // an earlier case cannot match. A date_version of 0 counts as missing.
    for (const Case& c : bad) {
        log.clear();
        EXPECT_FALSE(parseVersionData(c.text, v)) << c.text;
        EXPECT_TRUE(log.contains(c.logged)) << c.text;
        EXPECT_EQ(v.version, "") << c.text;
    }
}

TEST(VersionData, VersionFileChoosesReleaseOrTestMembers) {
    AssetsVersion v;
    // The base version makes the choice: 1.0.00 is not newer than the client and selects version,
    // while 1.2.0 below is newer and selects test_version. The fallback address is used only when
    // cdn is absent.
    EXPECT_TRUE(parseVersionFile(
        R"({"basever":"1.0.00","version":"r1","cdn":"http://r.test","test_version":"t1"})",
        "http://fallback.test", v));
    EXPECT_EQ(v.version, "r1");
    EXPECT_EQ(v.contentRoot, "http://r.test");
    EXPECT_TRUE(parseVersionFile(R"({"basever":"1.2.0","version":"r1","test_version":"t1"})",
                                 "http://fallback.test", v));
    EXPECT_EQ(v.version, "t1");
    EXPECT_EQ(v.contentRoot, "http://fallback.test");
    // Base 1.0.00 asks for the release members, and with neither a version nor an address the
    // parse fails; test_version does not step in.
    EXPECT_FALSE(parseVersionFile(R"({"basever":"1.0.00","test_version":"t1"})", "", v));
}

TEST(VersionData, BaseVersionComparesTheFirstTwoNumbers) {
    struct Case {
        const char* base;
        bool newer;
    } cases[] = {
        {"1.1.0", true},   {"2.0.0", true},
        {"1.0.99", false}, {"1.0.00", false},
        {"0.9.9", false},  {"", false},
        {"x", false},      {"1.01", true},
        {"1", false},      {"99999999999999999999.0.0", true},
        {"-1.5.0", false},
    };
    // The numbers are compared as numbers, so 1.01 counts as 1.1 and is newer, while 1.0.99 is
    // not, because the third number is ignored. Text, a missing second number or a minus sign
    // gives false, and a number too large for an integer still counts as newer.
    for (const Case& c : cases)
        EXPECT_EQ(isVersionNewer(c.base, kClientVersion), c.newer) << c.base;
}

TEST(AssetPaths, JoinsWithOneSlashAndForwardSlashes) {
    // An empty folder adds no slash, which would turn the relative name into an absolute path.
    EXPECT_EQ(joinAssetPath("", "a"), "a");
    EXPECT_EQ(joinAssetPath("w/", "version"), "w/version");
    EXPECT_EQ(joinAssetPath("w", "version"), "w/version");
    // Backslashes are turned round in both parts, not only at the join.
    EXPECT_EQ(joinAssetPath("w\\x", "a\\b"), "w/x/a/b");
}

}  // namespace
