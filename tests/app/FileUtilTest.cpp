#include <gtest/gtest.h>

#include "Classes/app/base/FileUtil.h"
#include "engine/files/FileSystem.h"
#include "tests/support/TempDir.h"

namespace {

std::string readAll(const std::string& path) {
    auto bytes = kv::FileSystem::readFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
}

TEST(FileUtilTest, CopiesOnceEvenWhenTheSourceChanges) {
    kvtest::TempDir dir;
    std::string src = dir.write("pack/font/main.ttf", std::string("v1\0font", 7));
    std::string dst = dir.file("writable/localfont/font/main.ttf");
    EXPECT_TRUE(CFileUtil::copyFile(src, dst));
    EXPECT_EQ(readAll(dst), std::string("v1\0font", 7));

    dir.write("pack/font/main.ttf", "v2");
    EXPECT_FALSE(CFileUtil::copyFile(src, dst));
    EXPECT_EQ(readAll(dst), std::string("v1\0font", 7));
}

TEST(FileUtilTest, BrokenCopyIsNotKept) {
    kvtest::TempDir dir;
    std::string src = dir.write("pack/main.ttf", "font");
    std::string dst = dir.file("out/main.ttf");
    // The temporary file cannot be written (a folder stands in its place), as when the disk
    // fills up or the process dies halfway: nothing is left under the real name.
    kv::FileSystem::createDirectories(dst + ".tmp");
    EXPECT_FALSE(CFileUtil::copyFile(src, dst));
    EXPECT_FALSE(kv::FileSystem::fileExists(dst));

    // A leftover temporary file from an interrupted run does not stop the next copy.
    std::filesystem::remove(dst + ".tmp");
    dir.write("out/main.ttf.tmp", "half a fo");
    EXPECT_TRUE(CFileUtil::copyFile(src, dst));
    EXPECT_EQ(readAll(dst), "font");
    EXPECT_FALSE(kv::FileSystem::fileExists(dst + ".tmp"));
}

TEST(FileUtilTest, MissingSourceCopiesNothing) {
    kvtest::TempDir dir;
    EXPECT_FALSE(CFileUtil::copyFile(dir.file("none.ttf"), dir.file("out/main.ttf")));
    EXPECT_FALSE(CFileUtil::copyFile("", dir.file("out/main.ttf")));
    EXPECT_FALSE(kv::FileSystem::fileExists(dir.file("out/main.ttf")));
}

}  // namespace
