// The gift-code exchange against the development server's gift-code service.
#include <gtest/gtest.h>

#include "tests/player/ItemLoopback.h"

namespace {

// Runs the CUserdata singleton's gift-code exchange over loopback. SetUp gives it the test
// server's address and a user id, and both go into the request URL. The tests look at the built
// URL, at the service's answers and at failed requests. Within a test the order counts, because
// the service remembers which user has used a code.
class UserdataCdKeyTest : public itemtest::ItemLoopbackTest {
protected:
    void SetUp() override {
        ItemLoopbackTest::SetUp();
        ud()->setCdKeyCheckUrl(server_->cdKeyUrl());
        ud()->SetUserID(kUid);
    }
    static CUserdata* ud() { return CUserdata::GetInst(); }
};

TEST_F(UserdataCdKeyTest, TheCodeIsEncodedAndTheUrlBounded) {
    ud()->setCdKeyCheckUrl("https://gift.test/check");
    // Escaping keeps the & and = of the typed code from opening a second uid parameter; é goes out
    // as its two UTF-8 bytes.
    EXPECT_EQ(ud()->ExchangeCDKeyUrl("A B&uid=7/\xC3\xA9"),
              "https://gift.test/check?cdkey=A%20B%26uid%3D7%2F%C3%A9&uid=42");
    const std::string url = ud()->ExchangeCDKeyUrl(std::string(2000, 'x'));
    EXPECT_EQ(url.size(), CUserdata::kMaxCdKeyUrl);
    EXPECT_EQ(url.rfind("https://gift.test/check?cdkey=xxx", 0), 0u);
}

TEST_F(UserdataCdKeyTest, ExchangesAgainstTheService) {
    EXPECT_EQ(ud()->getExchangeCDKey("HERO&SOUL"), R"({"code":0,"award":[["card","5",10]]})");
    EXPECT_EQ(ud()->getExchangeCDKey("HERO&SOUL"), R"({"code":8,"desc":"code used"})");
    EXPECT_EQ(ud()->getExchangeCDKey("GOLD RUSH"), R"({"code":0,"award":[["user","gold",5000]]})");
    EXPECT_EQ(ud()->getExchangeCDKey("nope"), R"({"code":7,"desc":"unknown code"})");
    // Another user may use the same code once more.
    ud()->SetUserID(43);
    EXPECT_EQ(ud()->getExchangeCDKey("HERO&SOUL"), R"({"code":0,"award":[["card","5",10]]})");
}

TEST_F(UserdataCdKeyTest, FailuresGiveAnEmptyText) {
    kvdev::DevServer gone;
    ASSERT_TRUE(gone.start());
    const std::string url = gone.cdKeyUrl();
    // The address is taken while the server still runs, so it is well formed but has no listener
    // afterwards.
    gone.stop();
    ud()->setCdKeyCheckUrl(url);
    EXPECT_EQ(ud()->getExchangeCDKey("GOLD RUSH"), "");  // nobody listens
    ud()->setCdKeyCheckUrl("");
    EXPECT_EQ(ud()->getExchangeCDKey("GOLD RUSH"), "");  // no address yet
    EXPECT_TRUE(log_.contains("CUserdata: no gift-code address yet"));
    // Neither failure shows the code in the log.
    EXPECT_FALSE(log_.contains("GOLD"));
}

}  // namespace
