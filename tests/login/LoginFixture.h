/*
 * Gives login tests an isolated set of the game's singletons and lets them play the scripts, the
 * Java side and the server. Set-up points files and settings at a temporary directory, loads
 * recording script hooks, and installs a recording Java bridge and HTTP backend; teardown undoes
 * this in an order that keeps borrowed pointers valid. Tests act through C++ or script code, then
 * look at the recorded calls, boxes and open requests and answer the requests themselves. A small
 * loopback HTTP server serves the server list, which is fetched over a real connection.
 */
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <lua.hpp>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Classes/app/MainLayer.h"
#include "Classes/app/bindings/GameBindings.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/net/CGlobalData.h"
#include "Classes/net/CLoadingAction.h"
#include "Classes/net/CMessageMgr.h"
#include "Classes/net/MessageHooks.h"
#include "Classes/net/login/CLoginMgr.h"
#include "Classes/net/login/LoginHooks.h"
#include "Classes/net/login/ServerList.h"
#include "Classes/net/login/Third.h"
#include "Classes/net/pay/PayMgr.h"
#include "Classes/player/PlayerHooks.h"
#include "Classes/player/Userdata.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXSelfObject.h"
#include "Classes/ui/root_ui_impl.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/config/DeploySettings.h"
#include "engine/director/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/LogCapture.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/java/Java.h"
#include "engine/platform/java/recording/RecordingJavaBridge.h"
#include "engine/scene/Scene.h"
#include "engine/script/ScriptHost.h"
#include "engine/settings/UserSettings.h"
#include "tests/support/RecordingHttpBackend.h"
#include "tests/support/TempDir.h"

namespace logintest {

// The scripts' side of the login: every hook appends its name (and arguments) to `calls`.
constexpr char kRecorderScript[] = R"(
calls = {}
local function record(name)
  return function(...)
    local parts = {name}
    for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
    calls[#calls + 1] = table.concat(parts, ' ')
  end
end
for _, name in ipairs({'loginMgr_showLoginPanel', 'loginMgr_showInputNamePanel',
    'loginMgr_hideInputNamePanel', 'loginMgr_hideLoginBar', 'loginMgr_setServerInfo',
    'loginMgr_showMainTainPanel', 'loginMgr_isMaintenance', 'loginMgr_checkDynamicUpdate',
    'loginMgr_registerLoginSchedule', 'loginMgr_checkUpdateUi',
    'PlayerCoreData_markLoginDateDigital'}) do
  _G[name] = record(name)
end
for _, name in ipairs({'showGiftFlag', 'hideGiftFlag', 'showHookFlag', 'hideHookFlag',
    'showSevenDaysFlag', 'hideSevenDaysFlag', 'showDailyTaskFlag', 'hideDailyTaskFlag'}) do
  _G[name] = function() end
end
function PlayerCoreData_isLoginOutOfDate() return 0 end
legionName, legionId, legionRole, fightForce = '', 0, '', 0
function getLegionNameAPI() return legionName end
function getLegionIdAPI() return legionId end
function getLegionRoleNameAPI() return legionRole end
function getPlayerFightForceAPI() return fightForce end
)";

constexpr const char* kActivity = "com/tarvik/vexa/kelvora";

// A message box that was asked for but not shown. Calling onConfirm plays the player's
// confirmation; it may be empty, so check it first.
struct Box {
    std::string text;
    std::function<void()> onConfirm;
};

// A fresh login world per test: the sample tables, a temporary writable directory, a recording
// Java bridge, recorded message boxes, exits and ingests, and requests that wait for answers
// the test gives.
class LoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        kv::FileSystem& fs = kv::FileSystem::instance();
        // Kept for TearDown, because the file system object is shared by the tests of the process.
        savedPaths_ = fs.searchPaths();
        savedWritable_ = fs.writableDir();
        fs.setSearchPaths({KV_SOURCE_DIR "/content"});
        fs.setWritableDir(writable_.path());
        // Settings are reloaded after the writable directory has changed, so that they come from
        // the temporary one and not from an earlier test.
        kv::UserSettings::instance().reload();
        CGameDataMgr::purge();
        kv::DeploySettings::instance().resetToDefaults();

        kv::Director& director = kv::Director::instance();
        director.reset();
        director.runWithScene(kv::Scene::create());
        // The reset comes before the bindings and the recorder script, since both put their
        // definitions into the script state.
        host().reset();
        ASSERT_TRUE(openGameBindings());
        ASSERT_TRUE(host().executeString(kRecorderScript));

        // The raw pointer is taken before the move hands ownership to the locator; `java_` stays
        // usable until TearDown replaces the bridge.
        auto java = std::make_unique<kv::RecordingJavaBridge>();
        java_ = java.get();
        kv::Java::setBridge(std::move(java));

        MessageHooks& hooks = MessageHooks::instance();
        // These hooks capture the fixture, so TearDown must reset them before the fixture is
        // destroyed.
        hooks.messageBox = [this](const std::string& text, std::function<void()> onConfirm) {
            boxes.push_back({text, std::move(onConfirm)});
        };
        hooks.exitProcess = [this](int status) { exits.push_back(status); };
        LoginHooks& login = LoginHooks::instance();
        login.reset();
        // The server list as the application wires it.
        PlayerHooks::instance().fetchServerList = [] {
            return FetchServerList(*CUserdata::GetInst());
        };
        // By default the ingest just notes the answer as text and loads no player data; a test
        // that needs more replaces this hook.
        login.ingestUserData = [this](kv::JsonDocument& answer) {
            ingested.push_back(answer.toString());
        };
        login.reloadClearData = [this] { ++reloadClears; };

        auto backend = std::make_unique<kv::test::RecordingHttpBackend>();
        backend_ = backend.get();
        client_ = std::make_unique<kv::HttpClient>(std::move(backend));
        // The message manager gets a plain pointer while `client_` keeps ownership, so the client
        // must outlive its use there.
        CMessageMgr::setHttpClient(client_.get());
    }

    void TearDown() override {
        CLoadingAction::GetInst()->stop();
        // The message manager goes first, then the client is shut down, detached and destroyed, so
        // that no pointer to a destroyed client stays behind.
        CMessageMgr::purgeInstance();
        client_->shutdown();
        CMessageMgr::setHttpClient(nullptr);
        client_.reset();
        CMainLayer::DestroyInstance();
        CUIManager::purgeInstance();
        CVXObjectManager::GetInst()->ClearAllObject();
        CPayMgr::GetInst()->haltPay();
        kv::Director::instance().reset();
        // Drained after the layers, UI manager and director have let go of their objects, so that
        // autoreleased ones do not reach the next test.
        kv::AutoreleasePool::instance().drain();
        MessageHooks::instance().reset();
        LoginHooks::instance().reset();
        PlayerHooks::instance().reset();
        CGlobalData::GetInst()->resetForTests();
        CLoginMgr::GetInst()->resetForTests();
        Third::Inst()->resetForTests();
        CUserdata::GetInst()->resetForTests();
        kv::DeploySettings::instance().resetToDefaults();
        // From here on `java_` must not be used.
        kv::Java::setBridge(nullptr);
        host().reset();
        CGameDataMgr::purge();
        kv::FileSystem& fs = kv::FileSystem::instance();
        fs.setSearchPaths(savedPaths_);
        fs.setWritableDir(savedWritable_);
        // Reloaded once the saved directory is back, so the temporary settings do not stay in
        // memory.
        kv::UserSettings::instance().reload();
    }

    static kv::ScriptHost& host() { return kv::ScriptHost::instance(); }
    // A failed ASSERT in a helper leaves the helper, not the test; the test body goes on after it.
    void run(const std::string& code) { ASSERT_TRUE(host().executeString(code)) << code; }
    // A script expression's value as text ("nil", or the type name of other non-strings).
    static std::string eval(const std::string& expr) {
        // The value travels through the global __probe. lua_isstring also accepts numbers, so 3 +
        // 4 gives "7", but true gives "boolean"; wrap booleans in tostring(). If the chunk fails,
        // __probe keeps its earlier value.
        host().executeString("__probe = " + expr);
        lua_State* L = host().state();
        lua_getglobal(L, "__probe");
        // The text is copied before the pop, since Lua owns the characters and may free them
        // afterwards.
        std::string v = lua_isstring(L, -1) ? lua_tostring(L, -1) : luaL_typename(L, -1);
        lua_pop(L, 1);
        return v;
    }
    // The hooks the scripts saw, comma-separated, and a fresh list.
    static std::string takeCalls() {
        std::string v = eval("table.concat(calls, ',')");
        host().executeString("calls = {}");
        return v;
    }
    static void frames(double seconds, double dt = 0.1) {
        // The small margin absorbs rounding: ten steps of 0.1 add up to slightly less than 1, and
        // without it frames(1.0) would run an eleventh.
        for (double t = 0; t < seconds - 1e-9; t += dt) kv::Director::instance().mainLoop(dt);
    }

    // The open requests of the request manager, and answers to them.
    const std::vector<kv::test::RecordingHttpBackend::Submitted>& open() const {
        return backend_->open();
    }
    // Answers the request that has waited longest, then runs one frame so that the response is
    // handled before the test looks at the result.
    void answer(const std::string& body) {
        ASSERT_TRUE(backend_->completeOldest(body));
        kv::Director::instance().mainLoop(1.0 / 60);
    }

    // The player's own object, made as the login makes it.
    static CVXSelfObject* makeSelf() {
        CVXObjectManager::GetInst()->CreateVXObject(0, OBJECT_TYPE_SELF);
        return CVXObjectManager::GetInst()->GetSelfObject();
    }

    std::vector<std::string> javaCalls() const { return java_->callTexts(); }

    kvtest::TempDir writable_;
    // Starts capturing when the fixture is constructed, so it also holds the lines logged during
    // SetUp.
    kv::LogCapture log_;
    kv::RecordingJavaBridge* java_ = nullptr;
    std::vector<Box> boxes;
    std::vector<int> exits;
    std::vector<std::string> ingested;
    int reloadClears = 0;

private:
    std::vector<std::string> savedPaths_;
    std::string savedWritable_;
    // Points into the backend owned by `client_`; valid from SetUp until TearDown resets the
    // client.
    kv::test::RecordingHttpBackend* backend_ = nullptr;
    std::unique_ptr<kv::HttpClient> client_;
};

// One answer of a loopback server-list service; it remembers the last query it was asked.
class ServerListService {
public:
    ServerListService() {
        server_.Get("/list", [this](const httplib::Request& req, httplib::Response& res) {
            // Requests are handled on the server's threads while the test changes the answer on
            // its own, so the mutex guards status, body and last target.
            std::lock_guard<std::mutex> lock(mutex_);
            lastTarget_ = req.target;
            res.status = status_;
            res.set_content(body_, "application/json");
        });
        // Binding before the thread starts makes the port known to url() at once, and a free port
        // avoids clashes with other processes.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits until the server reports that it is running, up to 5000 sleeps of one millisecond,
        // so about five seconds or somewhat more.
        for (int i = 0; !server_.is_running() && i < 5000; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ServerListService() {
        // Stopping makes the listen call return; without it the join would wait forever.
        server_.stop();
        thread_.join();
    }
    // Applies to later requests until it is changed again; before the first call the service
    // answers 200 with an empty object.
    void answer(int status, std::string body) {
        std::lock_guard<std::mutex> lock(mutex_);
        status_ = status;
        body_ = std::move(body);
    }
    std::string lastTarget() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lastTarget_;
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/list"; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    int status_ = 200;
    std::string body_ = "{}";
    std::string lastTarget_;
};

}  // namespace logintest
