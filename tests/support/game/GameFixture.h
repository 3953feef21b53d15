/*
 * Starts the director, files, script host, panel manager and object registry afresh around a test,
 * because they are singletons that would otherwise carry state into the next one. SetUp builds
 * upwards, from the scene to the panels and objects that need it. With requests on, CMessageMgr
 * sends through an HttpClient the fixture owns, and an answer comes only when the test completes a
 * transfer through `backend_`. Tests then move time with frames(), touch with tap() and read the
 * scripts' side through global() and the `calls` table.
 */
#pragma once

#include <gtest/gtest.h>

#include <lua.hpp>
#include <memory>
#include <string>
#include <vector>

#include "Classes/app/bindings/GameBindings.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/net/CGlobalData.h"
#include "Classes/net/CLoadingAction.h"
#include "Classes/net/CMessageMgr.h"
#include "Classes/net/MessageHooks.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXSelfObject.h"
#include "Classes/ui/JsonLoader.h"
#include "Classes/ui/root_ui_impl.h"
#include "engine/audio/Audio.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/director/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/script/ScriptHost.h"
#include "engine/texture/TextureCache.h"
#include "engine/ui/Widget.h"
#include "tests/support/RecordingHttpBackend.h"
#include "tests/support/TempDir.h"

namespace kvtest {

// What a screen's tests start from: a running scene whose host layer carries the panel manager,
// the sample pack (KV_SOURCE_DIR/content and the build's KV_BUILD_CONTENT) behind the test
// folder, the game's script bindings with the test's recording scripts (they keep a `calls`
// table), a self object, and, with `requests`, the login of player 42 whose requests a
// recording backend keeps. A fixture passes its Setup from its constructor and calls SetUp first
// and TearDown last from its own.
class GameTest : public ::testing::Test {
protected:
    // What a fixture asks for: Setup(kScripts).view(1136, 640).withRequests().
    struct Setup {
        explicit Setup(const char* recorder) : scripts(recorder) {}
        Setup& view(int width, int height) {
            viewWidth = width;
            viewHeight = height;
            return *this;
        }
        Setup& withRequests() {
            requests = true;
            return *this;
        }
        // Only the pointer is kept, so the script text must outlive the fixture; a string literal
        // does.
        const char* scripts;
        int viewWidth = 0, viewHeight = 0;  // 0: the director's own view
        bool requests = false;
    };
    static constexpr int kLoginUid = 42;

    // Only stores the choices: the ASSERT macros in SetUp return from a void function, which a
    // constructor is not.
    explicit GameTest(Setup setup) : setup_(setup) {}

    // A failed ASSERT returns from here with `self` still null and no login made. googletest then
    // skips the test body but still runs TearDown, while a derived SetUp carries on after its call
    // to this one.
    void SetUp() override {
        kv::Director& director = kv::Director::instance();
        director.reset();
        // Frame and design size are equal, so view(1136, 640) scales by 1136/1136 = 1 and 640/640
        // = 1, and touch points need no conversion.
        if (setup_.viewWidth > 0) {
            director.setFrameSize(setup_.viewWidth, setup_.viewHeight);
            director.setDesignResolutionSize(setup_.viewWidth, setup_.viewHeight,
                                             kv::ResolutionPolicy::EXACT_FIT);
        }
        scene = kv::Scene::create();
        host = kv::Layer::create();
        scene->addChild(host);
        director.runWithScene(scene);
        auto engine = std::make_unique<kv::NullAudioEngine>();
        // Taken before the move, which leaves `engine` null. `audio` only borrows the engine and
        // must not be used after TearDown.
        audio = engine.get();
        kv::Audio::setEngine(std::move(engine));
        savedPaths_ = kv::FileSystem::instance().searchPaths();
        kv::FileSystem::instance().setSearchPaths(
            {dir.path(), KV_SOURCE_DIR "/content/", KV_BUILD_CONTENT});
        // Purged after the paths change, so that nothing found under the former ones is kept.
        kv::FileSystem::instance().purgeCache();
        CGameDataMgr::purge();
        JsonLoader::sharedLoader()->clean();
        kv::ScriptHost::instance().reset();
        ASSERT_TRUE(openGameBindings());
        // Runs after the bindings are open, so a recorder can replace a bound function without
        // being overwritten by it.
        ASSERT_TRUE(kv::ScriptHost::instance().executeString(setup_.scripts));
        CUIManager::purgeInstance();
        CUIManager::GetInstance()->Init(host, "");
        registry()->ClearAllObject();
        // The cast is unchecked and relies on the type asked for in the same call.
        self = static_cast<CVXSelfObject*>(registry()->CreateVXObject(0, OBJECT_TYPE_SELF));
        if (setup_.requests) {
            CGlobalData* login = CGlobalData::GetInst();
            // Reset first, so a login field not set below doesn't keep an earlier test's value.
            login->resetForTests();
            login->setUserID(kLoginUid);
            login->setOpenID("open-42");
            login->setAuthKey("key-42");
            login->setAuthTime(1700000000);
            login->setGameServerUrl("http://game.test/game");
            startRecording();
        }
    }
    void TearDown() override {
        // The loading action and message manager go while the client still exists. A test that
        // calls startRecording() without withRequests() must call stopRecording() itself, since
        // this branch is then skipped.
        if (setup_.requests) {
            CLoadingAction::GetInst()->stop();
            CMessageMgr::purgeInstance();
            stopRecording();
            MessageHooks::instance().reset();
            CGlobalData::GetInst()->resetForTests();
        }
        CUIManager::purgeInstance();
        registry()->ClearAllObject();
        JsonLoader::sharedLoader()->clean();
        CGameDataMgr::purge();
        kv::ScriptHost::instance().reset();
        // `dir` is deleted with the fixture, after this, so neither the search paths nor the cache
        // may still lead into it.
        kv::FileSystem::instance().setSearchPaths(savedPaths_);
        kv::FileSystem::instance().purgeCache();
        kv::TextureCache::instance().removeAllTextures();
        kv::Audio::setEngine(nullptr);
        kv::Director::instance().reset();
    }

    // Requests go to a new recording backend (replacing one that was there).
    void startRecording() {
        // Unhooks and destroys the former client before its pointers are overwritten.
        stopRecording();
        auto backend = std::make_unique<kv::test::RecordingHttpBackend>();
        backend_ = backend.get();
        client_ = std::make_unique<kv::HttpClient>(std::move(backend));
        CMessageMgr::setHttpClient(client_.get());
    }
    void stopRecording() {
        if (!client_) return;
        // The order matters: the message manager holds a plain pointer, so it is cleared before
        // the client is destroyed. The backend dies with the client, hence the null. A second call
        // does nothing.
        client_->shutdown();
        CMessageMgr::setHttpClient(nullptr);
        client_.reset();
        backend_ = nullptr;
    }

    // Time is the given step, not the clock: frames(30) advances 30/60 = 0.5 s.
    static void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) kv::Director::instance().mainLoop(dt);
    }
    static void tap(kv::ui::Widget* w) {
        ASSERT_NE(w, nullptr);
        const kv::Rect r = w->getWorldRect();
        auto& touches = kv::TouchDispatcher::instance();
        touches.touchBegan(1, r.getMidX(), r.getMidY());
        touches.touchEnded(1, r.getMidX(), r.getMidY());
    }
    static void run(const std::string& code) {
        ASSERT_TRUE(kv::ScriptHost::instance().executeString(code)) << code;
    }
    // A script expression's value as text (its type name when it is not a string or number).
    static std::string global(const std::string& expr) {
        kv::ScriptHost::instance().executeString("__probe = " + expr);
        lua_State* L = kv::ScriptHost::instance().state();
        lua_getglobal(L, "__probe");
        // lua_isstring also accepts numbers, so 3 gives "3" while true gives "boolean". The text
        // is copied before the pop, after which Lua may collect it.
        std::string v = lua_isstring(L, -1) ? lua_tostring(L, -1) : luaL_typename(L, -1);
        lua_pop(L, 1);
        return v;
    }
    // The recorded script calls, oldest first; takeCalls also forgets them.
    static std::vector<std::string> peekCalls() {
        lua_State* L = kv::ScriptHost::instance().state();
        std::vector<std::string> out;
        lua_getglobal(L, "calls");
        // Reads calls[1], calls[2] and so on up to the first nil, so a gap would end the list.
        // Popping each entry puts the table back at -1 for the next read.
        for (int i = 1;; ++i) {
            lua_rawgeti(L, -1, i);
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            out.push_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return out;
    }
    // Makes a new table, so a script that kept a local reference to the old one would go on
    // filling that.
    static void clearCalls() { kv::ScriptHost::instance().executeString("calls = {}"); }
    static std::vector<std::string> takeCalls() {
        std::vector<std::string> out = peekCalls();
        clearCalls();
        return out;
    }
    static bool has(const std::vector<std::string>& calls, const std::string& call) {
        for (const auto& c : calls)
            if (c == call) return true;
        return false;
    }
    static CVXObjectManager* registry() { return CVXObjectManager::GetInst(); }

    TempDir dir;
    kv::Scene* scene = nullptr;
    kv::Layer* host = nullptr;
    CVXSelfObject* self = nullptr;
    kv::NullAudioEngine* audio = nullptr;
    kv::test::RecordingHttpBackend* backend_ = nullptr;
    std::unique_ptr<kv::HttpClient> client_;

private:
    Setup setup_;
    std::vector<std::string> savedPaths_;
};

}  // namespace kvtest
