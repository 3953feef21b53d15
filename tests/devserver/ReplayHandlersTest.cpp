// "get"/"replay" on the development server: the world's recorded battles by place and id.
#include <gtest/gtest.h>

#include <string>

#include "devserver/DevServer.h"
#include "engine/json/JsonDocument.h"
#include "tests/devserver/DevClient.h"

namespace {

// The server is built but never started: requests go straight into its protocol, with no socket
// between.
class ReplayHandlersTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvdev::Config config;
        config.worldDir = KV_SOURCE_DIR "/devserver/world";
        server_ = std::make_unique<kvdev::DevServer>(config);
        // Requests without a session are refused before any replay is looked up, so user 42 gets
        // one here.
        server_->protocol().addSession({42, "open-42", "key-42", 1700000000});
    }
    kv::JsonDocument call(const std::string& args) {
        // Port 0 is enough because this client only builds and signs the fields and never
        // connects.
        kvtest::DevClient client(0, kvdev::defaultRequestSalt());
        auto exchange = server_->protocol().handle(
            kvtest::DevClient::encode(client.fields("get", "replay", args)));
        kv::JsonDocument doc = kv::JsonDocument::parse(exchange.body);
        return doc;
    }
    std::unique_ptr<kvdev::DevServer> server_;
};

TEST_F(ReplayHandlersTest, BattlesByPlaceAndIdAndTheRefusals) {
    kv::JsonDocument answer = call(R"({"place":"arena","id":101})");
    ASSERT_EQ(answer.getInt("code", -1), 0) << answer.toString();
    // The battle travels as JSON text inside a string field, so it needs a second parse.
    kv::JsonDocument report = kv::JsonDocument::parse(answer.getObject("data").getString("battle"));
    EXPECT_EQ(report.getString("atk_name"), "Liu Bei");
    EXPECT_TRUE(report.getObject("atk_team").isObject());

    // A well-formed request that finds nothing gets kCodeNoReplay; a missing place or an id sent
    // as text gets kCodeBadReplay.
    struct Case {
        const char* args;
        int code;
    } cases[] = {
        {R"({"place":"arena","id":5})", kvdev::kCodeNoReplay},
        {R"({"place":"mine","id":101})", kvdev::kCodeNoReplay},
        {R"({"id":101})", kvdev::kCodeBadReplay},
        {R"({"place":"arena","id":"101"})", kvdev::kCodeBadReplay},
    };
    for (const Case& c : cases) EXPECT_EQ(call(c.args).getInt("code", -1), c.code) << c.args;

    // Ids count per place: the first battle recorded for "mine" gets 1 although "arena" already
    // has 101. The stored text comes back unchanged.
    const int id = server_->replays().record("mine", R"({"atk_name":"Cao Cao"})");
    EXPECT_EQ(id, 1);
    kv::JsonDocument mine = call(R"({"place":"mine","id":1})");
    EXPECT_EQ(mine.getObject("data").getString("battle"), R"({"atk_name":"Cao Cao"})");
}

}  // namespace
