// The development server's gold mine: a world that changes with the clock, occupation,
// plunder with a recorded battle, leaving, the harvest, and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devserver/DevServer.h"
#include "engine/json/JsonDocument.h"
#include "tests/devserver/DevClient.h"

namespace {

constexpr int64_t kStart = 1767000000;

// Calls the protocol directly with encoded request bodies, without starting the server or opening
// a port. Tests mix such requests with direct looks into mines(), players() and accounts() to
// compare the answer with the stored state.
class GoldMineWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvdev::Config config;
        config.worldDir = KV_SOURCE_DIR "/devserver/world";
        // The clock moves by up to eight hours at a time, so requests have to be accepted whatever
        // their signed time; the window is 0 for that.
        config.stimeWindow = 0;
        server_ = std::make_unique<kvdev::DevServer>(config);
        server_->protocol().addSession({42, "open-42", "key-42", 1700000000});
        // The lambda reads now through this on each call, so adding to now moves the server's time
        // at once.
        server_->protocol().setClock([this] { return now; });
    }
    kv::JsonDocument call(const std::string& act, const std::string& args,
                          const std::string& mod = "mine", int uid = 42) {
        kvtest::DevClient client(0, kvdev::defaultRequestSalt());
        auto exchange = server_->protocol().handle(
            kvtest::DevClient::encode(client.fields(act, mod, args, uid)));
        return kv::JsonDocument::parse(exchange.body);
    }
    // The plunder entries (this second's "mine" news) of a player's news, as
    // "flag succ uid atkgold defgold replay name".
    std::vector<std::string> plunderNews(int uid) {
        kv::JsonDocument feed = call("get", R"({"legion":0,"all":1})", "message", uid);
        const kv::JsonValue messages = feed.getObject("data").getArray("messages");
        std::vector<std::string> out;
        for (size_t i = 0; i < messages.size(); ++i) {
            const kv::JsonValue e = messages.at(i);
            // Keeps entries of the present second, so it must be called before the clock moves on
            // from the raid.
            if (e.getString("type") != "mine" || e.getInt64("time") != now) continue;
            std::string line;
            for (const char* key : {"flag", "succ", "uid", "atkgold", "defgold", "replay"})
                line += std::to_string(e.getInt(key)) + " ";
            out.push_back(line + e.getString("name"));
        }
        return out;
    }
    int gold() { return server_->players().loginData(42).getObject("status").getInt("gold"); }
    // The first pit of a page that is empty (or, with `lord`, held by a lord past its truce).
    int findPit(int page, bool lord) {
        // Positions count from 1, which leaves 0 free to mean that no pit fits; callers check for
        // it. The pit is read without a request, so tests ask for the page first at the current
        // time.
        for (int pos = 1; pos <= kvdev::kMinePits; ++pos) {
            kvdev::MinePit pit = server_->mines().pit(page, pos);
            if (!lord && pit.empty()) return pos;
            if (lord && !pit.empty() && pit.owner != 42 &&
                now - pit.timer >= kvdev::kMineTruceSeconds[kvdev::MinePageType(page)])
                return pos;
        }
        return 0;
    }

    // The server's clock in seconds. It stands still until a test adds to it, which makes the
    // amounts of gold and the world's steps exact.
    int64_t now = kStart;
    std::unique_ptr<kvdev::DevServer> server_;
};

TEST_F(GoldMineWorldTest, PagesChangeWithTheClock) {
    kv::JsonDocument first = call("get", R"({"id":3})");
    ASSERT_EQ(first.getInt("code", -1), 0) << first.toString();
    kv::JsonValue data = first.getObject("data");
    EXPECT_EQ(data.getInt("page"), 3);
    EXPECT_EQ(data.getObject("mines").size(), 13u);
    EXPECT_EQ(data.getObject("lefts").size(), 10u);
    EXPECT_FALSE(data.has("occupying"));  // the sample player holds no pit of this world
    const std::string before =
        kv::JsonDocument::parse(first.toString()).getObject("data").toString();
    // Within one step nothing moves; ten steps later every page has changed once.
    now += 3;
    EXPECT_EQ(call("get", R"({"id":3})").getObject("data").toString(), before);
    // Now 43 seconds after the start, which makes the 10 steps checked below: 43 / 4 is 10 with
    // four-second steps, while the first 3 seconds made none.
    now += 40;
    EXPECT_NE(call("get", R"({"id":3})").getObject("data").toString(), before);
    EXPECT_EQ(server_->mines().steps(), 10);
    EXPECT_EQ(call("get", R"({"id":11})").getInt("code", -1), kvdev::kCodeBadPit);
}

TEST_F(GoldMineWorldTest, OccupyLeaveAndHarvest) {
    call("get", R"({"id":2})");
    const int pos = findPit(2, false);
    ASSERT_GT(pos, 0);
    // With occupy 1 the request takes the pit; with 0, as in the plunder tests, it raids it and
    // leaves the owner in place.
    kv::JsonDocument taken =
        call("occupy", R"({"id":2,"pos":)" + std::to_string(pos) + R"(,"cash":0,"occupy":1})");
    ASSERT_EQ(taken.getInt("code", -1), 0) << taken.toString();
    kv::JsonValue data = taken.getObject("data");
    EXPECT_EQ(data.getObject("occupying").getInt("id"), 2);
    EXPECT_EQ(data.getObject("occupying").getInt("pos"), pos);
    EXPECT_EQ(data.getInt("occupied"), 1);
    EXPECT_EQ(data.getObject("mines").getObject(std::to_string(pos)).getInt("owner"), 42);
    EXPECT_EQ(server_->mines().loginRecord(42).getObject("occupying").getInt("pos"), pos);
    EXPECT_EQ(server_->players().loginData(42).getObject("mine").getInt64("occupy_time"), now);
    EXPECT_EQ(call("occupy_rand", R"({"quality":1,"cash":0})").getInt("code", -1),
              kvdev::kCodeAlreadyHolding);

    // An hour later the pit holds an hour's gold, and leaving brings it home.
    now += 3600;
    const int before = gold();
    kv::JsonDocument left = call("leave", "{}");
    ASSERT_EQ(left.getInt("code", -1), 0);
    // 540 * 32 / 20 = 864 for the hour. The multiplication comes first because the division is in
    // integers and 32 / 20 alone would be 1.
    const int hourly = 540 * (20 + 12) / 20;
    EXPECT_EQ(left.getObject("data").getInt("gold"), hourly);
    EXPECT_EQ(gold(), before + hourly);
    EXPECT_FALSE(left.getObject("data").has("occupying"));
    EXPECT_EQ(call("leave", "{}").getInt("code", -1), kvdev::kCodeNotHolding);

    // A pit held for eight hours is harvested: the next page answer brings the gold.
    kv::JsonDocument rand = call("occupy_rand", R"({"quality":5,"cash":0})");
    ASSERT_EQ(rand.getInt("code", -1), 0);
    const int page = rand.getObject("data").getInt("page");
    EXPECT_GE(page, 5);
    now += 8 * 3600;
    kv::JsonDocument after = call("get", R"({"id":1})");
    // 1200 * 32 / 20 = 1920 an hour, and three times that is 5760: eight hours pay no more than
    // three. The request is for page 1, not the page held, so the gold arrives with whichever page
    // is read next.
    EXPECT_EQ(after.getObject("data").getInt("gold"), 3 * (1200 * 32 / 20));  // capped
    EXPECT_FALSE(after.getObject("data").has("occupying"));
    EXPECT_FALSE(call("get", R"({"id":1})").getObject("data").has("gold"));  // once
}

TEST_F(GoldMineWorldTest, PlunderFightsARecordedBattle) {
    now += 8000;  // every lord's truce over
    call("get", R"({"id":1})");
    const int pos = findPit(1, true);
    ASSERT_GT(pos, 0);
    // Copied before the raid, together with the gold it holds, because the expected amounts come
    // from the state the raid finds.
    const kvdev::MinePit pit = server_->mines().pit(1, pos);
    const int held = kvdev::GoldMineWorld::holding(pit, 1, now);
    const int before = gold();
    kv::JsonDocument raid =
        call("occupy", R"({"id":1,"pos":)" + std::to_string(pos) + R"(,"cash":0,"occupy":0})");
    ASSERT_EQ(raid.getInt("code", -1), 0) << raid.toString();
    kv::JsonValue data = raid.getObject("data");
    // A pit level up to 17 is expected as a win and 18 or more as a loss, so the test holds for
    // whichever lord findPit returned.
    const bool won = 12 + 5 >= pit.level;
    const int shown = held * 10 / 100;
    // With 1234 held, shown is 123: a winner gains 123, a loser pays a tenth of it, 12. In the
    // news a lost raid still shows the full 123 for the defender.
    EXPECT_EQ(data.getInt("gold"), won ? shown : -(shown * 10 / 100));
    EXPECT_EQ(gold(), before + data.getInt("gold"));
    kv::JsonValue battle = data.getObject("battle");
    EXPECT_EQ(battle.getInt("success"), won ? 1 : 0);
    EXPECT_EQ(battle.getString("def_name"), pit.name);
    EXPECT_TRUE(battle.getObject("atk_team").isObject());
    EXPECT_FALSE(data.has("occupying"));  // a plunder takes gold, not the pit
    // The battle can be watched again.
    kv::JsonDocument replay =
        call("get", R"({"place":"mine","id":)" + std::to_string(data.getInt("replay_id")) + "}",
             "replay");
    // The replay carries the battle as a string of JSON, which has to be parsed a second time.
    EXPECT_EQ(
        kv::JsonDocument::parse(replay.getObject("data").getString("battle")).getString("def_name"),
        pit.name);
    // The raid is in the raider's own news (flag 1) with the same replay.
    EXPECT_EQ(plunderNews(42),
              std::vector<std::string>{
                  "1 " + std::string(won ? "1 " : "0 ") + std::to_string(pit.owner) + " " +
                  std::to_string(data.getInt("gold")) + " " + std::to_string(won ? -shown : shown) +
                  " " + std::to_string(data.getInt("replay_id")) + " " + pit.name});
}

TEST_F(GoldMineWorldTest, APlunderOfAPlayersPitIsNewsOnBothSides) {
    // This session differs from 42's in its uid alone, which is enough for call() to send requests
    // as either player.
    server_->protocol().addSession({43, "open-42", "key-42", 1700000000});
    call("get", R"({"id":1})", "mine", 43);
    const int pos = findPit(1, false);
    ASSERT_GT(pos, 0);
    ASSERT_EQ(call("occupy", R"({"id":1,"pos":)" + std::to_string(pos) + R"(,"cash":0,"occupy":1})",
                   "mine", 43)
                  .getInt("code", -1),
              0);
    // One minute past the truce that started when 43 moved in; a raid before that would be
    // refused.
    now += kvdev::kMineTruceSeconds[1] + 60;
    kv::JsonDocument raid =
        call("occupy", R"({"id":1,"pos":)" + std::to_string(pos) + R"(,"cash":0,"occupy":0})");
    ASSERT_EQ(raid.getInt("code", -1), 0) << raid.toString();
    const int won = raid.getObject("data").getInt("gold");
    ASSERT_GT(won, 0);  // the same level: the raider wins
    const std::string replay = std::to_string(raid.getObject("data").getInt("replay_id"));
    const std::string gold = std::to_string(won) + " " + std::to_string(-won) + " ";
    auto name = [this](int uid) {
        return server_->players().loginData(uid).getObject("info").getString("un");
    };
    // Both entries give the same success and amounts, seen from the raider: flag 1 marks the
    // raider's entry and 0 the defender's, and each names the other player.
    EXPECT_EQ(plunderNews(42),
              std::vector<std::string>{"1 1 43 " + gold + replay + " " + name(43)});
    EXPECT_EQ(plunderNews(43),
              std::vector<std::string>{"0 1 42 " + gold + replay + " " + name(42)});
}

TEST_F(GoldMineWorldTest, Refusals) {
    call("get", R"({"id":1})");
    // A lord's pit still under truce: lords keep moving in, so within a few steps one is.
    int fresh = 0;
    // Up to 40 tries of 4 seconds each. A hit is packed as page * 100 + pos, which works since
    // positions stay below 100: page 10, position 13 gives 1013, split again by / 100 and % 100. 0
    // means none yet.
    for (int tries = 0; tries < 40 && !fresh; ++tries) {
        now += 4;
        call("get", R"({"id":1})");
        for (int page = 1; page <= 10 && !fresh; ++page)
            for (int pos = 1; pos <= 13 && !fresh; ++pos) {
                kvdev::MinePit pit = server_->mines().pit(page, pos);
                if (!pit.empty() &&
                    now - pit.timer < kvdev::kMineTruceSeconds[kvdev::MinePageType(page)])
                    fresh = page * 100 + pos;
            }
    }
    ASSERT_GT(fresh, 0);
    EXPECT_EQ(call("occupy", R"({"id":)" + std::to_string(fresh / 100) + R"(,"pos":)" +
                                 std::to_string(fresh % 100) + R"(,"cash":0,"occupy":0})")
                  .getInt("code", -1),
              kvdev::kCodeUnderTruce);
    EXPECT_EQ(call("occupy", R"({"id":0,"pos":1,"cash":0,"occupy":1})").getInt("code", -1),
              kvdev::kCodeBadPit);
    // Three free occupations a day, then two bought ones while the cash lasts.
    for (int i = 0; i < 3; ++i) {
        // Each pit is left again, as holding one would block the next attempt. All three succeed,
        // so the refused attempts above did not use up any.
        ASSERT_EQ(call("occupy_rand", R"({"quality":3,"cash":0})").getInt("code", -1), 0) << i;
        ASSERT_EQ(call("leave", "{}").getInt("code", -1), 0);
    }
    EXPECT_EQ(call("occupy_rand", R"({"quality":3,"cash":0})").getInt("code", -1),
              kvdev::kCodeNoOccupations);
    const int cash = server_->accounts().get(42).cash;
    kv::JsonDocument bought = call("occupy_rand", R"({"quality":3,"cash":1})");
    ASSERT_EQ(bought.getInt("code", -1), 0);
    // The answer gives the change, -20, and the account must have dropped by the same amount.
    EXPECT_EQ(bought.getObject("data").getInt("cash"), -20);
    EXPECT_EQ(bought.getObject("data").getInt("cash_occ"), 1);
    EXPECT_EQ(server_->accounts().get(42).cash, cash - 20);
}

}  // namespace
