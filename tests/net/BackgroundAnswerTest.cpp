// Background answers find their requester by the act and mod the server echoes.
#include <gtest/gtest.h>

#include <string>

#include "tests/net/MessageFixture.h"

namespace {

using nettest::makeReceiver;

class BackgroundAnswerTest : public nettest::RecordedMessageTest {};

TEST_F(BackgroundAnswerTest, AnswersArrivingOutOfOrderReachTheirOwnRequesters) {
    auto farm = makeReceiver();
    auto mine = makeReceiver();
    postBackground(farm.get(), "harvest", "farm");
    postBackground(mine.get(), "get_prompt", "mine");
    ASSERT_EQ(open().size(), 2u);
    // The ids are taken before any answer, because an answered request leaves the open list and
    // the positions shift.
    uint64_t farmId = open()[0].id, mineId = open()[1].id;

    answerId(mineId, R"({"act":"get_prompt","mod":"mine","code":0,"n":2})");
    answerId(farmId, R"({"act":"harvest","mod":"farm","code":0,"n":1})");
    ASSERT_EQ(farm->got.size(), 1u);
    ASSERT_EQ(mine->got.size(), 1u);
    EXPECT_NE(farm->got[0].find("\"n\":1"), std::string::npos);
    EXPECT_NE(mine->got[0].find("\"n\":2"), std::string::npos);
    // Background answers leave codes, flags and the clock alone.
    EXPECT_EQ(calls(), "callback,callback");
    EXPECT_TRUE(serverTimes.empty());
    EXPECT_TRUE(kv::Director::instance().isTouchDispatchEnabled());
}

// Act and mod must both match. The answer harvest/mine shares its act with the first slot and its
// mod with the third, yet calls neither. Its code 4 opens no box either, since nobody is there to
// receive it.
TEST_F(BackgroundAnswerTest, AnswerWithoutAMatchingKeyCallsNothing) {
    auto farm = makeReceiver();
    auto other = makeReceiver();
    postBackground(farm.get(), "harvest", "farm");
    postBackground(other.get(), "get", "task");
    postBackground(other.get(), "get", "mine");
    answer(R"({"act":"harvest","mod":"mine","code":4})");
    EXPECT_TRUE(farm->got.empty());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(calls(), "");

    // The slot is still there for the right answer (whichever request it came on); once used
    // it is gone.
    answer(R"({"act":"harvest","mod":"farm"})");
    EXPECT_EQ(farm->got.size(), 1u);
    answer(R"({"act":"harvest","mod":"farm"})");
    EXPECT_EQ(farm->got.size(), 1u);
    EXPECT_TRUE(other->got.empty());
}

// Two requests share one key. When the first fails, there is only a log line: no box, no callback,
// and the slot stays. The answer to the second request then reaches the receiver, once.
TEST_F(BackgroundAnswerTest, FailureIsLoggedAndTheCallbackWaitsForTheNextAnswer) {
    auto task = makeReceiver();
    postBackground(task.get(), "get_dailytask", "task");
    postBackground(task.get(), "get_dailytask", "task");
    failOldest();
    EXPECT_TRUE(log_.contains("BackgroundResponseCb failed."));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(task->got.empty());
    answer(R"({"act":"get_dailytask","mod":"task","code":0})");
    EXPECT_EQ(task->got.size(), 1u);
}

TEST_F(BackgroundAnswerTest, CallbackAskingAgainUnderTheSameKeyKeepsItsNewSlot) {
    auto poll = makeReceiver();
    int rounds = 0;
    // The callback posts again in rounds 1 and 2 but not in 3, so three requests go out in all and
    // none is left open. The used slot has to be gone before the callback runs: if it were removed
    // afterwards, the new slot under the same key would go with it and the second answer would
    // reach nobody.
    poll->then = [&](kv::JsonDocument*) {
        if (++rounds < 3) postBackground(poll.get(), "harvest", "farm");
    };
    postBackground(poll.get(), "harvest", "farm");
    for (int i = 0; i < 3; ++i) answer(R"({"act":"harvest","mod":"farm"})");
    EXPECT_EQ(poll->got.size(), 3u);
    EXPECT_TRUE(open().empty());
}

TEST_F(BackgroundAnswerTest, BackgroundRequestsNeverWaitForTheForegroundOne) {
    auto fg = makeReceiver();
    auto bg = makeReceiver();
    // The foreground request is never answered here, so the manager stays not ready throughout.
    // The background one still goes out at once and gets its answer.
    post(fg.get());
    postBackground(bg.get(), "headline", "message");
    EXPECT_EQ(open().size(), 2u);
    EXPECT_FALSE(mgr_->isReady());
    answerId(open()[1].id, R"({"act":"headline","mod":"message"})");
    EXPECT_EQ(bg->got.size(), 1u);
    EXPECT_FALSE(mgr_->isReady()) << "a background answer does not free the foreground slot";
}

}  // namespace
