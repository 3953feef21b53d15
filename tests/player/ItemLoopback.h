#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "Classes/net/CGlobalData.h"
#include "Classes/net/CLoadingAction.h"
#include "Classes/net/CMessageMgr.h"
#include "Classes/net/MessageHooks.h"
#include "Classes/player/LoginIngest.h"
#include "devserver/DevServer.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Scene.h"
#include "tests/player/ItemFixture.h"

namespace itemtest {

// The item tests against the development server with the shipped world on loopback: a
// session for kUid, the request manager on a real HTTP client, the content tables, and
// `login()` doing what the login layer does with a "login"/"user" answer. Error prompts of
// the request manager are counted in `prompts`; the prompt panel's texts go to prompts_.
class ItemLoopbackTest : public ItemTest {
protected:
    static constexpr int kUid = 42;

    struct LoginTarget : kv::Ref {
        void onLogin(kv::JsonDocument* answer) {
            IngestLoginAnswer(*answer);
            done = true;
        }
        bool done = false;
    };

    void SetUp() override {
        ItemTest::SetUp();
        useContentTables();
        kv::Director::instance().runWithScene(kv::Scene::create());
        run(R"(
            prompts = {}
            package.preload['ceremony/error_msg'] = function() return true end
            function ErrorMsgPromptAPI(code, desc) prompts[#prompts + 1] = code end
        )");
        kvdev::Config config = kvdev::configFromEnvironment();
        config.worldDir = KV_SOURCE_DIR "/devserver/world";
        server_ = std::make_unique<kvdev::DevServer>(config);
        ASSERT_TRUE(server_->start());
        server_->protocol().addSession({kUid, "open-42", "key-42", 1700000000});
        CGlobalData* login = CGlobalData::GetInst();
        login->resetForTests();
        login->setUserID(kUid);
        login->setOpenID("open-42");
        login->setAuthKey("key-42");
        login->setAuthTime(1700000000);
        login->setGameServerUrl(server_->gameUrl());
        client_ = std::make_unique<kv::HttpClient>();
        CMessageMgr::setHttpClient(client_.get());
        PlayerHooks::instance().showPrompt = [this](const std::string& t) {
            prompts_.push_back(t);
        };
    }
    void TearDown() override {
        registry()->ClearAllObject();
        CLoadingAction::GetInst()->stop();
        CMessageMgr::purgeInstance();
        client_->shutdown();
        CMessageMgr::setHttpClient(nullptr);
        client_.reset();
        MessageHooks::instance().reset();
        CGlobalData::GetInst()->resetForTests();
        server_->stop();
        ItemTest::TearDown();
    }

    // Plays frames until `done` or a generous limit (a hang fails the test, not the suite).
    void pumpUntil(const std::function<bool()>& done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end) {
            client_->waitForAnswers(std::chrono::milliseconds(10));
            kv::Director::instance().mainLoop(1.0f / 60);
        }
    }
    void pumpForeground() {
        pumpUntil([] { return CMessageMgr::GetInst()->isReady(); });
    }
    // "login"/"user" and its ingest; false when no answer came.
    bool login() {
        auto* target = new LoginTarget();
        kv::RefPtr<LoginTarget> held(target);
        target->release();
        CMessageMgr::GetInst()->RequestPost(server_->gameUrl(), "login", "user", "{}", target,
                                            json_response_selector(LoginTarget::onLogin));
        pumpUntil([&] { return target->done; });
        return target->done;
    }
    int scriptPrompts(int code) {
        run("n = 0 for _, c in ipairs(prompts) do if c == " + std::to_string(code) +
            " then n = n + 1 end end");
        lua_getglobal(host().state(), "n");
        const int n = static_cast<int>(lua_tointeger(host().state(), -1));
        lua_pop(host().state(), 1);
        return n;
    }

    std::unique_ptr<kvdev::DevServer> server_;
    std::unique_ptr<kv::HttpClient> client_;
    std::vector<std::string> prompts_;
};

}  // namespace itemtest
