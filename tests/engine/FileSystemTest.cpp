/*
 * Checks file lookup through an ordered list of search paths, the caching of found paths, and the
 * writing of folders and files. The first two tests lay out files in a temporary directory, set
 * search paths on the shared FileSystem instance and read by relative name. The last calls static
 * functions with full paths, so it sets no search paths.
 */
#include <gtest/gtest.h>

#include "engine/files/FileSystem.h"
#include "tests/support/SavedFileSystem.h"
#include "tests/support/TempDir.h"

namespace {

class FileSystemTest : public ::testing::Test {
protected:
    kv::FileSystem& fs() { return kv::FileSystem::instance(); }
    kvtest::TempDir dir_;
    kvtest::SavedFileSystem saved_;
};

TEST_F(FileSystemTest, FirstSearchPathHoldingTheFileWins) {
    dir_.write("version/data/a.dat", "new");
    dir_.write("pack/data/a.dat", "old");
    dir_.write("pack/data/b.dat", "only packaged");
    fs().setSearchPaths({dir_.file("pack")});
    // Index 0 puts version ahead of pack, so a.dat reads "new" while b.dat, absent from version,
    // is found in pack.
    fs().insertSearchPath(0, dir_.file("version"));

    EXPECT_EQ(fs().readText("data/a.dat").value_or(""), "new");
    EXPECT_EQ(fs().readText("data/b.dat").value_or(""), "only packaged");
    EXPECT_EQ(fs().fullPathFor("data/missing.dat"), "");
    EXPECT_FALSE(fs().readBytes("data/missing.dat").has_value());
    EXPECT_EQ(fs().searchPaths().front(), dir_.file("version/"));
}

TEST_F(FileSystemTest, CachedPathHoldsUntilPurged) {
    dir_.write("pack/x.txt", "packaged");
    fs().setSearchPaths({dir_.file("version"), dir_.file("pack")});
    EXPECT_EQ(fs().readText("x.txt").value_or(""), "packaged");

    // A file that appears later in an earlier path is seen only after the cache is purged.
    dir_.write("version/x.txt", "downloaded");
    EXPECT_EQ(fs().readText("x.txt").value_or(""), "packaged");
    fs().purgeCache();
    EXPECT_EQ(fs().readText("x.txt").value_or(""), "downloaded");
}

TEST_F(FileSystemTest, CreatesDirectoryChainsAndWritesAtomically) {
    std::string deep = dir_.file("a/b/c");
    ASSERT_TRUE(kv::FileSystem::createDirectories(deep));
    ASSERT_TRUE(kv::FileSystem::createDirectories(deep));  // already there is fine
    std::string target = deep + "/f.bin";
    // The zero byte in the middle proves that the given length decides what is written: all 3
    // bytes must come back.
    const char bytes[] = {'x', '\0', 'y'};
    ASSERT_TRUE(kv::FileSystem::writeFileAtomic(target, bytes, sizeof bytes));
    auto back = kv::FileSystem::readFile(target);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->size(), 3u);
    EXPECT_FALSE(kv::FileSystem::fileExists(target + ".tmp"));
    // The folder nope was never created, so the write reports failure instead of making it.
    EXPECT_FALSE(kv::FileSystem::writeFileAtomic(dir_.file("nope/f.bin"), bytes, 3));
}

}  // namespace
