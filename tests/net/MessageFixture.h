/*
 * Supplies the fixtures that run CMessageMgr with scripts, hooks and login data under the test's
 * control. MessageTestBase resets the shared singletons, loads a recorder script and points
 * MessageHooks at its own vectors, so what the manager does can be read back as plain values.
 * RecordedMessageTest adds a client over a recording backend: a test posts, inspects open(), then
 * completes a request by hand, which also plays the frame that delivers it. Derived fixtures call
 * the base SetUp first and the base TearDown last, because the manager and client depend on that
 * shared state.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <lua.hpp>
#include <memory>
#include <string>
#include <vector>

#include "Classes/app/bindings/GameBindings.h"
#include "Classes/net/CGlobalData.h"
#include "Classes/net/CLoadingAction.h"
#include "Classes/net/CMessageMgr.h"
#include "Classes/net/MessageHooks.h"
#include "engine/config/DeploySettings.h"
#include "engine/director/Director.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/LogCapture.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Scene.h"
#include "engine/script/ScriptHost.h"
#include "tests/support/RecordingHttpBackend.h"

namespace nettest {

// Script functions the manager calls, recording into globals: `calls` (flag functions, in
// order), `prompts` ("code:desc"), `errorMsgLoads`, `marked`; `loginOutOfDate` is what
// PlayerCoreData_isLoginOutOfDate answers.
constexpr char kRecorderScript[] = R"(
calls = {}
for _, name in ipairs({'showGiftFlag', 'hideGiftFlag', 'showHookFlag', 'hideHookFlag',
                       'showSevenDaysFlag', 'hideSevenDaysFlag', 'showDailyTaskFlag',
                       'hideDailyTaskFlag'}) do
  _G[name] = function(...) calls[#calls + 1] = name .. (select('#', ...) > 0 and '(args)' or '') end
end
prompts = {}
function ErrorMsgPromptAPI(code, desc) prompts[#prompts + 1] = tostring(code) .. ':' .. tostring(desc) end
loginOutOfDate = 0
function PlayerCoreData_isLoginOutOfDate() return loginOutOfDate end
marked = 0
function PlayerCoreData_markLoginDateDigital() marked = marked + 1 end
errorMsgLoads = 0
package.preload['ceremony/error_msg'] = function() errorMsgLoads = errorMsgLoads + 1 return true end
)";

// A requester: records every dictionary it is handed (and marks the call in `calls`).
class Receiver : public kv::Ref {
public:
    // The flag is written by the destructor, so the bool it points to must outlive the receiver.
    explicit Receiver(bool* destroyed = nullptr) : destroyed_(destroyed) {}
    ~Receiver() override {
        if (destroyed_) *destroyed_ = true;
    }
    void onAnswer(kv::JsonDocument* answer) {
        // Stores the text instead of the pointer, so the record does not depend on how long the
        // document lives.
        got.push_back(answer->toString());
        // Goes into the same list as the flag functions, which lets a test check the order of
        // both. The recorder script must have run, since it creates `calls`.
        kv::ScriptHost::instance().executeString("calls[#calls + 1] = 'callback'");
        // Runs last, so a follow-up action already finds this answer in `got`.
        if (then) then(answer);
    }
    std::vector<std::string> got;
    std::function<void(kv::JsonDocument*)> then;

private:
    bool* destroyed_;
};

inline kv::RefPtr<Receiver> makeReceiver(bool* destroyed = nullptr) {
    auto* r = new Receiver(destroyed);
    kv::RefPtr<Receiver> held(r);
    // Drops the reference that came with `new`, leaving `held` as the owner. Releasing before
    // `held` exists would destroy the object.
    r->release();
    return held;
}

// A message box the manager asked for. The confirm action is kept, not run, so a test decides when
// the button is pressed.
struct Box {
    std::string text;
    std::function<void()> onConfirm;
};

// The identity every test logs in with; the open id needs escaping on purpose.
constexpr int kUid = 42;
// Put into a form body raw, this would end the openid field at "open 42" and add a second uid
// field with the value 7.
constexpr char kOpenId[] = "open 42&uid=7";
// Letters, digits and hyphens need no form escaping, so RequestBodyTest can expect this text in
// the body as it stands.
constexpr char kAuthKey[] = "auth-key-42-secret";
constexpr uint64_t kAuthTime = 1700000000ULL;

// A fresh director, script state, login record and hooks per test.
class MessageTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        kv::Director& director = kv::Director::instance();
        director.reset();
        director.runWithScene(kv::Scene::create());
        // The script state is reset first, then gets the bindings and the recorder functions;
        // loaded earlier, they would be lost with the old state.
        host().reset();
        ASSERT_TRUE(openGameBindings());
        ASSERT_TRUE(host().executeString(kRecorderScript));

        CGlobalData* login = CGlobalData::GetInst();
        login->resetForTests();
        login->setUserID(kUid);
        login->setOpenID(kOpenId);
        login->setAuthKey(kAuthKey);
        login->setAuthTime(kAuthTime);

        MessageHooks& hooks = MessageHooks::instance();
        // The hooks capture this fixture, so TearDown has to reset them before it is destroyed.
        hooks.messageBox = [this](const std::string& text, std::function<void()> onConfirm) {
            boxes.push_back({text, std::move(onConfirm)});
        };
        hooks.exitProcess = [this](int status) { exits.push_back(status); };
        hooks.setServerTime = [this](int64_t t) { serverTimes.push_back(t); };
        // Reads the member at the time of the call, so a test can change selfExists after SetUp.
        hooks.selfObjectExists = [this] { return selfExists; };
        hooks.requestUserCash = [this] { ++cashRequests; };
    }

    void TearDown() override {
        CLoadingAction::GetInst()->stop();
        CMessageMgr::purgeInstance();
        MessageHooks::instance().reset();
        // Tests may change settings such as the request salt, and these live in a singleton that
        // would carry them into the next test.
        kv::DeploySettings::instance().resetToDefaults();
        CGlobalData::GetInst()->resetForTests();
        kv::Director::instance().reset();
        host().reset();
    }

    static kv::ScriptHost& host() { return kv::ScriptHost::instance(); }
    void run(const std::string& code) { ASSERT_TRUE(host().executeString(code)) << code; }
    // A script global as text ("nil" for nil, the type name for other non-strings).
    static std::string global(const std::string& expr) {
        // Going through a global allows any Lua expression here, such as a table.concat call, not
        // just a variable name.
        host().executeString("__probe = " + expr);
        lua_State* L = host().state();
        lua_getglobal(L, "__probe");
        // lua_isstring also accepts numbers, so 1 comes back as "1". A boolean gives "boolean",
        // which is why callers wrap those in tostring.
        std::string v = lua_isstring(L, -1) ? lua_tostring(L, -1) : luaL_typename(L, -1);
        // The text was copied into v above; after the pop Lua may collect the original.
        lua_pop(L, 1);
        return v;
    }
    // Entries are joined by commas in call order, and an empty list gives an empty string.
    static std::string calls() { return global("table.concat(calls, ',')"); }
    static std::string prompts() { return global("table.concat(prompts, ',')"); }
    static void frame() { kv::Director::instance().mainLoop(1.0 / 60); }

    std::vector<Box> boxes;
    std::vector<int> exits;
    std::vector<int64_t> serverTimes;
    bool selfExists = false;
    int cashRequests = 0;
    // Starts capturing when the fixture is constructed, so it also sees what SetUp logs.
    kv::LogCapture log_;
};

// Requests go to a backend that records them; answers come when a test gives them.
class RecordedMessageTest : public MessageTestBase {
protected:
    void SetUp() override {
        MessageTestBase::SetUp();
        auto backend = std::make_unique<kv::test::RecordingHttpBackend>();
        // Taken before the move hands ownership to the client. The pointer is valid for as long as
        // client_ lives.
        backend_ = backend.get();
        client_ = std::make_unique<kv::HttpClient>(std::move(backend));
        CMessageMgr::setHttpClient(client_.get());
        mgr_ = CMessageMgr::GetNewInst(true);
    }
    void TearDown() override {
        mgr_.reset();
        client_->shutdown();
        CMessageMgr::setHttpClient(nullptr);
        client_.reset();
        MessageTestBase::TearDown();
    }

    // Lists the unanswered requests in sending order. A completed one leaves the list, so the
    // indexes of those after it move down by one.
    const std::vector<kv::test::RecordingHttpBackend::Submitted>& open() const {
        return backend_->open();
    }
    // Answers the oldest open request with `body` and plays the frame that delivers it.
    void answer(const std::string& body) {
        // Fails the test if no request is open, for instance because the manager dropped it.
        ASSERT_TRUE(backend_->completeOldest(body));
        frame();
    }
    // Completes one chosen request with status 200, so answers can arrive in another order than
    // the requests were sent.
    void answerId(uint64_t id, const std::string& body) {
        kv::HttpResponse r;
        r.succeeded = true;
        r.statusCode = 200;
        r.body = body;
        ASSERT_TRUE(backend_->complete(id, std::move(r)));
        frame();
    }
    void failOldest(kv::HttpError error = kv::HttpError::Connect) {
        kv::HttpResponse r;
        r.error = error;
        r.errorText = "test failure";
        // front() needs at least one open request, so call this after a post that went out.
        ASSERT_TRUE(backend_->complete(open().front().id, std::move(r)));
        frame();
    }
    void post(Receiver* receiver, const std::string& act = "get", const std::string& mod = "mine",
              const std::string& args = "{}") {
        mgr_->RequestPost("http://game.test/game", act, mod, args, receiver,
                          json_response_selector(Receiver::onAnswer));
    }
    void postBackground(Receiver* receiver, const std::string& act, const std::string& mod) {
        mgr_->RequestPostBackground("http://game.test/game", act, mod, "{}", receiver,
                                    json_response_selector(Receiver::onAnswer));
    }

    kv::test::RecordingHttpBackend* backend_ = nullptr;
    std::unique_ptr<kv::HttpClient> client_;
    kv::RefPtr<CMessageMgr> mgr_;
};

}  // namespace nettest
