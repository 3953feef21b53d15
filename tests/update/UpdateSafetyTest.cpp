// What the updater must never do to the device: write through links planted in its folders.
#include <unistd.h>

#include <filesystem>

#include "engine/crypto/Md5.h"
#include "tests/update/UpdateFixture.h"

namespace updatetest {
namespace {

namespace fs = std::filesystem;

bool emptyFolder(const std::string& dir) {
    std::error_code ec;
    return fs::is_empty(dir, ec) && !ec;
}

TEST_F(UpdateTest, LinkAtATopFolderIsRefusedAndNothingLandsOutside) {
    for (const char* top : {"version", "cache", "hash"}) {
        SCOPED_TRACE(top);
        std::error_code ec;
        fs::remove_all(writable_, ec);
        const std::string outside = root_.path() + "outside-" + top + "/";
        kv::FileSystem::createDirectories(outside);
        kv::FileSystem::createDirectories(writable_);
        ASSERT_EQ(::symlink(outside.c_str(), (writable_ + top).c_str()), 0);

        publish({{"a.txt", std::string("new a for ") + top}});
        ASSERT_NE(check().find("check:true"), std::string::npos);
        EXPECT_EQ(update(), "ui:false");
        EXPECT_TRUE(log_.contains(std::string("update folder ") + writable_ + top +
                                  " is not a real folder, refused"));
        EXPECT_TRUE(emptyFolder(outside));
        EXPECT_TRUE(fs::is_symlink(writable_ + top));  // refused, not replaced
        EXPECT_EQ(getCurrentGameVersion(), "1.0.00");
        log_.clear();
    }
}

TEST_F(UpdateTest, LinkAtABookkeepingTemporaryNameIsNeverWrittenThrough) {
    const std::string outside = root_.write("outside.txt", "precious");
    kv::FileSystem::createDirectories(writable_ + "hash");
    for (const char* name : {"version.dat.tmp", "ver.hash.tmp"})
        ASSERT_EQ(::symlink(outside.c_str(), (writable_ + "hash/" + name).c_str()), 0);
    auto v1 = publish({{"a.txt", "a"}});
    check();
    EXPECT_EQ(update(), "progress:100,redo,ui:true");
    EXPECT_EQ(readFile(outside), "precious");
    EXPECT_EQ(readFile(writable_ + "hash/version.dat"), v1.version);
    EXPECT_EQ(readFile(writable_ + "hash/ver.hash"), v1.hashTable);
}

}  // namespace
}  // namespace updatetest
