// The server list: its URL with the SDK identity and sign, and reading its answer.
#include "Classes/net/login/ServerList.h"
#include "engine/crypto/Md5.h"
#include "tests/login/LoginFixture.h"

namespace {

using logintest::ServerListService;

class ServerListTest : public logintest::LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        kv::DeploySettings::instance().set(kv::DeploySettings::kServerListUrl, service_.url());
        LoginHooks::instance().setVersionData = [this](const std::string& v) {
            versions.push_back(v);
        };
        CLoginMgr::GetInst()->SetIsLoginPanel(true);
    }
    bool fetch(int status, const std::string& body) {
        service_.answer(status, body);
        return CUserdata::GetInst()->GetServerList();
    }

    ServerListService service_;
    std::vector<std::string> versions;
};

TEST_F(ServerListTest, SignIsTheDigestOfTheLowerCasedChannelAndWord) {
    const std::string word = kv::DeploySettings::instance().signWord();
    ASSERT_EQ(word.size(), 5u);
    EXPECT_EQ(Third::makeSign("STORE"), kv::md5Hex("store" + word));
    EXPECT_EQ(Third::makeSign("Store"), Third::makeSign("store"));
    EXPECT_NE(Third::makeSign("store2"), Third::makeSign("store"));
    // The word is part of the lower-cased text too.
    kv::DeploySettings::instance().set(kv::DeploySettings::kSignWord, "AbCdE");
    EXPECT_EQ(Third::makeSign("Store"), kv::md5Hex("storeabcde"));
}

TEST_F(ServerListTest, UrlCarriesTheEncodedIdentity) {
    Third::Inst()->setInfo("user 1&x=2", "tok/+=", "Ch An");
    const std::string sign = kv::md5Hex("ch an" + kv::DeploySettings::instance().signWord());
    EXPECT_EQ(Third::Inst()->getSign(), sign);
    EXPECT_EQ(service_.lastTarget(),
              "/list?uid=user%201%26x%3D2&token=tok%2F%2B%3D&channel=Ch%20An&sign=" + sign +
                  "&mac=android&device=android&greenversion=1");
    // The token never reaches the log.
    EXPECT_FALSE(log_.contains("tok"));

    // Without the deployment's address the platform table's row 4 is used.
    kv::DeploySettings::instance().set(kv::DeploySettings::kServerListUrl, "");
    EXPECT_EQ(formatGetServerListUrl().rfind("http://127.0.0.1:8300/serverlist?uid=user%201", 0),
              0u);
}

TEST_F(ServerListTest, AnswerFillsTheLoginRecordAndTheServerMap) {
    ASSERT_TRUE(fetch(200, R"({"bulletin":"News","openid":"op1","openkey":"key1","cdkeytype":2,
        "roll":3,"cdkey":"http://gift.test/x","white":1,"platform":"store","feedback":"http://fb",
        "version":"{\"v\":1}",
        "server_list":[{"id":2,"name":"Two","host":"http://g2","status":1},7,
                       {"id":1,"name":"One","host":"http://g1"},
                       {"id":2,"name":"Again","host":"http://g3","status":0}]})"));
    const CGlobalData* data = CGlobalData::GetInst();
    EXPECT_EQ(data->getNoticeContent(), "News");
    EXPECT_EQ(data->getOpenID(), "op1");
    EXPECT_EQ(data->getOpenKey(), "key1");
    EXPECT_EQ(data->getCdkeyType(), 2);
    EXPECT_EQ(data->getRoll(), 3);
    EXPECT_EQ(data->getWhiteFlag(), 1);
    EXPECT_EQ(data->getServerPlatform(), "store");
    EXPECT_EQ(data->getFeedbackUrl(), "http://fb");
    EXPECT_EQ(CUserdata::GetInst()->getCdKeyCheckUrl(), "http://gift.test/x");
    EXPECT_EQ(versions, (std::vector<std::string>{R"({"v":1})"}));

    // Two servers with one id: the first stays. A missing status reads -1.
    const auto& servers = CUserdata::GetInst()->GetServerMap();
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_EQ(servers.at(2).serverName, "Two");
    EXPECT_EQ(servers.at(2).serverUrl, "http://g2");
    EXPECT_EQ(servers.at(1).status, -1);

    // A later list without a bulletin clears the notice; without a platform, feedback or
    // version it keeps those. Its other texts read as empty and its numbers as 0.
    ASSERT_TRUE(fetch(200, R"({"server_list":[{"id":2,"name":"Later"}],"version":{"v":2}})"));
    EXPECT_EQ(data->getNoticeContent(), "");
    EXPECT_EQ(data->getServerPlatform(), "store");
    EXPECT_EQ(data->getFeedbackUrl(), "http://fb");
    EXPECT_EQ(data->getOpenKey(), "");
    EXPECT_EQ(data->getRoll(), 0);
    EXPECT_EQ(servers.at(2).serverName, "Two");
    EXPECT_EQ(versions.back(), R"({"v":2})");  // an object is handed over as its text
}

// Only a 2xx answer holding a JSON object counts; everything else is a failed list and the
// login goes no further.
TEST_F(ServerListTest, FailuresStopTheLoginWithServerError) {
    struct Case {
        int status;
        const char* body;
    } cases[] = {
        {500, R"({"server_list":[{"id":9}]})"},
        {403, R"({"code":1})"},
        {200, "not json"},
        {200, "[1,2]"},
        {200, ""},
    };
    for (const Case& c : cases) {
        service_.answer(c.status, c.body);
        log_.clear();
        Third::Inst()->setInfo("u", "t", "c");
        EXPECT_TRUE(log_.contains("server error")) << c.status << " " << c.body;
        EXPECT_EQ(takeCalls(), "") << c.status << " " << c.body;
    }
    EXPECT_TRUE(CUserdata::GetInst()->GetServerMap().empty());

    // Nobody listening.
    kv::DeploySettings::instance().set(kv::DeploySettings::kServerListUrl,
                                       "http://127.0.0.1:1/list");
    log_.clear();
    Third::Inst()->setInfo("u", "t", "c");
    EXPECT_TRUE(log_.contains("server error"));
}

TEST_F(ServerListTest, ListPastItsOwnCapIsAFailedList) {
    // The list's cap (1 MiB by default) is far below the one of other answers.
    const std::string padded =
        R"({"server_list":[{"id":1,"name":"One","host":"http://g1"}],"bulletin":")" +
        std::string(1 << 20, 'n') + R"("})";
    EXPECT_FALSE(fetch(200, padded));
    EXPECT_TRUE(log_.contains("server list: transfer failed (too-large"));
    EXPECT_TRUE(CUserdata::GetInst()->GetServerMap().empty());

    kv::DeploySettings::instance().set(kv::DeploySettings::kServerListMaxBytes, "4194304");
    EXPECT_TRUE(fetch(200, padded));
    EXPECT_EQ(CUserdata::GetInst()->GetServerMap().size(), 1u);
}

TEST_F(ServerListTest, ParserDefaultsAndSkips) {
    const auto answer =
        ParseServerListAnswer(R"({"server_list":[{}, "x", {"id":"5"}],"version":3})");
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->servers.size(), 2u);
    EXPECT_EQ(answer->servers[0].id, -1);
    EXPECT_EQ(answer->servers[0].status, -1);
    EXPECT_EQ(answer->servers[1].id, -1);  // a text is no number
    EXPECT_FALSE(answer->version);         // neither text nor object
    EXPECT_FALSE(answer->platform);
    EXPECT_FALSE(ParseServerListAnswer("{\"a\":"));
}

}  // namespace
