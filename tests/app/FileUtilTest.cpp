#include <gtest/gtest.h>

#include <filesystem>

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
    // The disk fills up while the copy is written: nothing is left under the real name, and
    // no temporary file either.
    kv::FileSystem::failWritesFrom(1);
    EXPECT_FALSE(CFileUtil::copyFile(src, dst));
    kv::FileSystem::failWritesFrom(0);
    EXPECT_FALSE(kv::FileSystem::fileExists(dst));
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("out")));

    // Whatever an older run left at a temporary name (half a file, a folder) does not stop the
    // next copy: each copy writes a file of its own.
    dir.write("out/main.ttf.tmp", "half a fo");
    kv::FileSystem::createDirectories(dst + ".tmp.1");
    EXPECT_TRUE(CFileUtil::copyFile(src, dst));
    EXPECT_EQ(readAll(dst), "font");
    EXPECT_EQ(readAll(dst + ".tmp"), "half a fo");
}

TEST(FileUtilTest, MissingSourceCopiesNothing) {
    kvtest::TempDir dir;
    EXPECT_FALSE(CFileUtil::copyFile(dir.file("none.ttf"), dir.file("out/main.ttf")));
    EXPECT_FALSE(CFileUtil::copyFile("", dir.file("out/main.ttf")));
    EXPECT_FALSE(kv::FileSystem::fileExists(dir.file("out/main.ttf")));
}

}  // namespace
