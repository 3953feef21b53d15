// "get_cash"/"user" and "tutorial_open"/"user" on the development server.
#include <gtest/gtest.h>

#include <string>

#include "devserver/DevServer.h"
#include "engine/json/JsonDocument.h"
#include "tests/devserver/DevClient.h"
#include "tests/support/TempDir.h"

namespace {

// Writes a small world of its own, so the expected numbers depend only on the text in SetUp and
// not on the shared world directory.
class UserHandlersTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_.write("world.json", "{}");
        world_.write("player.json", R"({"status": {"cash": 500, "vip": 2},
            "mark": {"tutorial_open": 1}, "activity": {"paid": 60, "pay_list": {"1": 1, "12": 5},
            "vip_buy": {"2": 1}, "month_card": {"left_days": 9}}})");
        kvdev::Config config;
        config.worldDir = world_.path();
        server_ = std::make_unique<kvdev::DevServer>(config);
        // Both users have the same openid and key; only the uid tells them apart, which lets the
        // tests check that one user's changes stay out of the other's account.
        for (int uid : {42, 43}) {
            server_->protocol().addSession({uid, "open-42", "key-42", 1700000000});
        }
    }

    // The answer of one signed request through the protocol, as JSON.
    kv::JsonDocument call(const std::string& act, const std::string& args = "{}", int uid = 42) {
        kvtest::DevClient client(0, kvdev::defaultRequestSalt());
        auto exchange = server_->protocol().handle(
            kvtest::DevClient::encode(client.fields(act, "user", args, uid)));
        return kv::JsonDocument::parse(exchange.body);
    }

    // Must stay above the server: members are destroyed in reverse order, so the directory object
    // outlives the server that was given its path.
    kvtest::TempDir world_;
    std::unique_ptr<kvdev::DevServer> server_;
};

TEST_F(UserHandlersTest, CashAnswerCarriesTheAccountOfTheSamplePlayer) {
    kv::JsonDocument answer = call("get_cash");
    EXPECT_EQ(answer.getInt("code", -1), 0);
    kv::JsonValue data = answer.getObject("data");
    EXPECT_EQ(data.getInt("cash"), 500);
    EXPECT_EQ(data.getInt("vip"), 2);
    EXPECT_EQ(data.getInt("paid"), 60);
    EXPECT_EQ(data.getObject("pay_list").toString(), R"({"1":1})");  // 12 is no product
    EXPECT_EQ(data.getObject("vip_buy").toString(), R"({"2":1})");
    // The sample has no such field, yet the answer carries it as an empty object. In the same way
    // month_card gets a got_day of 0.
    EXPECT_EQ(data.getObject("vip_got_times").toString(), "{}");
    EXPECT_EQ(data.getObject("month_card").toString(), R"({"got_day":0,"left_days":9})");

    // Paying 300 for product 3 raises both sums, 500 + 300 = 800 in cash and 60 + 300 = 360 paid,
    // and counts the product once.
    server_->accounts().pay(42, 300, 3);
    kv::JsonDocument later = call("get_cash");
    data = later.getObject("data");
    EXPECT_EQ(data.getInt("cash"), 800);
    EXPECT_EQ(data.getInt("paid"), 360);
    EXPECT_EQ(data.getObject("pay_list").toString(), R"({"1":1,"3":1})");
    kv::JsonDocument other = call("get_cash", "{}", 43);
    EXPECT_EQ(other.getObject("data").getInt("cash"), 500);  // an account of its own
}

TEST_F(UserHandlersTest, FeatureStepsOnlyGoUp) {
    struct Case {
        const char* args;
        int code;
        int stored;  // the step stored after the request
    };
    // The rows share one account and must run in this order, starting from the sample's step 1. A
    // step that is equal or lower is refused as already open; text, a negative number or no step
    // at all is a bad request.
    const Case cases[] = {
        {R"({"step": 3})", 0, 3},
        {R"({"step": 3})", kvdev::kCodeStepOpen, 3},
        {R"({"step": 2})", kvdev::kCodeStepOpen, 3},
        {R"({"step": "4"})", kvdev::kCodeBadStep, 3},
        {R"({"step": -1})", kvdev::kCodeBadStep, 3},
        {"{}", kvdev::kCodeBadStep, 3},
        {R"({"step": 4})", 0, 4},
    };
    for (const Case& c : cases) {
        kv::JsonDocument answer = call("tutorial_open", c.args);
        EXPECT_EQ(answer.getInt("code", -1), c.code) << c.args;
        if (c.code == 0) {
            EXPECT_EQ(answer.getInt("tutorial_open"), c.stored) << c.args;
        }
        // Read from the account itself, so a refusal that still wrote something would be caught.
        EXPECT_EQ(server_->accounts().get(42).tutorialOpen, c.stored) << c.args;
    }
    EXPECT_EQ(server_->accounts().get(43).tutorialOpen, 1);
}

TEST_F(UserHandlersTest, RequestsNeedTheSession) {
    // Closing the session leaves the account in place: it can still be read below, and the refused
    // step 9 did not reach it.
    server_->protocol().closeSession(42);
    EXPECT_EQ(call("get_cash").getInt("code", -1), 4);
    EXPECT_EQ(call("tutorial_open", R"({"step": 9})").getInt("code", -1), 4);
    EXPECT_EQ(server_->accounts().get(42).tutorialOpen, 1);
}

}  // namespace
