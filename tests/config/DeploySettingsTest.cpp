/*
 * Checks a settings store that starts from built-in values, takes replacements from "key = value"
 * files or single calls, and converts values to numbers and flags on reading. The tests work on
 * one shared DeploySettings instance, so the fixture resets it after each of them. Override files
 * are written to a temporary directory.
 */
#include <gtest/gtest.h>

#include "engine/config/DeploySettings.h"
#include "engine/files/FileSystem.h"
#include "engine/log/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using kv::DeploySettings;

class DeploySettingsTest : public ::testing::Test {
protected:
    void TearDown() override { settings().resetToDefaults(); }
    static DeploySettings& settings() { return DeploySettings::instance(); }
};

TEST_F(DeploySettingsTest, BuiltInDefaults) {
    EXPECT_EQ(settings().scriptKey(), "Qv7kTm");
    EXPECT_EQ(settings().scriptSignature(), "XXTEA");
    EXPECT_TRUE(settings().has(DeploySettings::kRequestSalt));
    EXPECT_EQ(settings().get("no_such_setting"), "");
}

TEST_F(DeploySettingsTest, ParsesKeyValueLines) {
    // Three pairs remain: the byte order mark, comments, section header, blank line and lines
    // without a key or an equals sign are passed over. The split is at the first "=", so "abc=def"
    // stays whole.
    auto pairs = DeploySettings::parse(
        "\xEF\xBB\xBF# comment\r\n"
        "script_key = abc=def \r\n"
        "; another comment\n"
        "[section]\n"
        "\n"
        "  empty_value =\n"
        "no equals sign\n"
        " = no key\n"
        "gateway_url=http://h:1/p?q=1");
    EXPECT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs["script_key"], "abc=def");
    EXPECT_EQ(pairs["empty_value"], "");
    EXPECT_EQ(pairs["gateway_url"], "http://h:1/p?q=1");
}

TEST_F(DeploySettingsTest, OverrideFileReplacesValuesWithoutLoggingThem) {
    kvtest::TempDir dir;
    std::string path = dir.write("deploy.ini", "script_key = s3cr3t-value\nport = 8080\n");
    kv::LogCapture log;
    ASSERT_TRUE(settings().loadOverrideFile(path));
    EXPECT_EQ(settings().scriptKey(), "s3cr3t-value");
    EXPECT_EQ(settings().scriptSignature(), "XXTEA");
    EXPECT_EQ(settings().getInt("port"), 8080);
    EXPECT_FALSE(log.contains("s3cr3t"));
    EXPECT_FALSE(settings().loadOverrideFile(dir.file("missing.ini")));
    settings().resetToDefaults();
    EXPECT_EQ(settings().scriptKey(), "Qv7kTm");
}

TEST_F(DeploySettingsTest, DefaultOverrideFileLivesInTheWritableDir) {
    kvtest::TempDir dir;
    kv::FileSystem& fs = kv::FileSystem::instance();
    // The file system object is shared too, so its writable directory is put back at the end.
    std::string saved = fs.writableDir();
    fs.setWritableDir(dir.path());
    EXPECT_FALSE(settings().loadDefaultOverrideFile());
    dir.write(DeploySettings::kOverrideFile, "sign_word = w\n");
    EXPECT_TRUE(settings().loadDefaultOverrideFile());
    EXPECT_EQ(settings().signWord(), "w");
    fs.setWritableDir(saved);
}

TEST_F(DeploySettingsTest, TypedAccessorsFallBackOnBadValues) {
    // "12x" has a trailing letter and 99999999999 exceeds a 32-bit int; both give the caller's
    // fallback and not a partial or wrapped number.
    settings().set("n", "12x");
    settings().set("big", "99999999999");
    settings().set("flag", "yes");
    settings().set("odd", "maybe");
    EXPECT_EQ(settings().getInt("n", -1), -1);
    EXPECT_EQ(settings().getInt("big", -1), -1);
    EXPECT_EQ(settings().getInt("absent", 7), 7);
    EXPECT_TRUE(settings().getBool("flag"));
    EXPECT_TRUE(settings().getBool("odd", true));
}

}  // namespace
