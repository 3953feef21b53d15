/*
 * Gives each update test its own environment: a temp folder tree, a loopback server, a scene and a
 * script host, with the process-wide singletons pointed at them before the test and reset after
 * it. Content goes in through publish(), which also hands the updater its version data; check()
 * and update() each start one phase and step frames until the script call that ends it has been
 * recorded. The recorded calls gather in the Lua table events, which takeEvents() empties, so each
 * phase returns only what came since the last take. An update needs a check that found one;
 * otherwise it is refused.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Classes/data/GameDataMgr.h"
#include "Classes/data/TableReload.h"
#include "Classes/net/CGlobalData.h"
#include "Classes/net/update/UpdateFunctions.h"
#include "Classes/net/update/UpdateHooks.h"
#include "Classes/net/update/UpdateManager.h"
#include "devserver/ContentPublisher.h"
#include "devserver/DevServer.h"
#include "engine/director/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/log/LogCapture.h"
#include "engine/scene/Scene.h"
#include "engine/script/ScriptHost.h"
#include "tests/support/TempDir.h"

namespace updatetest {

using Files = std::map<std::string, std::string>;

// The update as the game runs it, over loopback: a development server publishing content, a
// writable directory W, a packaged folder P (the search paths are W/version then P), script
// hooks that record the calls they get, and frames stepped by hand.
class UpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& fs = kv::FileSystem::instance();
        // The file system is shared by the whole process, so its paths are kept for TearDown() to
        // put back; otherwise later tests would go on using this test's temp folder.
        savedPaths_ = fs.searchPaths();
        savedWritable_ = fs.writableDir();
        writable_ = root_.path() + "w/";
        packaged_ = root_.path() + "packaged/";
        content_ = root_.path() + "content/";
        kv::FileSystem::createDirectories(packaged_);
        fs.setWritableDir(writable_);
        // The order decides which copy wins: a deployed file under version/ hides the packaged
        // file of the same name.
        fs.setSearchPaths({writable_ + "version/", packaged_});
        fs.purgeCache();

        kv::Director::instance().reset();
        scene_ = kv::Scene::create();
        kv::Director::instance().runWithScene(scene_);
        kv::ScriptHost::instance().reset();
        // All hooks append to one list, which keeps the order of calls across different hooks. The
        // tags matter: check() waits for "check:" and update() for "ui:", so changing either here
        // makes the wait run out.
        ASSERT_TRUE(kv::ScriptHost::instance().executeString(R"(
            events = {}
            local function rec(s) events[#events + 1] = s end
            function loginMgr_onVersionRead(v) rec('version:' .. v) end
            function loginMgr_onSizeRead(n) rec('size:' .. n) end
            function loginMgr_onProgress(p) rec('progress:' .. p) end
            function loginMgr_onCheckVersionUpdateFinished(b) rec('check:' .. tostring(b)) end
            function loginMgr_checkUpdateUi(b) rec('ui:' .. tostring(b)) end
            function redo_startup() rec('redo') end
        )"));
        ASSERT_TRUE(server_.start(0));
        // The settings are read, changed and set back, so the fields not named here keep their
        // values. Short waits let a failing request end well inside the 10 s that pumpUntil()
        // allows.
        AssetsManager::Settings s = assets()->settings();
        s.retryDelay = std::chrono::milliseconds(5);
        s.connectTimeoutSeconds = 2;
        s.stallTimeoutSeconds = 2;
        assets()->setSettings(s);
    }

    void TearDown() override {
        // The updater goes before the server it downloads from and before the director and scripts
        // it reports to.
        UpdateManager::purge();
        server_.stop();
        kv::Director::instance().reset();
        kv::ScriptHost::instance().reset();
        UpdateHooks::instance().reset();
        TableReload::instance().clear();
        CGameDataMgr::purge();
        CGlobalData::GetInst()->resetForTests();
        auto& fs = kv::FileSystem::instance();
        fs.setSearchPaths(savedPaths_);
        fs.setWritableDir(savedWritable_);
        fs.purgeCache();
    }

    // Asked for on each call, because a pointer kept across UpdateManager::purge() would belong to
    // the old manager.
    static AssetsManager* assets() { return UpdateManager::GetInst()->assets(); }

    // Publishes `files` (and raw table lines) as the served content.
    kvdev::PublishedContent publish(const Files& files, const std::vector<std::string>& raw = {},
                                    const std::string& version = "") {
        kvdev::ContentPublisher p;
        for (const auto& [name, body] : files) p.addFile(name, body);
        for (const std::string& line : raw) p.addRawLine(line);
        kvdev::PublishOptions options;
        options.version = version;
        kvdev::PublishedContent out;
        // EXPECT, because a failed ASSERT returns without a value and so compiles only in a void
        // function.
        EXPECT_TRUE(p.publish(content_, options, &out));
        // Serving comes before SetVersionData(), since the version data is taken from this server
        // and has to describe the new content.
        server_.content().serve(out);
        SetVersionData(server_.versionData());
        return out;
    }

    void package(const Files& files) {
        for (const auto& [name, body] : files) root_.write("packaged/" + name, body);
    }

    // Steps frames (with a short real pause each) until `done` holds; false after 10 s.
    static bool pumpUntil(const std::function<bool()>& done, double dt = 0.05) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            // dt is the time the frame is told has passed, not real time: 0.05 s for each pause of
            // about 1 ms lets game timers run far faster than the clock.
            kv::Director::instance().mainLoop(dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Waits, without stepping frames, until no worker runs; false after 10 s.
    static bool waitForWorkers() {
        // With no frames stepped, messages from the worker stay queued, so a test can count them
        // before they are dispatched.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (assets()->isWorking()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The recorded script calls, comma-separated, and then forgotten.
    static std::string takeEvents() {
        kv::ScriptHost::instance().executeString("seen = table.concat(events, ',') ; events = {}");
        lua_State* L = kv::ScriptHost::instance().state();
        lua_getglobal(L, "seen");
        // The text is copied before the pop, as Lua guarantees the pointer only while the value is
        // on the stack. A null, from a chunk that failed, becomes an empty string.
        std::string out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return out;
    }
    static bool eventsContain(const std::string& what) {
        // The text is pasted into a quoted Lua string, so it must hold no quote or backslash. The
        // plain search must match at position 1, which makes it a prefix test: "ui:" finds
        // "ui:true". Unlike takeEvents(), this leaves the list as it is.
        kv::ScriptHost::instance().executeString(
            "found = false ; for _, e in ipairs(events) do if e:find('" + what +
            "', 1, true) == 1 then found = true end end");
        lua_State* L = kv::ScriptHost::instance().state();
        lua_getglobal(L, "found");
        bool found = lua_toboolean(L, -1);
        lua_pop(L, 1);
        return found;
    }

    // A whole check; returns its events.
    std::string check() {
        StartCheckUpdateVersion();
        EXPECT_TRUE(pumpUntil([] { return eventsContain("check:"); }));
        return takeEvents();
    }
    // A whole download; returns its events.
    std::string update() {
        StartUpdatingVersionForNow(false, false);
        EXPECT_TRUE(pumpUntil([] { return eventsContain("ui:"); }));
        return takeEvents();
    }

    std::string readFile(const std::string& path) const {
        auto bytes = kv::FileSystem::readFile(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
    }
    // What the game reads for `name` now.
    static std::string gameRead(const std::string& name) {
        auto text = kv::FileSystem::instance().readText(name);
        return text ? *text : std::string("<missing>");
    }
    // The hashes of the bodies fetched so far.
    std::vector<std::string> bodyRequests() {
        std::vector<std::string> out;
        for (const std::string& r : server_.content().requests())
            if (r.find("/res/") != std::string::npos) out.push_back(r.substr(r.rfind('/') + 1));
        return out;
    }
    // Every file below the test root that is not under W/version, W/cache, W/hash or the
    // folders the test itself made.
    std::vector<std::string> strayFiles() const {
        std::vector<std::string> out;
        namespace fs = std::filesystem;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(root_.path(), ec), end; !ec && it != end;
             it.increment(ec)) {
            if (it->is_directory()) continue;
            std::string rel = it->path().lexically_relative(root_.path()).generic_string();
            // rfind(prefix, 0) matches only at the start. A file directly in w/ is therefore
            // reported, as is one directly in the root.
            bool ours = rel.rfind("w/version/", 0) == 0 || rel.rfind("w/cache/", 0) == 0 ||
                        rel.rfind("w/hash/", 0) == 0 || rel.rfind("packaged/", 0) == 0 ||
                        rel.rfind("content/", 0) == 0;
            if (!ours) out.push_back(rel);
        }
        return out;
    }

    // Declared first, so it is destroyed last, after the server and the log capture.
    kvtest::TempDir root_;
    std::string writable_, packaged_, content_;
    kvdev::DevServer server_;
    kv::Scene* scene_ = nullptr;
    // getenv() gives null only for an unset variable, so KV_ECHO counts as on with any value, even
    // 0.
    kv::LogCapture log_{getenv("KV_ECHO") != nullptr};

private:
    std::vector<std::string> savedPaths_;
    std::string savedWritable_;
};

}  // namespace updatetest
