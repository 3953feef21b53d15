/*
 * Checks a typed key-value store kept as a JSON object in one file. A setter that changes a value
 * updates memory and writes the file at once, by way of a temporary file, so an object opened
 * later on the same path sees it, while one already loaded sees it only after reload(). A failed
 * write leaves the value in memory for flush() to try again. The tests look at the directory and
 * the log as well as at the values.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/FileSystem.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/LogCapture.h"
#include "engine/settings/UserSettings.h"
#include "tests/support/SavedFileSystem.h"
#include "tests/support/TempDir.h"

namespace {

using kv::UserSettings;

// directory_iterator gives no fixed order, so a caller that expects more than one name has to sort
// the result.
std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    return names;
}

// A file that cannot be read and an empty file both give an empty string, so callers cannot tell
// them apart.
std::string readAll(const std::string& path) {
    auto bytes = kv::FileSystem::readFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

TEST(SettingsTest, ValuesSurviveARestartWithoutAFlush) {
    kvtest::TempDir dir;
    const std::string path = dir.file(UserSettings::kFileName);
    {
        UserSettings settings(path);
        // The quotes and the line break need escaping in JSON, and the bytes at the end are UTF-8;
        // all of them must come back unchanged.
        EXPECT_TRUE(settings.setString("deviceSingleId", "dev-\"42\"\n\xe8\xb5\xb5"));
        EXPECT_TRUE(settings.setInteger("userID", 10086));
        EXPECT_TRUE(settings.setString("UID", "10086"));
        EXPECT_TRUE(settings.setInteger("serverID", -3));
        EXPECT_TRUE(settings.setBool("slayFieldSpeedMode", true));
        EXPECT_TRUE(settings.setBool("slayFieldEffectMode", false));
        EXPECT_TRUE(settings.setInteger("userID", 10087));  // overwrite
        // No flush, no destructor work: every setter already wrote the file.
        UserSettings restarted(path);
        EXPECT_EQ(restarted.getInteger("userID"), 10087);
    }
    UserSettings settings(path);
    EXPECT_EQ(settings.getString("deviceSingleId"), "dev-\"42\"\n\xe8\xb5\xb5");
    EXPECT_EQ(settings.getInteger("userID"), 10087);
    EXPECT_EQ(settings.getString("UID"), "10086");
    EXPECT_EQ(settings.getInteger("serverID"), -3);
    EXPECT_TRUE(settings.getBool("slayFieldSpeedMode"));
    // The default is true here, so a result of false can only come from the stored value.
    EXPECT_FALSE(settings.getBool("slayFieldEffectMode", true));
    // The write went through a temporary file that is gone.
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{UserSettings::kFileName});

    // reload() forgets memory and reads the file again.
    UserSettings other(path);
    other.setInteger("serverID", 8);
    // Each object keeps its own copy in memory, so the change made through other stays unseen
    // until the reload.
    EXPECT_EQ(settings.getInteger("serverID"), -3);
    settings.reload();
    EXPECT_EQ(settings.getInteger("serverID"), 8);
    EXPECT_TRUE(settings.remove("serverID"));
    EXPECT_EQ(UserSettings(path).getInteger("serverID", 5), 5);
}

TEST(SettingsTest, ValuesAreTypedAndMissingKeysGiveTheDefault) {
    kvtest::TempDir dir;
    UserSettings settings(dir.file(UserSettings::kFileName));
    settings.setString("UID", "12");
    settings.setInteger("userID", 1);
    settings.setBool("slayFieldSpeedMode", true);
    // Types are not converted: the text "12" is no integer, the integer 1 is neither text nor a
    // bool, and a bool is no integer. In each case the caller's default comes back.
    EXPECT_EQ(settings.getInteger("UID", -1), -1);
    EXPECT_EQ(settings.getString("userID", "d"), "d");
    EXPECT_FALSE(settings.getBool("userID", false));
    EXPECT_EQ(settings.getInteger("slayFieldSpeedMode", -1), -1);
    EXPECT_EQ(settings.getInteger("missing", 42), 42);
    EXPECT_EQ(settings.getString("missing", "x"), "x");
    EXPECT_FALSE(settings.has("missing"));
    // A key may change type.
    settings.setInteger("UID", 12);
    EXPECT_EQ(settings.getInteger("UID"), 12);
}

TEST(SettingsTest, UnchangedValuesAreNotWrittenAgain) {
    kvtest::TempDir dir;
    const std::string path = dir.file(UserSettings::kFileName);
    UserSettings settings(path);
    settings.setInteger("serverID", 3);
    // Deleting the file makes a write visible: setting 3 again succeeds without bringing the file
    // back, while 4 creates it anew.
    std::filesystem::remove(path);
    EXPECT_TRUE(settings.setInteger("serverID", 3));
    EXPECT_FALSE(kv::FileSystem::fileExists(path));
    EXPECT_TRUE(settings.setInteger("serverID", 4));
    EXPECT_TRUE(kv::FileSystem::fileExists(path));
}

TEST(SettingsTest, ACorruptFileReadsEmptyAndIsReplacedByTheNextChange) {
    // Valid JSON that is not an object, such as the array and the bare string, counts as corrupt
    // too.
    const std::string corrupt[] = {"{\"userID\":12", "", "[1,2]", "\"text\"", "\x01\x02garbage"};
    for (const std::string& content : corrupt) {
        SCOPED_TRACE(content);
        kvtest::TempDir dir;
        const std::string path = dir.write(UserSettings::kFileName, content);
        // Set up before the settings object, so that the message is caught whether the file is
        // read at construction or at the first getter.
        kv::LogCapture capture;
        UserSettings settings(path);
        EXPECT_EQ(settings.getInteger("userID", 7), 7);
        EXPECT_EQ(settings.getString("UID", "none"), "none");
        // Two getters ran, yet there is one line: a bad file is reported once per load, not at
        // each read.
        EXPECT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.count("settings: "), 1u);

        EXPECT_TRUE(settings.setInteger("userID", 3));
        EXPECT_TRUE(kv::JsonDocument::parse(readAll(path)).isObject());
        capture.clear();
        EXPECT_EQ(UserSettings(path).getInteger("userID"), 3);
        EXPECT_TRUE(capture.lines().empty());
    }
}

TEST(SettingsTest, AFailedWriteKeepsTheValueAndRetriesOnFlush) {
    kvtest::TempDir dir;
    const std::string folder = dir.file("later");
    // The folder does not exist yet, so saving fails, and flush() keeps failing until the test
    // creates it. The store does not make the folder itself.
    UserSettings settings(folder + "/" + UserSettings::kFileName);
    kv::LogCapture capture;
    EXPECT_FALSE(settings.setString("deviceSingleId", "abc"));
    EXPECT_TRUE(capture.contains("settings: could not save"));
    EXPECT_EQ(settings.getString("deviceSingleId"), "abc");
    EXPECT_FALSE(settings.flush());

    ASSERT_TRUE(kv::FileSystem::createDirectories(folder));
    EXPECT_TRUE(settings.flush());
    EXPECT_EQ(UserSettings(settings.path()).getString("deviceSingleId"), "abc");
}

// The shared instance lives in the writable directory and keeps what was set before the host
// named one.
TEST(SettingsTest, SharedInstanceFollowsTheWritableDirectory) {
    kv::FileSystem& fs = kv::FileSystem::instance();
    kvtest::TempDir dir;
    // Must be constructed before the writable directory is changed below, so that it holds the
    // earlier state.
    kvtest::SavedFileSystem saved;
    UserSettings& settings = UserSettings::instance();
    {
        kv::LogCapture capture;
        fs.setWritableDir("");
        settings.reload();
        EXPECT_TRUE(capture.contains("no writable directory"));
    }
    EXPECT_EQ(settings.path(), "");
    // The return value reports only the save. The value itself is kept in memory and must still be
    // there once a directory is named.
    EXPECT_FALSE(settings.setInteger("serverID", 5));
    EXPECT_EQ(settings.getInteger("serverID"), 5);

    fs.setWritableDir(dir.path());
    EXPECT_EQ(settings.path(), dir.file(UserSettings::kFileName));
    EXPECT_EQ(settings.getInteger("serverID"), 5);
    // No setter ran after the directory was named, so finding 5 in the new file shows that the
    // held values were written there.
    EXPECT_EQ(UserSettings(dir.file(UserSettings::kFileName)).getInteger("serverID"), 5);

    // The order matters: the instance is shared by the whole process, and reloading after the
    // restore makes it forget serverID and follow the earlier directory again.
    saved.restore();
    settings.reload();
}

TEST(SettingsTest, LinkAtTheTemporaryNameIsNeverWrittenThrough) {
    kvtest::TempDir dir;
    const std::string outside = dir.write("outside.txt", "precious");
    const std::string path = dir.file(UserSettings::kFileName);
    // The link occupies the plain ".tmp" name beside the settings file. If the store opened that
    // name and followed the link, outside.txt would be overwritten.
    ASSERT_EQ(::symlink(outside.c_str(), (path + ".tmp").c_str()), 0);
    {
        UserSettings settings(path);
        EXPECT_TRUE(settings.setString("UID", "42"));
    }
    EXPECT_EQ(readAll(outside), "precious");
    EXPECT_EQ(UserSettings(path).getString("UID"), "42");
    // Only the planted link stays beside the file: the temporary one is gone.
    std::vector<std::string> names = filesIn(dir.path());
    std::sort(names.begin(), names.end());
    // Listed in sorted order, which relies on kFileName coming before "outside.txt"; a new file
    // name may need another order here.
    EXPECT_EQ(names, (std::vector<std::string>{UserSettings::kFileName,
                                               std::string(UserSettings::kFileName) + ".tmp",
                                               "outside.txt"}));
}

TEST(SettingsTest, TemporaryFileOfACutOffWriteGoesAtTheNextLoad) {
    kvtest::TempDir dir;
    const std::string path = dir.file(UserSettings::kFileName);
    {
        UserSettings settings(path);
        EXPECT_TRUE(settings.setString("UID", "7"));
    }
    // The leftover carries a longer suffix than the plain ".tmp" of the test above and holds JSON
    // that breaks off. Loading must take 7 from the real file, not 8 from this one, and delete the
    // leftover.
    dir.write(std::string(UserSettings::kFileName) + ".tmp.4242.0123456789ab", "{\"UID\":\"8");
    UserSettings settings(path);
    EXPECT_EQ(settings.getString("UID"), "7");
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{UserSettings::kFileName});
}

}  // namespace
