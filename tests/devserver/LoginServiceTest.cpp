// The server list, the gateway and the login of the development server, over HTTP.
#include <gtest/gtest.h>

#include <string>

#include "devserver/DevServer.h"
#include "devserver/World.h"
#include "engine/crypto/Md5.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/LogCapture.h"
#include "engine/net/UrlEncode.h"
#include "tests/devserver/DevClient.h"
#include "tests/support/TempDir.h"

namespace {

// Both the server's config and signOf use this word, and the log is searched for it, so it should
// not occur in ordinary log text.
constexpr char kWord[] = "abcde";

class LoginServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvdev::Config config;
        config.signWord = kWord;
        // The expected servers, notice and player level below come from this directory, so a
        // change to the world there can break these tests.
        config.worldDir = KV_SOURCE_DIR "/devserver/world";
        server_ = std::make_unique<kvdev::DevServer>(config);
        ASSERT_TRUE(server_->start());
        client_ = std::make_unique<kvtest::DevClient>(server_->port(), config.salt);
    }

    // GET of `path` with the query fields; the status and the body as JSON.
    std::pair<int, kv::JsonDocument> get(const std::string& path,
                                         const std::map<std::string, std::string>& query) {
        auto res = client_->http().Get(path + "?" + kvtest::DevClient::encode(query));
        // No answer at all becomes status 0 with an empty document, so a test fails on its status
        // check and never dereferences a null result.
        if (!res) return {0, kv::JsonDocument()};
        return {res->status, kv::JsonDocument::parseQuiet(res->body)};
    }
    std::pair<int, kv::JsonDocument> serverList(const std::string& channel,
                                                const std::string& sign) {
        return get("/serverlist", {{"uid", "sdk-7"},
                                   {"token", "tok"},
                                   {"channel", channel},
                                   {"sign", sign},
                                   {"mac", "android"},
                                   {"device", "android"},
                                   {"greenversion", "1"}});
    }
    // The caller passes the channel already in lower case; nothing here converts it.
    static std::string signOf(const std::string& lowerChannel) {
        return kv::md5Hex(lowerChannel + kWord);
    }

    // Declared before the server, so it is built first and destroyed last and is in place for the
    // server's whole life.
    kv::LogCapture log_;
    std::unique_ptr<kvdev::DevServer> server_;
    std::unique_ptr<kvtest::DevClient> client_;
};

TEST_F(LoginServiceTest, ServerListChecksTheSignAndPointsAtItself) {
    // A well-formed sign, but made for another channel.
    auto [status, bad] = serverList("Store", signOf("other"));
    EXPECT_EQ(status, 403);
    // The fallback -1 is no expected code, so a missing field cannot pass for a real answer. The
    // other getInt calls with -1 rely on the same.
    EXPECT_EQ(bad.getInt("code", -1), 1);

    // The sign is made from the lower-cased channel.
    auto [ok, list] = serverList("Store", signOf("store"));
    ASSERT_EQ(ok, 200);
    EXPECT_EQ(list.getString("openid"), "dev-sdk-7");
    EXPECT_EQ(list.getString("openkey").size(), 16u);
    EXPECT_EQ(list.getString("feedback"), server_->feedbackUrl());
    // The world's servers, in its order, all behind this server's gateway, and its notice.
    const kv::JsonValue servers = list.getArray("server_list");
    // A fatal check, because the loop below reads three entries by index.
    ASSERT_EQ(servers.size(), 3u);
    const std::pair<int, const char*> expected[] = {
        {1, "Development"}, {2, "Luoyang"}, {3, "Chang'an"}};
    for (size_t i = 0; i < 3; ++i) {
        const kv::JsonValue entry = servers.objectAt(i);
        EXPECT_EQ(entry.getInt("id"), expected[i].first);
        EXPECT_EQ(entry.getString("name"), expected[i].second);
        EXPECT_EQ(entry.getString("host"), server_->gatewayUrl());
    }
    EXPECT_EQ(servers.objectAt(2).getInt("status", -1), 0);
    EXPECT_EQ(list.getString("bulletin").rfind("Welcome to the development server.", 0), 0u);
    // Nothing about the sign word in the log.
    EXPECT_FALSE(log_.contains(kWord));
}

TEST(LoginServiceWorldTest, ServersWithoutIdOrNameAreLeftOutAndAnEmptyListKeepsTheDefault) {
    kvtest::TempDir dir;
    // Only the first of the four entries has both an id and a name. The log counts from zero, so
    // "server 1" is the second entry, the one without an id.
    dir.write("world.json", R"({"servers": [{"id": 4, "name": "Xuchang", "status": 2},
        {"name": "no id"}, {"id": 5}, 7]})");
    kvdev::World world;
    kv::LogCapture log;
    ASSERT_TRUE(kvdev::loadWorld(dir.path(), world));
    ASSERT_EQ(world.servers.size(), 1u);
    EXPECT_EQ(world.servers[0].name, "Xuchang");
    EXPECT_EQ(world.servers[0].status, 2);
    EXPECT_TRUE(log.contains("server 1 needs an id and a name"));

    dir.write("world.json", R"({"servers": []})");
    // A fresh World, so that the server read from the first file cannot stand in for the default.
    kvdev::World plain;
    ASSERT_TRUE(kvdev::loadWorld(dir.path(), plain));
    ASSERT_EQ(plain.servers.size(), 1u);
    EXPECT_EQ(plain.servers[0].name, "Development");
    EXPECT_EQ(plain.bulletin, "Welcome to the development server.");
}

TEST_F(LoginServiceTest, GatewayOpensASessionForTheListedKey) {
    auto [ok, list] = serverList("store", signOf("store"));
    ASSERT_EQ(ok, 200);
    const std::string openid = list.getString("openid");
    // Everything but the key stays the same between the two calls, so the key alone decides
    // between refusal and session.
    auto gateway = [&](const std::string& openkey) {
        return get("/gateway", {{"openkey", openkey},
                                {"act", "login"},
                                {"openid", openid},
                                {"user", R"({"is_yellow_vip":1})"},
                                {"name", "Liu Bei"}});
    };
    auto [refusedStatus, refused] = gateway("not-the-key");
    // The gateway reports a refusal in the body's code under HTTP 200, unlike the server list,
    // which answers 403.
    EXPECT_EQ(refusedStatus, 200);
    EXPECT_EQ(refused.getInt("code", -1), 7);

    auto [status, answer] = gateway(list.getString("openkey"));
    ASSERT_EQ(status, 200);
    ASSERT_EQ(answer.getInt("code", -1), 0);
    const kv::JsonValue data = answer.getObject("data");
    EXPECT_EQ(data.getString("game_server"), server_->gameUrl());
    EXPECT_EQ(data.getString("auth_key").size(), 32u);

    // The session works for "login"/"user": the sample player under the user's id and name.
    const int uid = data.getInt("uid");
    // fields() signs for the uid the gateway gave out. The signature is made from salt, uid and
    // time, so the session fields can be replaced afterwards without signing again.
    auto fields =
        client_->fields("login", "user", R"({"name":"LiuBei","platform":"devserver"})", uid);
    fields["openid"] = openid;
    fields["auth_key"] = data.getString("auth_key");
    fields["auth_time"] = std::to_string(data.getUint64("auth_time"));
    auto first = client_->call(fields);
    ASSERT_TRUE(first.HasMember("data"));
    EXPECT_EQ(first["code"].GetInt(), 0);
    EXPECT_EQ(first["data"]["_id"].GetInt(), uid);
    EXPECT_STREQ(first["data"]["info"]["un"].GetString(), "LiuBei");
    EXPECT_EQ(first["data"]["mark"]["first_login"].GetInt(), 1);
    EXPECT_EQ(first["data"]["status"]["level"].GetInt(), 12);
    // The same fields are sent a second time: the session still holds, and first_login drops from
    // 1 to 0.
    auto second = client_->call(fields);
    EXPECT_EQ(second["data"]["mark"]["first_login"].GetInt(), 0);
}

// User 99 has a properly signed request but never went through the gateway, so the login is
// refused with code 4.
TEST_F(LoginServiceTest, LoginNeedsTheGatewaySession) {
    auto answer = client_->call(client_->fields("login", "user", "{}", 99));
    EXPECT_EQ(answer["code"].GetInt(), 4);
}

}  // namespace
