// What the updater must never do to the device: write through links planted in its folders,
// or leave a mix of two versions when the disk fills or the process dies mid-install.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "Classes/net/update/AssetsStorage.h"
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

    // A check that finds the content current writes the version name again.
    EXPECT_NE(check().find("check:false"), std::string::npos);
    EXPECT_EQ(readFile(outside), "precious");
    EXPECT_EQ(readFile(writable_ + "hash/version.dat"), v1.version);
}

// Which of the given versions the game would read now: its index, or -1 for a mix (or a
// version file that names another one).
int installedVersion(const std::string& writable, const std::vector<Files>& versions,
                     const std::vector<std::string>& names) {
    auto read = [&](const std::string& rel) {
        auto bytes = kv::FileSystem::readFile(writable + rel);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
    };
    for (size_t v = 0; v < versions.size(); ++v) {
        bool all = true;
        for (const auto& [name, body] : versions[v]) all = all && read("version/" + name) == body;
        // Files of the other versions that this one does not list must be gone.
        for (const auto& other : versions)
            for (const auto& [name, body] : other)
                if (!versions[v].count(name)) all = all && read("version/" + name) == "<missing>";
        if (all && read("hash/version.dat") == names[v]) return static_cast<int>(v);
    }
    return -1;
}

// Files left under a temporary name of the updater's.
std::vector<std::string> temporaries(const std::string& writable) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(writable, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.find(".deploy-") != std::string::npos || name.find(".tmp.") != std::string::npos)
            out.push_back(it->path().string());
    }
    return out;
}

Files makeVersion(int v, int count) {
    Files files;
    for (int i = 0; i < count; ++i) {
        // Every third file stays the same, and each version has names of its own.
        std::string body = i % 3 == 0 ? "same " + std::to_string(i)
                                      : "v" + std::to_string(v) + " body " + std::to_string(i);
        files["f/" + std::to_string(i % 7) + "/n" + std::to_string(i) + ".txt"] = body;
    }
    files["only" + std::to_string(v) + ".txt"] = "only in " + std::to_string(v);
    return files;
}

TEST_F(UpdateTest, FullDiskAtAnyWriteOfTheUpdateLeavesTheOldInstallOrTheNew) {
    const Files v1 = makeVersion(1, 12), v2 = makeVersion(2, 12);
    auto p1 = publish(v1);
    check();
    ASSERT_EQ(update().find("ui:true") != std::string::npos, true);
    const std::vector<std::string> names = {p1.version, publish(v2).version};
    const std::vector<Files> versions = {v1, v2};
    ASSERT_EQ(installedVersion(writable_, versions, names), 0);

    int failedRuns = 0;
    for (uint64_t n = 1; n < 400; ++n) {
        SCOPED_TRACE("write " + std::to_string(n));
        publish(v2);
        ASSERT_NE(check().find("check:true"), std::string::npos);
        kv::FileSystem::failWritesFrom(n);
        std::string events = update();
        kv::FileSystem::failWritesFrom(0);
        int now = installedVersion(writable_, versions, names);
        bool succeeded = events.find("ui:true") != std::string::npos;
        EXPECT_EQ(now, succeeded ? 1 : 0) << events;

        // The next start settles nothing different and leaves no temporary file behind.
        UpdateManager::purge();
        AssetsManager::Settings s = assets()->settings();
        s.retryDelay = std::chrono::milliseconds(5);
        assets()->setSettings(s);
        EXPECT_EQ(installedVersion(writable_, versions, names), now);
        EXPECT_EQ(temporaries(writable_), std::vector<std::string>{});
        if (now != 0) break;
        ++failedRuns;
    }
    // Every write of the download and the deploy was failed once before one run went through.
    EXPECT_GT(failedRuns, 20);
    EXPECT_EQ(installedVersion(writable_, versions, names), 1);
}

TEST_F(UpdateTest, KilledInstallIsSettledAtTheNextStart) {
    const int kFiles = 200;
    const Files v1 = makeVersion(1, kFiles), v2 = makeVersion(2, kFiles);
    auto p1 = publish(v1);
    check();
    ASSERT_NE(update().find("ui:true"), std::string::npos);
    auto p2 = publish(v2);
    const std::vector<std::string> names = {p1.version, p2.version};
    const std::vector<Files> versions = {v1, v2};
    // The bodies of the new version in the cache, as a finished download leaves them.
    for (const auto& [name, body] : v2) root_.write("w/cache/" + kv::md5Hex(body), body);
    const std::string table = root_.write("table.txt", p2.hashTable);
    const std::string pristine = root_.path() + "pristine/";
    fs::copy(writable_, pristine, fs::copy_options::recursive);

    auto runChild = [&](int killAfterUs) {
        pid_t pid = ::fork();
        if (pid == 0) {
            ::execl(KV_DEPLOY_CHILD, KV_DEPLOY_CHILD, writable_.c_str(), p2.version.c_str(),
                    table.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (killAfterUs >= 0) {
            ::usleep(static_cast<useconds_t>(killAfterUs));
            ::kill(pid, SIGKILL);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    };
    auto restore = [&] {
        std::error_code ec;
        fs::remove_all(writable_, ec);
        fs::copy(pristine, writable_, fs::copy_options::recursive);
    };

    // One whole run gives the span to cut into.
    auto start = std::chrono::steady_clock::now();
    int status = runChild(-1);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    int spanUs = static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(
                                      std::chrono::steady_clock::now() - start)
                                      .count());
    ASSERT_EQ(installedVersion(writable_, versions, names), 1);

    std::mt19937 random(20261225);
    int seen[2] = {0, 0};
    for (int i = 0; i < 16; ++i) {
        restore();
        int at = std::uniform_int_distribution<int>(0, spanUs)(random);
        runChild(at);
        AssetsStorage storage(writable_);
        storage.recoverInterruptedInstall();
        int now = installedVersion(writable_, versions, names);
        EXPECT_NE(now, -1) << "killed after " << at << " us";
        EXPECT_EQ(temporaries(writable_), std::vector<std::string>{}) << at;
        EXPECT_FALSE(fs::exists(storage.journalFile())) << at;
        if (now >= 0) ++seen[now];
    }
    RecordProperty("rolled_back", seen[0]);
    RecordProperty("finished", seen[1]);
}

}  // namespace
}  // namespace updatetest
