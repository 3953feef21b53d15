// The self object's requests against the development server on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "Classes/app/Wiring.h"
#include "Classes/net/CGlobalData.h"
#include "Classes/net/CLoadingAction.h"
#include "Classes/net/CMessageMgr.h"
#include "Classes/net/MessageHooks.h"
#include "devserver/DevServer.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Scene.h"
#include "tests/player/PlayerFixture.h"

namespace {

using Calls = std::vector<std::string>;
// The server session, the login data and the test payments must all use this same id.
constexpr int kUid = 42;

// Runs the self object's requests through the real message manager and HTTP client against a
// server started for each test. A test changes the account on the server, sends a request and
// plays frames until the answer has changed the local object. The status and activity blocks are
// filled with zeros beforehand, because cash, paid and the pay list need a block to land in.
class SelfRequestsTest : public playertest::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        kv::Director::instance().runWithScene(kv::Scene::create());
        // Preloading the module makes a Lua require find this stub, and the replaced prompt
        // function collects error codes that prompts() can count.
        run(R"(
            prompts = {}
            package.preload['ceremony/error_msg'] = function() return true end
            function ErrorMsgPromptAPI(code, desc) prompts[#prompts + 1] = code end
        )");
        ASSERT_TRUE(server_.start());
        // These four values must match the login data set below, since the client identifies
        // itself with them.
        server_.protocol().addSession({kUid, "open-42", "key-42", 1700000000});
        CGlobalData* login = CGlobalData::GetInst();
        login->resetForTests();
        login->setUserID(kUid);
        login->setOpenID("open-42");
        login->setAuthKey("key-42");
        login->setAuthTime(1700000000);
        login->setGameServerUrl(server_.gameUrl());
        client_ = std::make_unique<kv::HttpClient>();
        CMessageMgr::setHttpClient(client_.get());
        PlayerHooks::instance().refreshOpenPanels = [this] { ++panelRefreshes_; };

        self_ = static_cast<CVXSelfObject*>(registry()->CreateVXObject(0, OBJECT_TYPE_SELF));
        self_->InitStatus(json(R"({"cash": 0, "vip": 0})"));
        self_->InitActivity(json(R"({"paid": 0})"));
        takeCalls();
    }
    // The order matters: the object and the message manager go first, then the client is shut down
    // and withdrawn from CMessageMgr before it is destroyed, so no pointer to it is left behind.
    // The server stops once nothing can call it.
    void TearDown() override {
        registry()->ClearAllObject();
        CLoadingAction::GetInst()->stop();
        CMessageMgr::purgeInstance();
        client_->shutdown();
        CMessageMgr::setHttpClient(nullptr);
        client_.reset();
        MessageHooks::instance().reset();
        CGlobalData::GetInst()->resetForTests();
        server_.stop();
        PlayerTest::TearDown();
    }

    // Plays frames until `done` or a generous limit (a hang fails the test, not the suite).
    void pumpUntil(const std::function<bool()>& done) {
        // A timeout ends the loop silently, so callers must check the result themselves. Each pass
        // advances the game by only 1/60 s; a poll due in 60 s would need 3600 passes, which is
        // why the polling test drives the scheduler directly.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end) {
            client_->waitForAnswers(std::chrono::milliseconds(10));
            kv::Director::instance().mainLoop(1.0f / 60);
        }
    }
    // A foreground exchange is over when the shared manager is ready again.
    void pumpForeground() {
        pumpUntil([] { return CMessageMgr::GetInst()->isReady(); });
    }
    bool polling() const {
        return kv::Director::instance().getScheduler().isScheduled(CVXSelfObject::kPayPollKey,
                                                                   self_);
    }
    int prompts() {
        // The count goes through a Lua global so that the C API can read it, and the pop leaves
        // the Lua stack as it was.
        run("promptCount = #prompts");
        lua_getglobal(host().state(), "promptCount");
        int n = static_cast<int>(lua_tointeger(host().state(), -1));
        lua_pop(host().state(), 1);
        return n;
    }

    kvdev::DevServer server_;
    std::unique_ptr<kv::HttpClient> client_;
    CVXSelfObject* self_ = nullptr;
    int panelRefreshes_ = 0;
};

// Each answer re-arms the poll for 60 s; a series started from zero makes six requests.
TEST_F(SelfRequestsTest, PaymentPollingFetchesTheCashSixTimes) {
    // Each round pays 10 into slot 2 and jumps 60 s ahead, so the cash must read 10, 20 and so on
    // up to 60. The limit of 10 rounds turns a poll that never stops into a failure instead of a
    // hang. The counter ends at 0, ready for another series.
    kv::Scheduler& scheduler = kv::Director::instance().getScheduler();
    self_->resetSendUpdatePayTimes();
    self_->registerUpdatePayInfoHandler(60);
    int polls = 0;
    while (polling() && polls < 10) {
        server_.accounts().pay(kUid, 10, 2);
        scheduler.update(60.0f);  // the poll fires
        const int expected = 10 * (polls + 1);
        pumpUntil([&] { return self_->GetAttrData(E_SELF_ATTR_CASH) == expected; });
        ASSERT_EQ(self_->GetAttrData(E_SELF_ATTR_CASH), expected) << "poll " << polls + 1;
        ++polls;
    }
    EXPECT_EQ(polls, 6);
    EXPECT_EQ(self_->GetSendUpdatePayTimes(), 0);
    EXPECT_EQ(self_->getActivity()->paid, 60);
    EXPECT_EQ(self_->getActivity()->payList[2], 6);
    EXPECT_EQ(panelRefreshes_, 6);
    const Calls calls = takeCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "updateMainCity"), 6);
}

TEST_F(SelfRequestsTest, RefusedOrEmptyCashAnswersChangeNothingButStillReArm) {
    server_.accounts().pay(kUid, 70, 1);
    kvdev::Fault fault;
    fault.act = "get_cash";
    fault.code = 9;
    server_.pushFault(fault);
    self_->RequestUserCash();
    pumpUntil([&] { return polling(); });
    EXPECT_TRUE(polling());
    EXPECT_EQ(self_->GetAttrData(E_SELF_ATTR_CASH), 0);
    EXPECT_EQ(self_->GetSendUpdatePayTimes(), 1);
    EXPECT_EQ(panelRefreshes_, 0);

    // An answer without "data" would set the cash to -1: it is ignored too.
    server_.registerHandler("get_cash", "user",
                            [](const kvdev::Request&) { return kv::JsonDocument::object(); });
    // The first answer has already armed a poll. Without removing it, the wait below would end at
    // once and prove nothing about the second answer.
    self_->unregisterUpdatePayInfoHandler();
    self_->RequestUserCash();
    pumpUntil([&] { return polling(); });
    EXPECT_EQ(self_->GetAttrData(E_SELF_ATTR_CASH), 0);
    EXPECT_EQ(self_->getActivity()->paid, 0);
    EXPECT_EQ(self_->GetSendUpdatePayTimes(), 2);
}

TEST_F(SelfRequestsTest, OneShotCashRequestDoesNotPoll) {
    server_.accounts().pay(kUid, 120, 4);
    self_->RequestGetUserCash();
    pumpUntil([&] { return self_->GetAttrData(E_SELF_ATTR_CASH) == 120; });
    EXPECT_EQ(self_->GetAttrData(E_SELF_ATTR_CASH), 120);
    EXPECT_EQ(self_->getActivity()->payList[4], 1);
    EXPECT_FALSE(polling());
    EXPECT_EQ(self_->GetSendUpdatePayTimes(), 0);
}

TEST_F(SelfRequestsTest, FeatureOpeningSteps) {
    self_->InitMark(json(R"({"tutorial_open": 3})"));
    self_->sendRequestOpenFunStep(3);  // not above the stored step
    self_->sendRequestOpenFunStep(-1);
    EXPECT_TRUE(CMessageMgr::GetInst()->isReady());  // nothing went out
    EXPECT_EQ(server_.accounts().get(kUid).tutorialOpen, -1);

    // 5 is above the stored 3, so the request goes out. The server records 5, while the local step
    // only moves from 3 to 4; that is why 5 can be sent again below and reach the server's
    // refusal.
    self_->sendRequestOpenFunStep(5);
    EXPECT_FALSE(CMessageMgr::GetInst()->isReady());
    pumpForeground();
    EXPECT_EQ(server_.accounts().get(kUid).tutorialOpen, 5);
    EXPECT_EQ(self_->getOpenFunStep(), 4);  // the answer raises the stored step by one

    // The server refuses a step it has passed: the local step stays.
    self_->sendRequestOpenFunStep(5);
    pumpForeground();
    EXPECT_EQ(self_->getOpenFunStep(), 4);
    EXPECT_EQ(prompts(), 1);
}

TEST_F(SelfRequestsTest, PaymentFlagOfAnyAnswerFetchesTheCash) {
    MessageHooks& hooks = MessageHooks::instance();
    installPlayerServices();
    EXPECT_TRUE(hooks.selfObjectExists());
    server_.accounts().pay(kUid, 30, 1);
    hooks.requestUserCash();
    pumpUntil([&] { return self_->GetAttrData(E_SELF_ATTR_CASH) == 30; });
    EXPECT_EQ(self_->GetAttrData(E_SELF_ATTR_CASH), 30);
    // From here self_ no longer points to a live object and must not be used; the hooks have to
    // notice by themselves that it is gone.
    registry()->ClearAllObject();
    EXPECT_FALSE(hooks.selfObjectExists());
    hooks.requestUserCash();  // nobody to ask: nothing happens
}

}  // namespace
