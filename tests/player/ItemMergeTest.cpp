// Gem merges against the development server: the request, its answer, refusals.
#include <gtest/gtest.h>

#include "Classes/player/VXGemObject.h"
#include "tests/player/ItemLoopback.h"

namespace {

using Calls = std::vector<std::string>;

class ItemMergeTest : public itemtest::ItemLoopbackTest {
protected:
    static int gems(int id) {
        auto* gem = object<CVXGemObject>(id, OBJECT_TYPE_GEM);
        return gem ? gem->GetCount() : -1;
    }
};

TEST_F(ItemMergeTest, MergingTwoTimesThreeGivesTwoOfTheNextLevel) {
    ASSERT_TRUE(login());
    ASSERT_EQ(gems(3001), 7);
    ASSERT_EQ(gems(3002), 1);
    takeCalls();

    object<CVXGemObject>(3001, OBJECT_TYPE_GEM)->DoMerge(2);
    pumpForeground();
    EXPECT_EQ(gems(3001), 1);
    EXPECT_EQ(gems(3002), 3);
    EXPECT_EQ(takeCalls(), (Calls{"updateGemItemAPI count 3001", "updateGemItemAPI count 3002"}));
    EXPECT_EQ(prompts_,
              (std::vector<std::string>{"Forged successfully."}));  // E_STR_COMPOUND_SUCCEED
    EXPECT_TRUE(log_.contains(R"(--- request args: {"gid":3001,"count":2})"));
    EXPECT_TRUE(log_.contains(R"("args":{"gid":3001,"count":2})"));  // the whole answer
    // The server did the same to its copy: the next login shows it, with the account's
    // purchases since then.
    EXPECT_EQ(server_->players().gemCount(kUid, 3001), 1);
    server_->accounts().pay(kUid, 50, 1);
    ASSERT_TRUE(login());
    EXPECT_EQ(gems(3001), 1);
    EXPECT_EQ(gems(3002), 3);
    EXPECT_EQ(registry()->GetSelfObject()->GetAttrData(E_SELF_ATTR_CASH), 550);
}

TEST_F(ItemMergeTest, AMergeOfTheTopLevelMakesTheNextGem) {
    ASSERT_TRUE(login());
    // 3101 -> 3102 exists as a row; the gem object of 3102 is there from the login.
    object<CVXGemObject>(3101, OBJECT_TYPE_GEM)->DoMerge(1);
    pumpForeground();
    EXPECT_EQ(gems(3101), 1);
    EXPECT_EQ(gems(3102), 1);
}

TEST_F(ItemMergeTest, RefusalsChangeNothing) {
    ASSERT_TRUE(login());
    takeCalls();
    object<CVXGemObject>(3002, OBJECT_TYPE_GEM)->DoMerge(1);  // only one of them
    pumpForeground();
    object<CVXGemObject>(3003, OBJECT_TYPE_GEM)->DoMerge(1);  // no 3004 in the world
    pumpForeground();
    object<CVXGemObject>(3001, OBJECT_TYPE_GEM)->DoMerge(0);
    pumpForeground();
    EXPECT_EQ(gems(3001), 7);
    EXPECT_EQ(gems(3002), 1);
    EXPECT_EQ(gems(3003), 0);
    EXPECT_EQ(scriptPrompts(kvdev::kCodeNotEnoughGems), 1);
    EXPECT_EQ(scriptPrompts(kvdev::kCodeNoNextGemLevel), 1);
    EXPECT_EQ(scriptPrompts(kvdev::kCodeBadMerge), 1);
    EXPECT_TRUE(prompts_.empty());
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_EQ(server_->players().gemCount(kUid, 3001), 7);
}

TEST_F(ItemMergeTest, AnAnswerForAGemOfAnEarlierLoginIsDropped) {
    ASSERT_TRUE(login());
    object<CVXGemObject>(3001, OBJECT_TYPE_GEM)->DoMerge(1);
    // A new login replaces every object before the answer arrives.
    IngestLoginAnswer(kv::JsonDocument::parse(R"({"data": {"inventory": {"gem": {"3001": 5}}}})"));
    pumpForeground();
    EXPECT_EQ(gems(3001), 5);
    EXPECT_EQ(gems(3002), 0);
    EXPECT_TRUE(prompts_.empty());
    EXPECT_TRUE(log_.contains("gem merge: gem 3001 is no longer in the bag, answer dropped"));
}

}  // namespace
