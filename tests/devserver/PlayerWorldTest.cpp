// The development server's player world: per-user copies, gem merges and gift codes.
#include <gtest/gtest.h>

#include "devserver/CdKeys.h"
#include "devserver/PlayerHandlers.h"
#include "devserver/PlayerStore.h"

namespace {

kv::JsonDocument sample() {
    return kv::JsonDocument::parse(R"({"inventory": {"gem": {"203": 7}}, "status": {"cash": 1}})");
}

TEST(PlayerWorldTest, MergesChangeOnlyThatUsersCopy) {
    kvdev::PlayerStore store;
    store.setTemplate(sample());
    // The next level of a gem is the id one higher, and it must be in this set: 203 can become
    // 204, but 204 cannot become 205.
    store.setGemIds({203, 204});
    // The last argument is how many gems to make, at three of the lower level each: 2 made use 6
    // of the 7, and 1 is left.
    kvdev::GemMerge merge = store.mergeGems(1, 203, 2);
    EXPECT_EQ(merge.code, 0);
    EXPECT_EQ(merge.left, 1);
    EXPECT_EQ(merge.made, 2);
    EXPECT_EQ(store.gemCount(1, 204), 2);
    EXPECT_EQ(store.gemCount(2, 203), 7);  // another user starts from the sample
    EXPECT_EQ(store.loginData(1).getInt("_id"), 1);

    // In the last row 3 x 2^30 is 3221225472, above the int limit of 2147483647, so the count has
    // to be refused before the product is used.
    struct Refusal {
        int gid, count, code;
    } refusals[] = {
        {203, 1, kvdev::kCodeNotEnoughGems},   // one left
        {204, 1, kvdev::kCodeNoNextGemLevel},  // no 205
        {0, 1, kvdev::kCodeBadMerge},         {203, 0, kvdev::kCodeBadMerge},
        {203, 1 << 30, kvdev::kCodeBadMerge},  // three times that is no int
    };
    for (const Refusal& r : refusals) {
        EXPECT_EQ(store.mergeGems(1, r.gid, r.count).code, r.code) << r.gid << "x" << r.count;
    }
    // None of the refusals took a gem.
    EXPECT_EQ(store.gemCount(1, 203), 1);
}

TEST(PlayerWorldTest, TheAccountGoesOverTheLoginData) {
    kvdev::UserAccount account;
    account.cash = 90;
    account.vip = 3;
    account.tutorialOpen = 4;
    account.payList = {{2, 1}};
    kv::JsonDocument data = sample();
    // The sample has no "mark" or "activity", so they must be created on the way; its cash of 1 is
    // overwritten. The int keys of the pay list become JSON strings.
    kvdev::accountIntoPlayer(account, data);
    EXPECT_EQ(data.getObject("status").getInt("cash"), 90);
    EXPECT_EQ(data.getObject("status").getInt("vip"), 3);
    EXPECT_EQ(data.getObject("mark").getInt("tutorial_open"), 4);
    EXPECT_EQ(data.getObject("activity").getObject("pay_list").toString(), R"({"2":1})");
    // Read back, the account is the same.
    kvdev::UserAccount back;
    kvdev::accountFromPlayer(data, back);
    EXPECT_EQ(back.cash, 90);
    EXPECT_EQ(back.payList, account.payList);
}

TEST(PlayerWorldTest, GiftCodesOncePerUser) {
    kvdev::CdKeyBook book;
    book.add("A&B C", kv::JsonDocument::parse(R"([["user","gold",5]])"));
    // The code contains an ampersand and a space, so it must arrive escaped. %20 and + both stand
    // for the space, which makes the next request the same code again for user 3.
    EXPECT_EQ(book.exchange("cdkey=A%26B%20C&uid=3"), R"({"code":0,"award":[["user","gold",5]]})");
    EXPECT_EQ(book.exchange("cdkey=A%26B+C&uid=3"), R"({"code":8,"desc":"code used"})");
    // Position 1 is right behind the opening brace. User 4 may still use the code that user 3 has
    // spent.
    EXPECT_EQ(book.exchange("cdkey=A%26B%20C&uid=4").find(R"("code":0)"), 1u);
    EXPECT_EQ(book.exchange("cdkey=other&uid=3"), R"({"code":7,"desc":"unknown code"})");
    // A malformed query gets code 1 even though "x" is unknown too, so the form is checked before
    // the code is looked up. The last uid does not fit in an int.
    for (const char* bad : {"", "cdkey=x", "uid=3", "cdkey=x&uid=abc", "cdkey=x&uid=1&uid=2",
                            "cdkey=x&uid=99999999999"}) {
        EXPECT_EQ(book.exchange(bad), R"({"code":1,"desc":"bad request"})") << bad;
    }
}

}  // namespace
