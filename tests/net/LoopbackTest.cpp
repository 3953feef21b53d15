// The client against the development server on loopback: real HTTP, real faults.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "devserver/DevServer.h"
#include "engine/script/ScriptObjects.h"
#include "tests/net/MessageFixture.h"

namespace {

using kvdev::Compression;
using kvdev::Fault;
using nettest::makeReceiver;

// Drives CMessageMgr through a live HttpClient against one DevServer that is started once and
// shared by the tests of the suite. The heroes handler answers the plain, packed and slow acts and
// echoes the request's args, so a test can tell which request an answer belongs to. A test queues
// any Fault it wants before it posts, then plays frames until the result shows up in a Receiver, a
// script global, the boxes list or the log. SetUp makes a new client and manager for each test,
// while feedback stored by the server carries over.
kv::JsonDocument heroes(const kvdev::Request& r) {
    kv::JsonDocument doc = kv::JsonDocument::object();
    doc.setValue("args", r.args);
    kv::JsonValue list = doc.setArray("heroes");
    for (int i = 0; i < 50; ++i) {
        kv::JsonValue hero = list.appendObject();
        hero.setInt("id", i);
        // Non-ASCII bytes and an ampersand have to survive both the plain and the compressed path.
        // The space after the last hex escape also ends it, since a hex digit there would be read
        // as part of the escape.
        hero.setString("name", "\xE5\x88\x98\xE5\xA4\x87 & co");
    }
    return doc;
}

class LoopbackTest : public nettest::MessageTestBase {
protected:
    static void SetUpTestSuite() {
        server_ = new kvdev::DevServer();
        ASSERT_TRUE(server_->start());
        // plain and packed share one handler and differ in compression alone, so any difference
        // between their answers comes from the transport.
        server_->registerHandler("plain", "hero", heroes, {false, Compression::Never});
        server_->registerHandler("packed", "hero", heroes, {false, Compression::Always});
        server_->registerHandler("slow", "task", heroes, {false, Compression::Never});
        // Reports the identity the server took from the request, which lets a test compare it with
        // the login record.
        server_->registerHandler("whoami", "user", [](const kvdev::Request& r) {
            kv::JsonDocument doc = kv::JsonDocument::object();
            doc.setInt("uid", r.uid);
            doc.setString("openid", r.openid);
            return doc;
        });
        // The session has to match the identity that MessageTestBase::SetUp writes into
        // CGlobalData, or the whoami request would be refused with code 4.
        server_->protocol().addSession(
            {nettest::kUid, nettest::kOpenId, nettest::kAuthKey, nettest::kAuthTime});
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        MessageTestBase::SetUp();
        // The server outlives the test, so a fault left unused by an earlier one would otherwise
        // hit this test's first request.
        server_->clearFaults();
        client_ = std::make_unique<kv::HttpClient>();
        CMessageMgr::setHttpClient(client_.get());
        mgr_ = CMessageMgr::GetNewInst(true);
        // Set after the base SetUp, because that resets the login record which holds this URL.
        CGlobalData::GetInst()->setFeedbackUrl(server_->feedbackUrl());
    }
    // The manager is let go before its client shuts down, and the static client pointer is cleared
    // before the client is destroyed, so it is not left dangling. The base teardown comes last.
    void TearDown() override {
        mgr_.reset();
        client_->shutdown();
        CMessageMgr::setHttpClient(nullptr);
        client_.reset();
        MessageTestBase::TearDown();
    }

    // Plays frames until `done` or a generous limit (a hang fails the test, not the suite).
    void pumpUntil(const std::function<bool()>& done) {
        // A steady clock keeps the limit at ten seconds even if the system time is changed
        // meanwhile. Running out of time is not reported here, so callers check their condition
        // again afterwards.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end) {
            // Waiting up to 10 ms for an answer keeps the loop from spinning. The frame after it
            // is what hands answers to the callbacks.
            client_->waitForAnswers(std::chrono::milliseconds(10));
            frame();
        }
    }
    void postAndWait(nettest::Receiver* receiver, const std::string& act, const std::string& mod,
                     const std::string& args = "{}") {
        mgr_->RequestPost(server_->gameUrl(), act, mod, args, receiver,
                          json_response_selector(nettest::Receiver::onAnswer));
        pumpUntil([&] { return mgr_->isReady(); });
        // A fatal assertion inside a helper leaves just the helper, so tests still check
        // receiver->got before they index it.
        ASSERT_TRUE(mgr_->isReady()) << "no answer for " << act;
    }

    static kvdev::DevServer* server_;
    std::unique_ptr<kv::HttpClient> client_;
    kv::RefPtr<CMessageMgr> mgr_;
};

kvdev::DevServer* LoopbackTest::server_ = nullptr;

TEST_F(LoopbackTest, PlainAndCompressedAnswersArriveTheSame) {
    const std::string args = R"({"page":2,"filter":"a&b=c"})";
    std::string seen[2];
    int i = 0;
    for (const char* act : {"plain", "packed"}) {
        auto receiver = makeReceiver();
        postAndWait(receiver.get(), act, "hero", args);
        ASSERT_EQ(receiver->got.size(), 1u) << act;
        kv::JsonDocument doc = kv::JsonDocument::parse(receiver->got[0]);
        EXPECT_EQ(doc.getInt("code", -1), 0);
        // Compared as text, so the ampersand and equals sign inside the filter value must come
        // through the form encoding unchanged.
        EXPECT_EQ(doc.getObject("args").toString(), args);
        EXPECT_EQ(doc.getArray("heroes").size(), 50u);
        // act differs by design (plain against packed) and serverTime may tick over between the
        // two requests. With both removed, the remaining text must be identical.
        doc.remove("act");
        doc.remove("serverTime");
        seen[i++] = doc.toString();
    }
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_TRUE(prompts().empty());
    // The setServerTime hook ran once per answer, hence two entries for two requests.
    ASSERT_EQ(serverTimes.size(), 2u);
    EXPECT_NEAR(serverTimes[0], static_cast<int64_t>(std::time(nullptr)), 5);
}

TEST_F(LoopbackTest, SignedIdentityIsAcceptedByTheServerSession) {
    auto receiver = makeReceiver();
    postAndWait(receiver.get(), "whoami", "user");
    ASSERT_EQ(receiver->got.size(), 1u);
    kv::JsonDocument doc = kv::JsonDocument::parse(receiver->got[0]);
    EXPECT_EQ(doc.getInt("code", -1), 0) << receiver->got[0];
    EXPECT_EQ(doc.getInt("uid"), nettest::kUid);
    EXPECT_EQ(doc.getString("openid"), nettest::kOpenId);

    // With a wrong auth key the server refuses: code 4, the relogin box.
    CGlobalData::GetInst()->setAuthKey("stolen");
    postAndWait(receiver.get(), "whoami", "user");
    // The count stays at 1 from the first request: a code 4 answer raises the box and does not
    // reach the receiver.
    EXPECT_EQ(receiver->got.size(), 1u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "E_STR_NET_RELOGIN");
}

TEST_F(LoopbackTest, ServerCodesAndABrokenResp) {
    // An empty box text means that no box is expected, and callback says whether the receiver is
    // still called.
    struct Case {
        Fault fault;
        const char* box;
        const char* prompts;
        bool callback;
    };
    Fault reset, relogin, refused, broken;
    reset.code = 2;
    relogin.code = 4;
    refused.code = 7;
    refused.desc = "x";
    broken.badResp = true;
    // Codes 2 and 4 stop at a box. Code 7 is prompted as "7:x" and still reaches the receiver. An
    // unreadable response is turned into code 1 without a description, which the recorder's
    // tostring writes as "1:nil".
    Case cases[] = {{reset, "E_STR_SERVER_RESET_DESC", "", false},
                    {relogin, "E_STR_NET_RELOGIN", "", false},
                    {refused, "", "7:x", true},
                    {broken, "", "1:nil", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(kvdev::describeFault(c.fault));
        // The rows run inside one test, so the boxes, script recorders and log are emptied by
        // hand; otherwise the second row would see two boxes.
        boxes.clear();
        run("prompts = {} calls = {}");
        log_.clear();
        server_->pushFault(c.fault);
        auto receiver = makeReceiver();
        postAndWait(receiver.get(), "plain", "hero");
        EXPECT_EQ(prompts(), c.prompts);
        EXPECT_EQ(receiver->got.size(), c.callback ? 1u : 0u);
        if (*c.box) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.box);
        } else {
            EXPECT_TRUE(boxes.empty());
            // The answer carries no flag fields, so the four hide functions run, and they run
            // before the callback.
            EXPECT_EQ(calls(),
                      "hideGiftFlag,hideHookFlag,hideSevenDaysFlag,hideDailyTaskFlag,callback");
        }
        EXPECT_EQ(log_.contains("Uncompress failed."), c.fault.badResp);
    }
}

TEST_F(LoopbackTest, EveryKindOfHttpFailureShowsTheNetworkBox) {
    Fault status, cut;
    status.httpStatus = 500;
    cut.closeMidAnswer = true;
    // Two rows fail through an injected fault, the other three through the URL itself: a path
    // without a handler, a loopback port where no listener is expected, and text that does not
    // parse as a URL.
    struct Case {
        const char* name;
        Fault fault;
        std::string url;
    } cases[] = {
        {"status 500", status, server_->gameUrl()},
        {"cut mid-answer", cut, server_->gameUrl()},
        {"unknown path", Fault(), server_->baseUrl() + "/nowhere"},
        {"refused", Fault(), "http://127.0.0.1:1/game"},
        {"malformed url", Fault(), "http://[broken/game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        server_->clearFaults();
        if (c.fault.httpStatus || c.fault.closeMidAnswer) server_->pushFault(c.fault);
        auto receiver = makeReceiver();
        mgr_->RequestPost(c.url, "plain", "hero", "{}", receiver.get(),
                          json_response_selector(nettest::Receiver::onAnswer));
        pumpUntil([&] { return mgr_->isReady(); });
        ASSERT_TRUE(mgr_->isReady());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "E_STR_NET_ABNORMAL");
        EXPECT_TRUE(receiver->got.empty());
        // Touches must work again after the failure, or the player could not press the box's
        // button.
        EXPECT_TRUE(kv::Director::instance().isTouchDispatchEnabled());
    }
    // Checked once after all the rows: a failed request runs neither the flag functions nor the
    // callback.
    EXPECT_EQ(calls(), "");
}

TEST_F(LoopbackTest, SlowBackgroundAnswerArrivesAfterAFastOne) {
    Fault slow;
    // Naming the act ties the delay to the slow request, so the plain one sent after it can
    // overtake it.
    slow.act = "slow";
    slow.delayMs = 300;
    server_->pushFault(slow);
    auto first = makeReceiver();
    auto second = makeReceiver();
    std::vector<std::string> order;
    first->then = [&](kv::JsonDocument* d) { order.push_back(d->getString("act")); };
    second->then = first->then;
    mgr_->RequestPostBackground(server_->gameUrl(), "slow", "task", R"({"n":1})", first.get(),
                                json_response_selector(nettest::Receiver::onAnswer));
    mgr_->RequestPostBackground(server_->gameUrl(), "plain", "hero", R"({"n":2})", second.get(),
                                json_response_selector(nettest::Receiver::onAnswer));
    pumpUntil([&] { return order.size() == 2; });
    EXPECT_EQ(order, (std::vector<std::string>{"plain", "slow"}));
    // The echoed args prove that each receiver got the answer to its own request although they
    // arrived in reverse order.
    EXPECT_NE(first->got[0].find(R"("args":{"n":1})"), std::string::npos);
    EXPECT_NE(second->got[0].find(R"("args":{"n":2})"), std::string::npos);

    Fault fail;
    fail.httpStatus = 500;
    server_->pushFault(fail);
    mgr_->RequestPostBackground(server_->gameUrl(), "plain", "hero", "{}", first.get(),
                                json_response_selector(nettest::Receiver::onAnswer));
    // A failed background request shows itself in the log, so that line is what the loop waits
    // for. Unlike a foreground failure it raises no box.
    pumpUntil([&] { return log_.contains("BackgroundResponseCb failed."); });
    EXPECT_TRUE(log_.contains("BackgroundResponseCb failed."));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LoopbackTest, FeedbackReachesTheServerDecoded) {
    CGlobalData::GetInst()->SetServerID(5);
    const std::string text = "The \"mine\" page & its + signs stay blank? \xE6\x9B\xB9";
    lua_State* L = host().state();
    kv::script::push(L, mgr_.get(), "CMessageMgr");
    lua_setglobal(L, "mgr");
    // Pushed with an explicit length from C++, so the quotes and non-ASCII bytes need no escaping
    // in Lua source.
    lua_pushlstring(L, text.data(), text.size());
    lua_setglobal(L, "text");
    // The server's feedback list may already hold entries, so the test checks for growth by one
    // instead of a fixed size.
    size_t before = server_->feedback().size();
    run("mgr:RequestGetFeedBackScriptHandler(text, function(json) fb = json end)");
    pumpUntil([&] { return mgr_->isReady(); });
    EXPECT_EQ(global("fb"), "{}");
    auto entries = server_->feedback();
    ASSERT_EQ(entries.size(), before + 1);
    EXPECT_EQ(entries.back().sid, 5);
    EXPECT_EQ(entries.back().openid, nettest::kOpenId);
    EXPECT_EQ(entries.back().content, text);

    Fault fail;
    // Aims the fault at the feedback endpoint, not at a game request.
    fail.on = Fault::On::Feedback;
    fail.closeMidAnswer = true;
    server_->pushFault(fail);
    run("mgr:RequestGetFeedBackScriptHandler('x', function(json) fb2 = json end)");
    pumpUntil([&] { return mgr_->isReady(); });
    EXPECT_TRUE(log_.contains("Feedback failed."));
    EXPECT_EQ(global("fb2"), "nil");
}

TEST_F(LoopbackTest, SecretsNeverReachTheLog) {
    kv::LogCapture everything;
    Fault relogin;
    relogin.code = 4;
    // Covers three paths through the logging code: an answer forced to code 4, then a normal
    // answer, then a refused connection.
    server_->pushFault(relogin);
    auto receiver = makeReceiver();
    postAndWait(receiver.get(), "whoami", "user");
    postAndWait(receiver.get(), "whoami", "user");
    mgr_->RequestPost("http://127.0.0.1:1/game", "whoami", "user", "{}", receiver.get(),
                      json_response_selector(nettest::Receiver::onAnswer));
    pumpUntil([&] { return mgr_->isReady(); });
    // Without any captured line the loop below would pass having checked nothing.
    ASSERT_FALSE(everything.lines().empty());
    const std::string salt = kv::DeploySettings::instance().requestSalt();
    for (const std::string& line : everything.lines()) {
        EXPECT_EQ(line.find(salt), std::string::npos) << line;
        EXPECT_EQ(line.find(nettest::kAuthKey), std::string::npos) << line;
    }
}

}  // namespace
