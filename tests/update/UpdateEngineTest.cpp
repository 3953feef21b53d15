// The update engine's check rules, retries and workers, over loopback.
#include "engine/crypto/Md5.h"
#include "tests/update/UpdateFixture.h"

namespace updatetest {
namespace {

using kvdev::ContentFault;

TEST_F(UpdateTest, WithoutUsableVersionDataTheVersionFileIsRead) {
    auto v1 = publish({{"a.txt", "a"}});
    const std::string root = server_.contentUrl() + "/resfolder/1";
    struct Case {
        std::string file;
        bool baseOutOfDate;
    } cases[] = {
        {R"({"basever":"1.0.00","version":")" + v1.version + R"(","cdn":")" + root + R"("})",
         false},
        {R"({"basever":"1.1.0","version":"wrong","cdn":"http://127.0.0.1:1","test_version":")" +
             v1.version + R"(","test_cdn":")" + root + R"("})",
         true},
    };
    for (const Case& c : cases) {
        root_.write("content/version.json", c.file);
        AssetsManager engine(server_.contentUrl() + "/version.json", "");
        engine.setDelegate(nullptr);
        // The data is refused because of its date_version of 0, so the check that follows has to
        // fetch version.json for itself.
        EXPECT_FALSE(engine.setupVersionData(
            R"({"version":"x","cdn":"http://127.0.0.1:1","date_version":0})"));
        EXPECT_TRUE(log_.contains("pDateVersion is null"));
        ASSERT_TRUE(engine.checkUpdateAsync());
        ASSERT_TRUE(pumpUntil([&] { return !engine.isWorking(); }));
        // Both cases must arrive at the same published version. In the second, version and cdn are
        // unusable on purpose and the test_ fields are taken in their place; its basever of 1.1.0
        // is newer than the built-in 1.0.00, which marks the base as out of date.
        EXPECT_EQ(engine.getVersion(), v1.version);
        EXPECT_EQ(engine.getContentRoot(), root);
        ASSERT_EQ(engine.getDownloadList().size(), 1u);
        EXPECT_EQ(engine.isBaseOutOfDate(), c.baseOutOfDate);
    }
}

// A transfer gets four attempts in all. Three failures are survived by the fourth attempt, while
// four failures end the check. This holds for the version hash file and for the hash table alike.
TEST_F(UpdateTest, FailedTransfersAreTriedThreeTimesMoreThenTheCheckFails) {
    auto v1 = publish({{"a.txt", "a"}});
    struct Case {
        std::string path;
        int failures;
        const char* logged;
        bool needed;
    } cases[] = {
        {"versionhash.txt", 3, "can not get version file content1, error code is 500", true},
        {"versionhash.txt", 4, "can not get version file content1, error code is 500", false},
        {"/hashv/" + v1.version + ".txt", 3, "can not get hash table, error code is 500", true},
        {"/hashv/" + v1.version + ".txt", 4, "can not get hash table, error code is 500", false},
    };
    for (const Case& c : cases) {
        log_.clear();
        ContentFault fault;
        fault.path = c.path;
        fault.times = c.failures;
        server_.content().pushFault(fault);
        std::string events = check();
        // Each failed attempt logs one line, so the number of lines equals the number of faults
        // served.
        EXPECT_EQ(log_.count(c.logged), static_cast<size_t>(c.failures)) << c.path;
        EXPECT_NE(events.find(c.needed ? "check:true" : "check:false"), std::string::npos)
            << c.path << " " << events;
        // Removes any fault that was not used up, so that it can't hit the next case.
        server_.content().clearFaults();
    }
}

TEST_F(UpdateTest, HashTableNotMatchingTheVersionHashEndsTheCheck) {
    publish({{"a.txt", "a"}});
    ContentFault corrupt;
    corrupt.kind = ContentFault::Kind::CorruptBody;
    corrupt.path = "versionhash.txt";
    server_.content().pushFault(corrupt);
    // The body of versionhash.txt arrives damaged, so the hash table no longer matches it. The
    // check must fail and leave no files queued for download.
    EXPECT_NE(check().find("check:false"), std::string::npos);
    EXPECT_TRUE(log_.contains("not equal of md5 for hash table"));
    EXPECT_TRUE(assets()->getDownloadList().empty());
}

TEST_F(UpdateTest, HashExtensionIsComparedOnTheDigitsAndAnEmptyTotalCountsAsOne) {
    const std::string a = "body of a", b = "packaged b";
    package({{"img/b.png", b}});
    // The table carries the digits followed by .png, while a digest of the file's content has no
    // extension. Compared as whole strings, the packaged b.png would look changed and be
    // downloaded again.
    const std::string ha = kv::md5Hex(a) + ".png", hb = kv::md5Hex(b) + ".png";
    // Sizes of 0: the total would be 0.
    publish({}, {"img/a.png\t" + ha + "\t0", "img/b.png\t" + hb + "\t0"});
    root_.write("content/resfolder/1/res/" + ha, a);

    std::string events = check();
    // Only img/a.png is needed and its listed size is 0. The total is raised to 1, which also
    // keeps a progress computed from it from dividing by zero.
    EXPECT_NE(events.find("size:1,check:true"), std::string::npos) << events;
    ASSERT_EQ(assets()->getDownloadList().size(), 1u);
    EXPECT_EQ(assets()->getDownloadList()[0].name, "img/a.png");
    EXPECT_EQ(assets()->getTotalSize(), 1u);
    EXPECT_EQ(update(), "progress:0,redo,ui:true");
    EXPECT_EQ(gameRead("img/a.png"), a);
}

TEST_F(UpdateTest, SecondWorkerIsRefusedAndDestructionStopsAStalledOne) {
    publish({{"a.txt", "a"}});
    ContentFault stall;
    stall.kind = ContentFault::Kind::Stall;
    stall.path = "versionhash.txt";
    stall.stallMs = 30000;
    server_.content().pushFault(stall);
    StartCheckUpdateVersion();
    EXPECT_TRUE(assets()->isWorking());
    // While the check is running, another check, an update and new version data are all turned
    // away, so the worker's data does not change under it.
    EXPECT_FALSE(assets()->checkUpdateAsync());
    EXPECT_FALSE(assets()->processUpdate(AssetsManager::kPackIncremental));
    EXPECT_FALSE(assets()->setupVersionData(server_.versionData()));
    auto start = std::chrono::steady_clock::now();
    UpdateManager::purge();
    // The server stalls for 30 s. Returning within 10 s shows that destruction interrupts the
    // transfer instead of waiting for it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(UpdateTest, ResetDuringADownloadKeepsInputBlockedUntilTheDownloadEnds) {
    AssetsManager::Settings s = assets()->settings();
    // With a stall limit of one second, the blocked download fails soon after the reset instead of
    // holding up the test.
    s.stallTimeoutSeconds = 1;
    assets()->setSettings(s);
    publish({{"a.txt", std::string(64, 'a')}});
    check();
    ContentFault stall;
    stall.kind = ContentFault::Kind::Stall;
    server_.content().pushFault(stall);
    StartUpdatingVersionForNow(false, false);
    kv::Director::instance().mainLoop(0.05);

    preCloseAll();
    EXPECT_EQ(takeEvents(), "redo");
    // The reset normally turns touches on, but here the worker is still running. They stay off
    // until the download reports its end, which is ui:false because the stall made it fail.
    EXPECT_FALSE(kv::Director::instance().isTouchDispatchEnabled());
    ASSERT_TRUE(pumpUntil([] { return eventsContain("ui:"); }));
    EXPECT_EQ(takeEvents(), "ui:false");
    EXPECT_TRUE(kv::Director::instance().isTouchDispatchEnabled());
}

TEST_F(UpdateTest, ResetClosesEverythingAndRebuildsRecordHolders) {
    std::vector<std::string> calls;
    UpdateHooks& hooks = UpdateHooks::instance();
    hooks.closeAllPanels = [&] { calls.push_back("panels"); };
    hooks.leaveGoldMine = [&] {
        // Records whether the timer scheduled below is already gone when this hook runs; the reset
        // has to clear the scheduler before leaving the mine.
        bool timerGone = kv::Director::instance().getScheduler().timerCount() == 0;
        calls.push_back(timerGone ? "mine" : "mine with a timer left");
    };
    TableReload::instance().addDropHook("effects", [&] { calls.push_back("drop"); });
    TableReload::instance().addRebuildHook("placeholders", [&] { calls.push_back("rebuild"); });
    // Its address serves as the key under which the timer is scheduled; the value is not used.
    int owner = 0;
    kv::Director::instance().getScheduler().schedule([](float) {}, &owner, "tick", 1.0f);
    CGlobalData::GetInst()->setFirstLogin(false);
    kv::Director::instance().setTouchDispatchEnabled(false);

    preCloseAll();
    // The drop hook is registered but absent from the list: this reset rebuilds the record holders
    // without dropping the tables.
    EXPECT_EQ(calls, (std::vector<std::string>{"panels", "mine", "rebuild"}));
    EXPECT_TRUE(CGlobalData::GetInst()->isFirstLogin());
    EXPECT_TRUE(kv::Director::instance().isTouchDispatchEnabled());
    EXPECT_EQ(takeEvents(), "redo");
}

TEST_F(UpdateTest, CurrentGameVersionIsTheInstalledOneOrTheBuiltIn) {
    EXPECT_EQ(getCurrentGameVersion(), "1.0.00");
    root_.write("w/hash/version.dat", "v77");
    // The file is written after the first call, so the answer can't be one remembered from then.
    // Without the file, the built-in version is returned.
    EXPECT_EQ(getCurrentGameVersion(), "v77");
    EXPECT_FALSE(IsBaseOutOfDate());
}

}  // namespace
}  // namespace updatetest
