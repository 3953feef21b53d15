// The resource update end to end over loopback: check, download, deploy, clean-up, and what
// the scripts and the player's input see on the way.
#include <algorithm>

#include "Classes/app/Wiring.h"
#include "Classes/app/bindings/GameBindings.h"
#include "Classes/net/login/LoginHooks.h"
#include "Classes/net/login/ServerList.h"
#include "Classes/ui/root_ui_impl.h"
#include "engine/crypto/Md5.h"
#include "engine/net/HttpBlocking.h"
#include "tests/update/UpdateFixture.h"

namespace updatetest {
namespace {

using kvdev::ContentFault;

TEST_F(UpdateTest, FirstUpdateFetchesOnlyChangedFilesThenTheContentIsCurrent) {
    package({{"a.txt", "same"}, {"b.txt", "old b"}});
    // One file of each kind: a.txt equals the packaged copy, b.txt differs from it, and c/d.txt is
    // new.
    auto v1 = publish({{"a.txt", "same"}, {"b.txt", "new b!"}, {"c/d.txt", "dddd"}});

    // The size counts only what must be fetched: 6 bytes of "new b!" and 4 of "dddd" make 10,
    // while a.txt adds nothing.
    EXPECT_EQ(check(), "version:" + v1.version + ",size:10,check:true");
    std::vector<std::string> list;
    for (const AssetItem& item : assets()->getDownloadList()) list.push_back(item.name);
    EXPECT_EQ(list, (std::vector<std::string>{"b.txt", "c/d.txt"}));

    // Let the worker finish before any frame runs, so the queue holds every message at once
    // and the poll (every frame at this delta) runs before the success is dispatched.
    StartUpdatingVersionForNow(false, false);
    // No frame has run yet, so these lines show that input is blocked by the start call itself and
    // not by a later frame.
    EXPECT_FALSE(kv::Director::instance().isTouchDispatchEnabled());
    ASSERT_NE(UpdateManager::GetInst()->blocker(), nullptr);
    EXPECT_EQ(UpdateManager::GetInst()->blocker()->getParent(), scene_);
    ASSERT_TRUE(waitForWorkers());
    // One progress message for each of the two files and one for the success.
    EXPECT_EQ(assets()->queuedMessages(), 3u);
    ASSERT_TRUE(pumpUntil([] { return eventsContain("ui:"); }, 0.3));
    std::string events = takeEvents();
    // The percentages go by bytes, not files: 6 of 10 after b.txt gives 60, then 10 of 10. The
    // script restart comes before the final ui call.
    EXPECT_EQ(events, "progress:60,progress:100,redo,ui:true");
    EXPECT_TRUE(kv::Director::instance().isTouchDispatchEnabled());
    EXPECT_EQ(UpdateManager::GetInst()->blocker(), nullptr);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);

    std::vector<std::string> fetched = bodyRequests();
    // Both lists are sorted so that the comparison does not depend on the order of the requests.
    std::sort(fetched.begin(), fetched.end());
    std::vector<std::string> changed = {kv::md5Hex("new b!"), kv::md5Hex("dddd")};
    std::sort(changed.begin(), changed.end());
    EXPECT_EQ(fetched, changed);
    EXPECT_EQ(gameRead("b.txt"), "new b!");
    EXPECT_EQ(gameRead("c/d.txt"), "dddd");
    EXPECT_EQ(gameRead("a.txt"), "same");
    EXPECT_EQ(readFile(writable_ + "hash/version.dat"), v1.version);
    EXPECT_EQ(readFile(writable_ + "hash/ver.hash"), v1.hashTable);
    EXPECT_EQ(getCurrentGameVersion(), v1.version);
    EXPECT_TRUE(log_.contains("Update completed."));

    server_.content().clearRequests();
    // With nothing to fetch there is no size event, and the cleared request list shows that the
    // check asked for the hash table and no bodies.
    EXPECT_EQ(check(), "version:" + v1.version + ",check:false");
    EXPECT_EQ(server_.content().requests(),
              (std::vector<std::string>{"/resfolder/1/versionhash.txt"}));
}

TEST_F(UpdateTest, NextVersionDropsFilesItNoLongerListsFromVersionAndCache) {
    publish({{"keep.txt", "k"}, {"gone/old.txt", "old"}});
    check();
    // gone/old.txt comes first with 3 of the 4 bytes, hence 75, and keep.txt brings the last one.
    EXPECT_EQ(update(), "progress:75,progress:100,redo,ui:true");
    ASSERT_EQ(gameRead("gone/old.txt"), "old");

    auto v2 = publish({{"keep.txt", "k"}, {"new.txt", "fresh"}});
    // keep.txt is unchanged, so the size is the 5 bytes of "fresh" alone, and a single file takes
    // the progress straight to 100.
    EXPECT_EQ(check(), "version:" + v2.version + ",size:5,check:true");
    EXPECT_EQ(update(), "progress:100,redo,ui:true");
    EXPECT_EQ(gameRead("gone/old.txt"), "<missing>");
    EXPECT_EQ(gameRead("new.txt"), "fresh");
    // Cache files are named by the MD5 of their body, not by asset name, so the dropped file is
    // looked up by the hash of "old".
    EXPECT_EQ(readFile(writable_ + "cache/" + kv::md5Hex("old")), "<missing>");
    EXPECT_EQ(readFile(writable_ + "cache/" + kv::md5Hex("fresh")), "fresh");
}

TEST_F(UpdateTest, CorruptedBodyDeploysNothingAndUnblocksInput) {
    package({{"a.txt", "packaged a"}});
    publish({{"a.txt", "new a"}, {"b.txt", "new b"}});
    check();
    ContentFault corrupt;
    corrupt.kind = ContentFault::Kind::CorruptBody;
    // The fault is tied to the hash of b.txt's body, so a.txt still arrives whole.
    corrupt.path = kv::md5Hex("new b");
    server_.content().pushFault(corrupt);

    // Both bodies have 5 bytes, so a.txt alone gives 50. There is no redo event, because the
    // scripts are restarted only after a success.
    EXPECT_EQ(update(), "progress:50,ui:false");
    EXPECT_TRUE(log_.contains("Failed to down-load " + kv::md5Hex("new b")));
    EXPECT_TRUE(log_.contains("Failed to down-load all."));
    EXPECT_FALSE(assets()->isProceeding());
    EXPECT_TRUE(kv::Director::instance().isTouchDispatchEnabled());
    EXPECT_EQ(UpdateManager::GetInst()->blocker(), nullptr);
    // The good body stays in the cache, but nothing reaches the game or the bookkeeping.
    EXPECT_EQ(readFile(writable_ + "cache/" + kv::md5Hex("new b")), "<missing>");
    // The folders do not exist at all, which shows that the install never began rather than that
    // it was undone.
    EXPECT_FALSE(std::filesystem::exists(writable_ + "version"));
    EXPECT_FALSE(std::filesystem::exists(writable_ + "hash"));
    EXPECT_EQ(gameRead("a.txt"), "packaged a");
    // This is the version reported while nothing has been installed.
    EXPECT_EQ(getCurrentGameVersion(), "1.0.00");
}

TEST_F(UpdateTest, UnsafeTableLinesAreSkippedAndNothingIsWrittenOutsideTheFolders) {
    // A well-formed hash, and 4 is the true length of "evil", so the first six lines can be
    // refused only for their names. The last three have good names and bad hashes.
    const std::string h = kv::md5Hex("evil");
    publish(
        {{"ok.txt", "fine"}},
        {"../evil.txt\t" + h + "\t4", "../../evil.txt\t" + h + "\t4", "/tmp/evil.txt\t" + h + "\t4",
         "a\\..\\evil.txt\t" + h + "\t4", "x//evil.txt\t" + h + "\t4", "x/./evil.txt\t" + h + "\t4",
         "ok2.txt\t../../evil\t4", "ok3.txt\t" + h + "/x\t4", "ok4.txt\t" + h + ".png/../../x\t4"});
    EXPECT_EQ(check().find("check:true") != std::string::npos, true);
    std::vector<std::string> list;
    for (const AssetItem& item : assets()->getDownloadList()) list.push_back(item.name);
    EXPECT_EQ(list, (std::vector<std::string>{"ok.txt"}));
    // Nine lines are refused but only eight are logged one by one; the ninth shows up only in the
    // total.
    EXPECT_EQ(log_.count("hash table line skipped"), 8u);
    EXPECT_TRUE(log_.contains("hash table: 9 lines skipped in all"));

    EXPECT_EQ(update(), "progress:100,redo,ui:true");
    EXPECT_EQ(gameRead("ok.txt"), "fine");
    EXPECT_EQ(strayFiles(), std::vector<std::string>{});
    // strayFiles() walks only the test root, so the absolute name needs a check of its own.
    EXPECT_FALSE(std::filesystem::exists("/tmp/evil.txt"));
}

TEST_F(UpdateTest, CutOffDownloadKeepsTheInstalledContentAndTheNextCheckRepairs) {
    auto v1 = publish({{"a.txt", "a1"}, {"b.txt", "b1"}});
    check();
    ASSERT_EQ(update(), "progress:50,progress:100,redo,ui:true");

    auto v2 = publish({{"a.txt", "a2 longer"}, {"b.txt", "b2 longer"}});
    // Two bodies of 9 bytes each make 18.
    EXPECT_EQ(check(), "version:" + v2.version + ",size:18,check:true");
    ContentFault cut;
    cut.kind = ContentFault::Kind::CutMidTransfer;
    cut.path = kv::md5Hex("b2 longer");
    server_.content().pushFault(cut);
    // a.txt arrives and gives 9 of 18 bytes, then the second body is cut and the run ends.
    EXPECT_EQ(update(), "progress:50,ui:false");
    EXPECT_TRUE(log_.contains("error when down-load package"));
    // A cache name stands for a complete body with that hash, so a partial one must not be left
    // under it.
    EXPECT_EQ(readFile(writable_ + "cache/" + kv::md5Hex("b2 longer")), "<missing>");
    EXPECT_EQ(gameRead("a.txt"), "a1");
    EXPECT_EQ(gameRead("b.txt"), "b1");
    EXPECT_EQ(getCurrentGameVersion(), v1.version);
    EXPECT_EQ(readFile(writable_ + "hash/ver.hash"), v1.hashTable);

    // The size is 18 again although a.txt's body arrived in the failed run: the check does not
    // subtract bodies that were fetched but never installed.
    EXPECT_EQ(check(), "version:" + v2.version + ",size:18,check:true");
    EXPECT_EQ(update(), "progress:50,progress:100,redo,ui:true");
    EXPECT_EQ(gameRead("a.txt"), "a2 longer");
    EXPECT_EQ(gameRead("b.txt"), "b2 longer");
    EXPECT_EQ(getCurrentGameVersion(), v2.version);
}

TEST_F(UpdateTest, StalledBodyEndsTheDownloadAfterTheStallTimeOut) {
    AssetsManager::Settings s = assets()->settings();
    s.stallTimeoutSeconds = 1;
    assets()->setSettings(s);
    publish({{"a.txt", std::string(64, 'a')}});
    check();
    ContentFault stall;
    stall.kind = ContentFault::Kind::Stall;
    // Longer than both the 10 s limit of pumpUntil() and the 15 s bound below, so the update can
    // pass only if the client's own 1 s stall time-out ends it.
    stall.stallMs = 30000;
    server_.content().pushFault(stall);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(update(), "ui:false");
    // Well before the server would have gone on by itself.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    EXPECT_TRUE(log_.contains("error when down-load package"));
}

TEST_F(UpdateTest, SuccessDropsTablesThenRebuildsHoldersThenRunsTheStartupAgain) {
    std::vector<std::string> order;
    TableReload::instance().addDropHook("effects", [&] { order.push_back("drop"); });
    // The hook fetches the table manager while it runs, so the test also covers a holder that
    // needs the tables again right after they were dropped.
    TableReload::instance().addRebuildHook("placeholders", [&] {
        order.push_back("rebuild:" + std::string(CGameDataMgr::GetInst() ? "tables" : ""));
    });
    publish({{"data/x.dat", "x"}});
    check();
    EXPECT_EQ(update(), "progress:100,redo,ui:true");
    EXPECT_EQ(order, (std::vector<std::string>{"drop", "rebuild:tables"}));
    EXPECT_TRUE(log_.contains("tables dropped: effects"));
}

TEST_F(UpdateTest, BlockerGoesIntoThePanelManagersClipLayersWhileItExists) {
    kv::Layer* host = kv::Layer::create();
    scene_->addChild(host);
    // With a host layer set up here, the blocker is expected under that layer; the first test,
    // which has no panel manager set up, finds it directly under the scene.
    CUIManager::GetInstance()->Init(host, "");
    publish({{"a.txt", "a"}});
    check();
    StartUpdatingVersionForNow(true, true);
    ASSERT_NE(UpdateManager::GetInst()->blocker(), nullptr);
    EXPECT_EQ(UpdateManager::GetInst()->blocker()->getParent(), host);
    EXPECT_EQ(UpdateManager::GetInst()->blocker()->getLocalZOrder(), 9999999);
    // Counted while the blocker is still a child, so its removal shows as exactly one less and the
    // panel manager's own layers are not touched.
    size_t hostChildren = host->getChildrenCount();
    ASSERT_TRUE(pumpUntil([] { return eventsContain("ui:"); }));
    EXPECT_EQ(host->getChildrenCount(), hostChildren - 1);
    EXPECT_TRUE(kv::Director::instance().isTouchDispatchEnabled());
    // TearDown() does not purge the panel manager, which was given a layer of this test's scene.
    CUIManager::purgeInstance();
}

TEST_F(UpdateTest, ServerListVersionDataReachesTheUpdaterThroughTheLogin) {
    // Connects the login to the updater. The test avoids publish(), because that calls
    // SetVersionData() itself and would hide whether the login delivers the data.
    installUpdateServices();
    kvdev::ContentPublisher p;
    p.addFile("a.txt", "from the list");
    kvdev::PublishedContent published;
    ASSERT_TRUE(p.publish(content_, kvdev::PublishOptions(), &published));
    server_.content().serve(published);
    ASSERT_FALSE(assets()->isSetupFromVersionData());

    // The signature is computed for channel "c", so it has to match the channel in the query.
    kv::HttpResponse list = kv::httpGetBlocking(
        server_.baseUrl() +
            "/serverlist?uid=u&token=t&channel=c&sign=" + server_.login().expectedSign("c"),
        5);
    ASSERT_TRUE(list.succeeded) << list.errorText;
    auto answer = ParseServerListAnswer(list.body);
    ASSERT_TRUE(answer && answer->version);
    ApplyServerListToGlobalData(*answer);
    EXPECT_TRUE(assets()->isSetupFromVersionData());
    // "from the list" is 13 bytes long.
    EXPECT_EQ(check(), "version:" + published.version + ",size:13,check:true");
    EXPECT_EQ(update(), "progress:100,redo,ui:true");
    EXPECT_EQ(gameRead("a.txt"), "from the list");
    // The login hooks are not among those TearDown() resets, so they would stay installed for
    // later tests.
    LoginHooks::instance().reset();
}

TEST_F(UpdateTest, ScriptsDriveTheUpdateThroughTheBoundFunctions) {
    // SetUp() has reset the script host, so the game functions must be bound again before a script
    // can call them.
    ASSERT_TRUE(openGameBindings());
    auto v1 = publish({{"a.txt", "scripted"}});
    kv::ScriptHost& host = kv::ScriptHost::instance();
    // Read before any version data is set, so before holds the version of a game without an
    // installed update.
    ASSERT_TRUE(host.executeString("before = getCurrentGameVersion() ; old = IsBaseOutOfDate()"));
    ASSERT_TRUE(host.executeString("SetVersionData('" + server_.versionData() + "')"));
    // The delegate calls record nothing; they are here to show that a script can still make them,
    // even with nil, without an error that would end the chunk before the check starts.
    ASSERT_TRUE(host.executeString(
        "registerUpdateProgressDelegate(nil) ; unregisterUpdateProgressDelegate() ; "
        "StartCheckUpdateVersion()"));
    ASSERT_TRUE(pumpUntil([] { return eventsContain("check:"); }));
    ASSERT_TRUE(host.executeString("StartUpdatingVersionForNow(false, true)"));
    ASSERT_TRUE(pumpUntil([] { return eventsContain("ui:"); }));
    // The events were not taken after the check, so one string holds both phases; "scripted" gives
    // the size of 8.
    EXPECT_EQ(takeEvents(),
              "version:" + v1.version + ",size:8,check:true,progress:100,redo,ui:true");
    ASSERT_TRUE(host.executeString("after = getCurrentGameVersion()"));
    lua_State* L = host.state();
    // The pushes fix the indices used below: before ends up at -3, after at -2 and old at -1.
    lua_getglobal(L, "before");
    lua_getglobal(L, "after");
    lua_getglobal(L, "old");
    EXPECT_STREQ(lua_tostring(L, -3), "1.0.00");
    EXPECT_EQ(lua_tostring(L, -2), v1.version);
    EXPECT_FALSE(lua_toboolean(L, -1));
    lua_pop(L, 3);
}

TEST_F(UpdateTest, StartingWithoutACheckedUpdateTellsTheScriptsAtOnce) {
    StartUpdatingVersionForNow(true, false);
    // No frame is stepped before this, so the refusal must reach the scripts within the start call
    // itself.
    EXPECT_EQ(takeEvents(), "ui:false");
    EXPECT_FALSE(UpdateManager::GetInst()->isUpdating());
    EXPECT_TRUE(kv::Director::instance().isTouchDispatchEnabled());
    EXPECT_TRUE(log_.contains("update refused: no check has found an update"));
}

}  // namespace
}  // namespace updatetest
