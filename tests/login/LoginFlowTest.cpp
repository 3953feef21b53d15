// The login from the SDK's result to the loaded player, with the scripts' hooks recorded and
// the server's answers given by the test.
#include "Classes/data/LocalText.h"
#include "Classes/net/login/CLoginMgr.h"
#include "devserver/FormData.h"
#include "engine/crypto/Md5.h"
#include "engine/input/Accelerometer.h"
#include "engine/platform/NotificationCenter.h"
#include "tests/login/LoginFixture.h"

namespace {

using logintest::ServerListService;

// Plays both servers of the login: the gateway, which hands out credentials, and the game server,
// which returns the player. A test moves on one step with each answer.
class LoginFlowTest : public logintest::LoginTest {
protected:
    // The record as the server list and the scripts left it before entering the game.
    static void chooseServer() {
        // The & and the space are there to show up in the encoded gateway URL, where they become
        // %26 and %20.
        CGlobalData* data = CGlobalData::GetInst();
        data->SetGateWayUrl("http://gate.test/gw");
        data->setOpenKey("key&1");
        data->setOpenID("open id");
        data->SetServerPlatform("store");
    }
    // The request waiting for an answer, as form fields.
    kvdev::Form openForm(size_t i = 0) const {
        kvdev::Form form;
        // at() throws if no such request is open, which ends the test with a failure instead of
        // reading past the list.
        EXPECT_TRUE(kvdev::decodeForm(open().at(i).transfer.body, form));
        return form;
    }
    // Enters the game as `name` and answers the gateway with credentials.
    void throughGateway(const std::string& name) {
        // Leaves the game server's login request open, so the next answer() in the test replies to
        // that one. The hooks recorded so far are dropped, and later checks see just what the
        // login answer causes.
        chooseServer();
        CLoginMgr::GetInst()->setUsername(name);
        CMainLayer::GetInstance()->StartEnteringGame();
        ASSERT_EQ(open().size(), 1u);
        answer(R"({"code":0,"data":{"auth_key":"ak","auth_time":17000000001,)"
               R"("game_server":"http://game.test/g","uid":42}})");
        takeCalls();
    }
};

// The login panel flag is not set, so the result is not stored and no script hook runs; confirming
// the box asks for an exit with status 0.
TEST_F(LoginFlowTest, SdkResultBeforeTheLoginPanelOnlyEndsTheGame) {
    Third::Inst()->setInfo("u1", "t1", "c1");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, getLocalStringValue("E_STR_LOGIN_SUCC"));
    EXPECT_EQ(Third::Inst()->getUid(), "");
    EXPECT_EQ(takeCalls(), "");
    // Calling an empty std::function throws, so the callback is checked before it is run.
    ASSERT_TRUE(boxes[0].onConfirm);
    boxes[0].onConfirm();
    EXPECT_EQ(exits, (std::vector<int>{0}));
}

TEST_F(LoginFlowTest, SdkResultRemembersTheUserAndRunsTheServerHooksInOrder) {
    ServerListService service;
    service.answer(200, R"({"openid":"op","server_list":[{"id":1,"host":"http://gw"}]})");
    kv::DeploySettings::instance().set(kv::DeploySettings::kServerListUrl, service.url());
    // This flag is what separates this case from the one before: with it set, the SDK's result is
    // taken up.
    CLoginMgr::GetInst()->SetIsLoginPanel(true);

    Third::Inst()->setInfo("sdk-9", "tok", "Store");
    EXPECT_EQ(takeCalls(),
              "loginMgr_setServerInfo,loginMgr_showMainTainPanel,loginMgr_checkDynamicUpdate,"
              "loginMgr_isMaintenance");
    // One user ID ends up in five places: two settings keys, the global record's name, the login
    // manager's user name and, with the token and channel beside it, the SDK object.
    kv::UserSettings& settings = kv::UserSettings::instance();
    EXPECT_EQ(settings.getString("userID"), "sdk-9");
    EXPECT_EQ(settings.getString("UID"), "sdk-9");
    EXPECT_EQ(CGlobalData::GetInst()->getName(), "sdk-9");
    EXPECT_EQ(CLoginMgr::GetInst()->GetUsername(), "sdk-9");
    EXPECT_EQ(Third::Inst()->getSdkToken(), "tok");
    EXPECT_EQ(Third::Inst()->getChannel(), "Store");
    // The openid comes from the service's answer, and no frame has run since setInfo, so the list
    // was fetched within that call.
    EXPECT_EQ(CGlobalData::GetInst()->getOpenID(), "op");
}

TEST_F(LoginFlowTest, EnteringNeedsAName) {
    chooseServer();
    CMainLayer::GetInstance()->StartEnteringGame();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, getLocalStringValue("E_STR_INPUT_NAME"));
    // Without a name the gateway is not asked and the first-login flag stays set, so the player
    // can try again.
    EXPECT_TRUE(open().empty());
    EXPECT_TRUE(CGlobalData::GetInst()->isFirstLogin());
}

TEST_F(LoginFlowTest, GatewayUrlIsEncodedAndOnlyCodeZeroGoesOn) {
    chooseServer();
    CLoginMgr::GetInst()->setUsername("Liu Bei&co");
    CMainLayer::GetInstance()->StartEnteringGame();
    // Entering with a name clears the flag at once, before the gateway has answered.
    EXPECT_FALSE(CGlobalData::GetInst()->isFirstLogin());
    EXPECT_EQ(CGlobalData::GetInst()->getName(), "Liu Bei&co");
    ASSERT_EQ(open().size(), 1u);
    // Values are percent-encoded one by one: the name Liu Bei&co becomes Liu%20Bei%26co, and the
    // JSON in `user` is encoded whole. Empty fields are sent too.
    EXPECT_EQ(open()[0].transfer.url,
              "http://gate.test/gw?openkey=key%261&act=login&openid=open%20id&user="
              "%7B%22is_yellow_vip%22%3A1%2C%22is_yellow_year_vip%22%3A1%2C%22yellow_vip_"
              "level%22%3A7%2C%22is_yellow_high_vip%22%3A0%7D&openkey_qq=&name=Liu%20Bei%26co"
              "&friends=&headpic=");

    // A refusal changes nothing and sends nothing.
    answer(R"({"code":7,"data":{"auth_key":"no","uid":5}})");
    // The refusal carries an auth_key and a uid, yet neither is taken over, because the code is
    // not zero.
    EXPECT_TRUE(open().empty());
    EXPECT_EQ(CGlobalData::GetInst()->getAuthKey(), "");
    EXPECT_EQ(CGlobalData::GetInst()->getUserID(), 0);

    CMainLayer::GetInstance()->StartEnteringGame();
    answer(R"({"code":0,"data":{"auth_key":"ak","auth_time":17000000001,)"
           R"("game_server":"http://game.test/g","uid":42}})");
    const CGlobalData* data = CGlobalData::GetInst();
    EXPECT_EQ(data->getAuthKey(), "ak");
    // The value is above 4294967295, the largest 32-bit number, so it survives only in a 64-bit
    // field.
    EXPECT_EQ(data->getAuthTime(), 17000000001ULL);
    EXPECT_EQ(data->getGameServerUrl(), "http://game.test/g");
    EXPECT_EQ(data->getUserID(), 42);
    ASSERT_EQ(open().size(), 1u);
    // The address comes from the gateway's answer, and the uid and auth_key from it return as form
    // fields.
    EXPECT_EQ(open()[0].transfer.url, "http://game.test/g");
    const kvdev::Form form = openForm();
    EXPECT_EQ(form.at("act"), "login");
    EXPECT_EQ(form.at("mod"), "user");
    EXPECT_EQ(form.at("uid"), "42");
    EXPECT_EQ(form.at("auth_key"), "ak");
}

// The login arguments lose every space and newline; "mac" and "roll" only come when set.
TEST_F(LoginFlowTest, LoginArguments) {
    CGlobalData* data = CGlobalData::GetInst();
    data->SetName("Liu Bei");
    data->SetServerPlatform("store");
    data->setHeadPic("pic 1");
    kv::JsonDocument plain = kv::JsonDocument::parse(CMainLayer::BuildLoginArgs());
    EXPECT_EQ(plain.getString("name"), "LiuBei");
    EXPECT_EQ(plain.getString("headpic"), "pic1");
    EXPECT_EQ(plain.getString("platform"), "store");
    EXPECT_FALSE(plain.getString("system").empty());
    EXPECT_FALSE(plain.getString("device").empty());
    EXPECT_FALSE(plain.has("mac"));
    EXPECT_FALSE(plain.has("roll"));
    const std::string text = CMainLayer::BuildLoginArgs();
    // Covers the whole JSON text, not just the values set above, so the separators hold no spaces
    // either.
    EXPECT_EQ(text.find(' '), std::string::npos);

    // The stored device ID is the source of "mac"; it loses its space like the other values, so
    // dev 7 becomes dev7.
    kv::UserSettings::instance().setString("deviceSingleId", "dev 7");
    data->setRoll(2);
    kv::JsonDocument full = kv::JsonDocument::parse(CMainLayer::BuildLoginArgs());
    EXPECT_EQ(full.getString("mac"), "dev7");
    EXPECT_EQ(full.getInt("roll"), 2);
    // A negative roll counts as not set, and the field disappears again.
    data->setRoll(-1);
    EXPECT_FALSE(kv::JsonDocument::parse(CMainLayer::BuildLoginArgs()).has("roll"));
}

TEST_F(LoginFlowTest, RefusedLoginHidesTheBarAndSaysSo) {
    throughGateway("Liu");
    answer(R"({"code":3,"desc":"no"})");
    // A refusal of the game server stops before any player data is touched: no ingest runs and no
    // self object is made.
    EXPECT_EQ(takeCalls(), "loginMgr_hideLoginBar");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, getLocalStringValue("E_PASS_WORD_ERR"));
    EXPECT_TRUE(ingested.empty());
    EXPECT_EQ(CVXObjectManager::GetInst()->GetSelfObject(), nullptr);
}

TEST_F(LoginFlowTest, AcceptedLoginRebuildsThePlayerFromTheAnswer) {
    // The ingest stands in for the user data: it fills the mark block of the new self object.
    LoginHooks::instance().ingestUserData = [this](kv::JsonDocument& answer) {
        // Replaces the fixture's recorder for this test, so it must add to `ingested` itself.
        ingested.push_back(answer.toString());
        CVXSelfObject* self = CVXObjectManager::GetInst()->GetSelfObject();
        ASSERT_NE(self, nullptr);  // made before the ingest
        // The first_login mark set here decides which of the two log lines the login writes, and
        // it has to be in place before that check.
        self->InitMark(answer.getObject("data").getObject("mark"));
    };
    throughGateway("Liu");
    answer(R"({"code":0,"serverTime":1234,"data":{"_id":42,"mark":{"first_login":1}}})");
    // The order matters: the login date is marked before the schedule is registered.
    EXPECT_EQ(takeCalls(), "PlayerCoreData_markLoginDateDigital,loginMgr_registerLoginSchedule");
    EXPECT_EQ(reloadClears, 1);
    ASSERT_EQ(ingested.size(), 1u);
    EXPECT_NE(ingested[0].find("\"first_login\":1"), std::string::npos);
    EXPECT_EQ(CUserdata::GetInst()->getServerTime(), 1234);
    EXPECT_TRUE(log_.contains("C++ OnLoginResponse calling.....first........"));
    ASSERT_FALSE(javaCalls().empty());
    EXPECT_NE(javaCalls().back().find("updatePlayerInfo"), std::string::npos);
    EXPECT_NE(javaCalls().back().find(", true, "), std::string::npos);

    // A second login of the same account: the old self object goes, a new one comes.
    throughGateway("Liu");
    // This answer has no serverTime, and the stored 1234 falls back to 0 instead of being kept
    // from the first login.
    answer(R"({"code":0,"data":{"mark":{"first_login":0}}})");
    EXPECT_NE(CVXObjectManager::GetInst()->GetSelfObject(), nullptr);
    EXPECT_EQ(reloadClears, 2);
    EXPECT_EQ(CUserdata::GetInst()->getServerTime(), 0);  // absent: 0
    EXPECT_TRUE(log_.contains("C++ OnLoginResponse calling.....not first........"));
}

TEST_F(LoginFlowTest, FirstStartHostsThePanelsAndShowsTheLogin) {
    // Cleared on purpose: creating the layer must set the flag again, which a value left at its
    // default would not show.
    CGlobalData::GetInst()->setFirstLogin(false);
    CMainLayer* layer = CMainLayer::GetInstance();
    ASSERT_NE(layer->GetPanelLayer(), nullptr);
    EXPECT_EQ(layer->GetPanelLayer()->getParent(), layer);
    EXPECT_EQ(CUIManager::GetInstance()->getHostLayer(), layer->GetPanelLayer());
    EXPECT_TRUE(CGlobalData::GetInst()->isFirstLogin());
    EXPECT_EQ(takeCalls(), "loginMgr_showLoginPanel");
    EXPECT_TRUE(log_.contains("sensitive words read"));
    // A second request returns the same layer and runs no hook, so the login panel is not shown
    // twice.
    EXPECT_EQ(CMainLayer::GetInstance(), layer);
    EXPECT_EQ(takeCalls(), "");

    // Back to the first screen: the login again, touches on.
    kv::Director::instance().setTouchDispatchEnabled(false);
    OpenFirst();
    EXPECT_EQ(takeCalls(), "loginMgr_showLoginPanel,loginMgr_showInputNamePanel");
    EXPECT_TRUE(kv::Director::instance().isTouchDispatchEnabled());
}

TEST_F(LoginFlowTest, TiltPostsTheFourReadingsAsText) {
    std::vector<std::string> got;
    // Its address serves as the observer's key; the value is not used.
    int target = 0;
    kv::NotificationCenter::instance().addObserver(
        &target, CMainLayer::kGravityNotification,
        [&](void* object) { got = *static_cast<std::vector<std::string>*>(object); });
    kv::Acceleration a;
    a.x = 0.5;
    a.y = -1;
    a.z = 9.81;
    a.timestamp = 1e300;
    CMainLayer::GetInstance()->didAccelerate(a);
    // The observer refers to locals of this test, so it must be gone before they are.
    kv::NotificationCenter::instance().removeAllObservers(&target);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], "0.500000");
    EXPECT_EQ(got[1], "-1.000000");
    EXPECT_EQ(got[2], "9.810000");
    // 1e300 has 301 digits before the point; the point and six decimals add 7, which makes 308
    // characters.
    EXPECT_EQ(got[3].size(), 301u + 7u);  // every digit of a huge time stamp survives
}

}  // namespace
