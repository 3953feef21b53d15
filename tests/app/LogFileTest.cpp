/*
 * Tests the log that collects entries in memory and writes them out as one text file on request.
 * CLog is a single shared object, so the fixture empties it, switches writing off and gives it a
 * clock the test controls, then undoes this afterwards. Printing and writing are separate steps:
 * Print stores an entry with its time, and Write needs both the write flag and a writable
 * directory.
 */
#include <gtest/gtest.h>

#include "Classes/app/base/CLog.h"
#include "engine/files/FileSystem.h"
#include "engine/log/LogCapture.h"
#include "tests/support/SavedFileSystem.h"
#include "tests/support/TempDir.h"

namespace {

// A fixed local time: 2024-03-05 06:07:08 in the test's time zone.
time_t localTime(int sec) {
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 mean March 2024. The -1 lets mktime
    // work out daylight saving itself, which keeps the printed hour at 06 in any time zone.
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 6;
    t.tm_min = 7;
    t.tm_sec = sec;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

std::string readAll(const std::string& path) {
    auto bytes = kv::FileSystem::readFile(path);
    // The marker keeps a missing file apart from an empty one.
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        kv::FileSystem::instance().setWritableDir(dir_.path());
        log()->Clear();
        log()->SetWriteFlag(false);
        // The clock reads second_ on each call, so a test moves time on by assigning to it.
        log()->SetTimeSource([this] { return localTime(second_); });
    }
    void TearDown() override {
        log()->Clear();
        log()->SetWriteFlag(false);
        // The clock captured this fixture, which is about to be destroyed, while CLog lives on.
        log()->SetTimeSource(nullptr);
    }
    static CLog* log() { return CLog::GetInstance(); }

    kvtest::TempDir dir_;
    // Members are built before SetUp runs, so this exists before the writable directory is
    // changed. Declared after dir_, it is destroyed first.
    kvtest::SavedFileSystem saved_;
    int second_ = 8;
};

TEST_F(LogFileTest, LinesInTheWritableDirectory) {
    log()->Print(CLog::ERROR, "void CVXSelfObject::Add(E_SELF_ATTR attr, int count /* = 1 */)");
    // The first line below keeps second 08, which shows that the time is taken at Print and not at
    // Write.
    second_ = 9;
    log()->Print(CLog::ERROR, "attrId: [%d], count: [%d]", 3, -20);
    log()->Print(CLog::INFO, "%s", "info line");
    log()->Print(CLog::WARNING, "warn");
    // Turned on only after the prints: entries are collected while the flag is off, and the flag
    // matters just for Write.
    log()->SetWriteFlag(true);
    log()->Write();
    EXPECT_EQ(log()->GetFilePath(), dir_.file("Log.txt"));
    EXPECT_EQ(readAll(dir_.file("Log.txt")),
              "error: [2024-03-05 06:07:08] void CVXSelfObject::Add(E_SELF_ATTR attr, int count "
              "/* = 1 */)\n"
              "error: [2024-03-05 06:07:09] attrId: [3], count: [-20]\n"
              "info: [2024-03-05 06:07:09] info line\n"
              "waring: [2024-03-05 06:07:09] warn\n");

    // Write rewrites the whole file.
    log()->Clear();
    log()->Print(CLog::INFO, "only");
    log()->Write();
    EXPECT_EQ(readAll(dir_.file("Log.txt")), "info: [2024-03-05 06:07:09] only\n");
}

TEST_F(LogFileTest, WriteFlagClearedLeavesTheFileAlone) {
    dir_.write("Log.txt", "earlier run\n");
    // The flag is still off from SetUp, so Write must not touch the file.
    log()->Print(CLog::ERROR, "new");
    log()->Write();
    EXPECT_EQ(readAll(dir_.file("Log.txt")), "earlier run\n");
}

TEST_F(LogFileTest, LongTextIsCutTo511Characters) {
    std::string longText(700, 'x');
    log()->Print(CLog::INFO, "%s", longText.c_str());
    ASSERT_EQ(log()->GetEntries().size(), 1u);
    EXPECT_EQ(log()->GetEntries()[0].text, std::string(511, 'x'));
    std::string line = log()->FormatLine(log()->GetEntries()[0]);
    // The limit covers the text alone: 28 characters of prefix, 511 of text and the newline make
    // 540.
    EXPECT_EQ(line.size(), std::string("info: [2024-03-05 06:07:08] ").size() + 511 + 1);
    EXPECT_EQ(line.back(), '\n');
}

TEST_F(LogFileTest, NoWritableDirectoryWritesNothing) {
    kv::FileSystem::instance().setWritableDir("");
    kv::LogCapture capture;
    // The flag is on, so it is the lack of a directory that stops the write.
    log()->SetWriteFlag(true);
    log()->Print(CLog::ERROR, "lost");
    log()->Write();
    EXPECT_TRUE(capture.contains("no writable directory"));
    // A relative name would land in the current directory, so that is where a stray file is looked
    // for.
    EXPECT_FALSE(kv::FileSystem::fileExists("Log.txt"));
}

}  // namespace
