// The development server keeps the line-up "save_team"/"battle" sends, refuses what no client
// may send, and hands the saved line-up back with the next login.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "devserver/Config.h"
#include "devserver/DevServer.h"
#include "devserver/TeamHandlers.h"
#include "engine/json/JsonDocument.h"
#include "tests/devserver/DevClient.h"

namespace {

// Requests are handed to the protocol in process, so the server is never started. Each test builds
// its own server and so begins with the sample line-up.
class TeamSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvdev::Config config;
        config.worldDir = KV_SOURCE_DIR "/devserver/world";
        server_ = std::make_unique<kvdev::DevServer>(config);
        // The session must be for the user that fields() signs for when no uid is given; otherwise
        // every call would be refused.
        server_->protocol().addSession({42, "open-42", "key-42", 1700000000});
    }
    kv::JsonDocument call(const std::string& act, const std::string& mod, const std::string& args) {
        kvtest::DevClient client(0, kvdev::defaultRequestSalt());
        auto exchange =
            server_->protocol().handle(kvtest::DevClient::encode(client.fields(act, mod, args)));
        return kv::JsonDocument::parse(exchange.body);
    }
    // Logs in again and returns the line-up as JSON text. Comparing text also pins the order of
    // the slots and shows whether empty ones are listed.
    std::string loginTeam() {
        return call("login", "user", R"({"name":"LiuBei"})")
            .getObject("data")
            .getObject("team")
            .toString();
    }
    std::unique_ptr<kvdev::DevServer> server_;
};

// The sample player: heroes 1, 2, 3, 4 and 9, level 12 (four may fight), line-up {1, 2, 3}.
TEST_F(TeamSaveTest, ASavedLineUpComesBackWithTheNextLogin) {
    EXPECT_EQ(loginTeam(), R"({"0":1,"1":2,"2":3})");
    // Keys are slots and values are hero ids, with 0 for an empty slot. Heroes 4, 3 and 1 make
    // three fighters, under the four allowed. The saved form lists all nine slots, while the
    // sample lists just its three.
    const std::string team = R"({"team":{"0":4,"1":0,"2":3,"3":1,"4":0,"5":0,"6":0,"7":0,"8":0}})";
    kv::JsonDocument answer = call("save_team", "battle", team);
    EXPECT_EQ(answer.getInt("code", -1), 0);
    EXPECT_EQ(answer.getObject("data").getObject("team").toString(),
              R"({"0":4,"1":0,"2":3,"3":1,"4":0,"5":0,"6":0,"7":0,"8":0})");
    EXPECT_EQ(loginTeam(), R"({"0":4,"1":0,"2":3,"3":1,"4":0,"5":0,"6":0,"7":0,"8":0})");
}

TEST_F(TeamSaveTest, InvalidLineUpsAreRefusedWithACodeAndChangeNothing) {
    struct Case {
        const char* args;
        int code;
    };
    // Each row breaks a rule of its own: no team, an array for an object, a slot past 8, a second
    // spelling of slot 0, a hero id as text, a negative id. The rows after these are well formed
    // but break the rules of the game.
    const Case cases[] = {
        {R"({})", kvdev::kCodeBadTeam},
        {R"({"team":[1,2]})", kvdev::kCodeBadTeam},
        {R"({"team":{"9":1}})", kvdev::kCodeBadTeam},
        {R"({"team":{"00":1}})", kvdev::kCodeBadTeam},
        {R"({"team":{"0":"1"}})", kvdev::kCodeBadTeam},
        {R"({"team":{"0":-3}})", kvdev::kCodeBadTeam},
        {R"({"team":{"0":1,"4":1}})", kvdev::kCodeBadTeam},       // one hero, two slots
        {R"({"team":{"0":1,"1":77}})", kvdev::kCodeNotYourHero},  // no hero 77
        {R"({"team":{"0":0,"1":0}})", kvdev::kCodeTeamSize},      // nobody
        {R"({"team":{"0":1,"1":2,"2":3,"3":4,"4":9}})", kvdev::kCodeTeamSize},  // five at 12
    };
    for (const Case& c : cases) {
        kv::JsonDocument answer = call("save_team", "battle", c.args);
        EXPECT_EQ(answer.getInt("code", -1), c.code) << c.args;
        EXPECT_TRUE(answer.getString("desc", "").size() > 0) << c.args;
        // Logging in after each refusal shows that no part of a refused line-up was stored, not
        // even its valid slots.
        EXPECT_EQ(loginTeam(), R"({"0":1,"1":2,"2":3})") << c.args;
    }
}

// Levels 4 and 5 lie on the two sides of a step. Even at level 99 the limit is 7, so two of the
// nine slots stay empty.
TEST(TeamRules, TheLimitFollowsTheLevel) {
    kvdev::TeamRules rules;
    EXPECT_EQ(rules.maxFighters(0), 2);
    EXPECT_EQ(rules.maxFighters(4), 2);
    EXPECT_EQ(rules.maxFighters(5), 3);
    EXPECT_EQ(rules.maxFighters(12), 4);
    EXPECT_EQ(rules.maxFighters(99), 7);
}

}  // namespace
