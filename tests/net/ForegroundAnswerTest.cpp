// Foreground answers: codes, status flags, server time, the cash request and the requester.
#include <gtest/gtest.h>

#include <string>

#include "tests/net/MessageFixture.h"

namespace {

using nettest::makeReceiver;

// An empty subclass that gives the suite its own name; run, post, answer, calls and the recorders
// come from nettest::RecordedMessageTest. Googletest builds a fresh fixture for each test but not
// for each pass of a loop inside one, which is why the tables below clear calls, boxes and exits
// by hand.
class ForegroundAnswerTest : public nettest::RecordedMessageTest {};

// Each answer pushes four flag calls in a fixed order and then the callback, so a receiver already
// sees the new flags. A field that is missing or 0 gives the hide call, as the last case shows
// with its bare code. The value 2 for finished_task hides too, while 1 shows, so that field is
// compared with 1 and not just tested for being non-zero.
TEST_F(ForegroundAnswerTest, FlagsArePushedInOrderBeforeTheCallback) {
    struct Case {
        const char* body;
        const char* calls;
    } cases[] = {
        {R"({"code":0,"have_gift":1,"have_hung":0,"finished_seven":1,"finished_task":2})",
         "showGiftFlag,hideHookFlag,showSevenDaysFlag,hideDailyTaskFlag,callback"},
        {R"({"code":0,"have_hung":1,"finished_task":1})",
         "hideGiftFlag,showHookFlag,hideSevenDaysFlag,showDailyTaskFlag,callback"},
        {R"({"code":0})", "hideGiftFlag,hideHookFlag,hideSevenDaysFlag,hideDailyTaskFlag,callback"},
    };
    for (const Case& c : cases) {
        // Empties the recorded list; without this the names from the previous case would stand in
        // front of this one's.
        run("calls = {}");
        auto receiver = makeReceiver();
        post(receiver.get());
        answer(c.body);
        EXPECT_EQ(calls(), c.calls) << c.body;
        ASSERT_EQ(receiver->got.size(), 1u);
        // The receiver gets the same text the server sent, including fields the flags have already
        // used.
        EXPECT_EQ(receiver->got[0], c.body);
    }
}

// Code 0 goes on silently, and 2 and 4 stop at a box without flags or callback. The other codes
// tried here go through the prompt and still reach the callback. The last case has no code at all
// and is prompted as -1; a desc that is missing or not a string arrives as nil, so 9 with the
// number 12 gives "9:nil".
TEST_F(ForegroundAnswerTest, CodesDecideWhatHappens) {
    struct Case {
        const char* body;
        const char* box;      // "" for none
        const char* prompts;  // what ErrorMsgPromptAPI saw
        bool goesOn;          // flags and callback
        int exitOnConfirm;    // 0: confirming does not end the process
    } cases[] = {
        {R"({"code":0})", "", "", true, 0},
        {R"({"code":2,"desc":"maintenance"})", "E_STR_SERVER_RESET_DESC", "", false, 0},
        {R"({"code":4})", "E_STR_NET_RELOGIN", "", false, -1},
        {R"({"code":7,"desc":"x"})", "", "7:x", true, 0},
        {R"({"code":9,"desc":12})", "", "9:nil", true, 0},
        {R"({"have_gift":1})", "", "-1:nil", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        run("calls = {} prompts = {}");
        boxes.clear();
        exits.clear();
        auto receiver = makeReceiver();
        post(receiver.get());
        answer(c.body);
        EXPECT_EQ(prompts(), c.prompts);
        EXPECT_EQ(receiver->got.size(), c.goesOn ? 1u : 0u);
        EXPECT_EQ(calls().empty(), !c.goesOn);
        if (*c.box) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.box);  // no text table loaded: the key itself
            // The handler may be empty, since a box that ends nothing needs none. Code 4 has to
            // leave -1 in exits, while code 2 has to leave it empty whether or not a handler is
            // set.
            if (boxes[0].onConfirm) boxes[0].onConfirm();
            EXPECT_EQ(exits.empty(), c.exitOnConfirm == 0);
            if (!exits.empty()) {
                EXPECT_EQ(exits[0], c.exitOnConfirm);
            }
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        // Holds for the dropped answers as well: a code that stops the callback must still free
        // the manager for the next request.
        EXPECT_TRUE(mgr_->isReady());
    }
    // Three of the cases prompt, yet the counter ends at 1, so the load it counts is not repeated
    // for each prompt.
    EXPECT_EQ(global("errorMsgLoads"), "1");
}

// Runs the same answer without and with the self object. The pay flag adds nothing to the recorded
// calls; its one visible effect is the cash request.
TEST_F(ForegroundAnswerTest, PayFlagAsksForCashOnlyWhenTheSelfObjectExists) {
    for (bool exists : {false, true}) {
        selfExists = exists;
        cashRequests = 0;
        run("calls = {}");
        auto receiver = makeReceiver();
        post(receiver.get(), "login", "user");
        answer(R"({"code":0,"have_pay":1,"serverTime":1700000100})");
        EXPECT_EQ(cashRequests, exists ? 1 : 0);
        // The answer goes on either way: a login answer must never be lost to the pay flag.
        EXPECT_EQ(receiver->got.size(), 1u);
        EXPECT_EQ(calls(),
                  "hideGiftFlag,hideHookFlag,hideSevenDaysFlag,hideDailyTaskFlag,callback");
    }
    // This list is not cleared between the passes, so it holds one entry from each: the time is
    // passed on whether or not the self object exists.
    EXPECT_EQ(serverTimes, (std::vector<int64_t>{1700000100, 1700000100}));
}

// Of 0, -5, the string "123" and 77, just the last gets through. The string is dropped and not
// converted, and zero counts as no time given.
TEST_F(ForegroundAnswerTest, OnlyAPositiveServerTimeReachesThePlayerClock) {
    for (const char* body : {R"({"code":0,"serverTime":0})", R"({"code":0,"serverTime":-5})",
                             R"({"code":0,"serverTime":"123"})", R"({"code":0,"serverTime":77})"}) {
        auto receiver = makeReceiver();
        post(receiver.get());
        answer(body);
    }
    EXPECT_EQ(serverTimes, std::vector<int64_t>{77});
}

// The answer itself is good, with code 0 and a gift flag, so the expiry check has to win over
// normal handling: no flag is pushed and no callback runs.
TEST_F(ForegroundAnswerTest, ExpiredLoginDropsTheAnswerAndEndsOnConfirm) {
    run("loginOutOfDate = 1");
    auto receiver = makeReceiver();
    post(receiver.get());
    answer(R"({"code":0,"have_gift":1})");
    EXPECT_EQ(global("marked"), "1");
    EXPECT_TRUE(receiver->got.empty());
    EXPECT_EQ(calls(), "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "E_STR_LOGIN_OUT_OF_DATE");
    ASSERT_TRUE(boxes[0].onConfirm);
    // Confirming runs the stored handler; the exit code lands in the exits list, so the test
    // process lives on to check it.
    boxes[0].onConfirm();
    EXPECT_EQ(exits, std::vector<int>{-1});
}

TEST_F(ForegroundAnswerTest, TransportFailureShowsTheNetworkBoxOnly) {
    auto receiver = makeReceiver();
    post(receiver.get());
    // Sending switches touch off, so the failure path has to switch it on again as an answer
    // would. The last line of this test checks that; without it the player would be stuck behind a
    // dead screen.
    EXPECT_FALSE(kv::Director::instance().isTouchDispatchEnabled());
    failOldest(kv::HttpError::Stalled);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "E_STR_NET_ABNORMAL");
    // No handler: unlike the expired login, confirming this box does not end the process.
    EXPECT_FALSE(boxes[0].onConfirm);
    EXPECT_TRUE(receiver->got.empty());
    EXPECT_EQ(calls(), "");
    EXPECT_TRUE(mgr_->isReady());
    EXPECT_TRUE(kv::Director::instance().isTouchDispatchEnabled());
}

TEST_F(ForegroundAnswerTest, TargetLivesUntilItsCallbackReturnsThenIsReleased) {
    bool destroyed = false;
    {
        auto receiver = makeReceiver(&destroyed);
        post(receiver.get());
        // Runs after the local reference has gone out of scope, so during the call the target is
        // alive through the manager's reference alone.
        receiver->then = [&](kv::JsonDocument* answer) {
            EXPECT_EQ(answer->getInt("n"), 5);
            EXPECT_FALSE(destroyed);
        };
    }
    frame();
    EXPECT_FALSE(destroyed) << "the manager keeps the target while its request is out";
    answer(R"({"code":0,"n":5})");
    EXPECT_TRUE(destroyed) << "and lets it go once the callback returned";
}

// The second request goes out while the first answer is still being handled. The manager must
// therefore be done with the first request before it calls back, and must not clear its state
// afterwards, or it would wipe out the request just sent.
TEST_F(ForegroundAnswerTest, CallbackMaySendTheNextRequest) {
    auto first = makeReceiver();
    auto second = makeReceiver();
    first->then = [&](kv::JsonDocument*) { post(second.get(), "get", "replay"); };
    post(first.get());
    answer(R"({"code":0,"step":1})");
    // One request is open and the manager is busy: this is the one sent from the callback, still
    // intact after the first answer finished.
    ASSERT_EQ(open().size(), 1u);
    EXPECT_FALSE(mgr_->isReady());
    answer(R"({"code":0,"step":2})");
    EXPECT_EQ(first->got.size(), 1u);
    ASSERT_EQ(second->got.size(), 1u);
    EXPECT_EQ(second->got[0], R"({"code":0,"step":2})");
}

}  // namespace
