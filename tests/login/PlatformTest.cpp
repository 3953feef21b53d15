// The SDK bridge's calls into Java with their argument orders, local notifications and their
// times.
#include <regex>

#include "Classes/app/NotificationHelper.h"
#include "Classes/app/NotificationPolicy.h"
#include "Classes/data/LocalText.h"
#include "tests/login/LoginFixture.h"

namespace {

// The text a recorded call starts with: class, getInstance(), method and JNI signature. The
// trailing space separates it from the argument list. The signature takes 14 parameters, so both
// expected lists below hold 14 values, and the Z is the bool handed to updatePlayerInfo.
constexpr char kInfoCall[] =
    "com/tarvik/vexa/kelvora.getInstance().updatePlayerInfo(ILjava/lang/String;Ljava/lang/"
    "String;Ljava/lang/String;IIILjava/lang/String;Ljava/lang/String;ZIIILjava/lang/String;)V ";

class PlatformTest : public logintest::LoginTest {
protected:
    // A player: "Guan", created at 1690000000, level 30, VIP 5, 900 cash, uid 10086, on server
    // 12 ("S12"), in the legion "Peach" (77) as "Elder", fight force 12345.
    CVXSelfObject* player(const std::string& name = "Guan") {
        CVXSelfObject* self = makeSelf();
        // The name is spliced into the JSON as it is, so a name with a quote or a backslash would
        // break the document.
        self->InitInfo(kv::JsonDocument::parse(R"({"un":")" + name + R"(","create":1690000000})"));
        self->InitStatus(kv::JsonDocument::parse(R"({"level":30,"vip":5,"cash":900})"));
        CUserdata::GetInst()->SetUserID(10086);
        CUserdata::GetInst()->InitServerMap(12, "S12", "http://gw", 12, 1);
        // The server id goes into the saved settings as well as the global data, so both agree on
        // 12, the key of the server map entry above.
        kv::UserSettings::instance().setInteger("serverID", 12);
        CGlobalData::GetInst()->SetServerID(12);
        CGlobalData::GetInst()->setOpenID("op");
        // Legion and fight force are script globals, not fields of the player object. That is why
        // a test can change one of them later with a single run().
        run("legionName, legionId, legionRole, fightForce = 'Peach', 77, 'Elder', 12345");
        return self;
    }
};

// Both requests come at time 0. Nothing has gone out at 0.4 s, one call is there at 0.6 s, and at
// 2.6 s it is still one, so the second request neither adds a login nor queues one for later.
TEST_F(PlatformTest, LoginOpensOnceHalfASecondLater) {
    Third::Inst()->ShowLogin();
    Third::Inst()->ShowLogin();
    frames(0.4);
    EXPECT_TRUE(javaCalls().empty());
    frames(0.2);
    EXPECT_EQ(javaCalls(),
              (std::vector<std::string>{"com/tarvik/vexa/kelvora.getInstance().SDKLogin()V"}));
    frames(2);
    EXPECT_EQ(javaCalls().size(), 1u);
}

TEST_F(PlatformTest, PlayerInformationInItsOrder) {
    player();
    Third::Inst()->updatePlayerInfo(true);
    ASSERT_EQ(javaCalls().size(), 1u);
    // The uid appears twice: as text after the name, and as a number between the legion id 77 and
    // the role, where it is the legion member uid.
    EXPECT_EQ(javaCalls()[0], std::string(kInfoCall) +
                                  "12, \"S12\", \"Guan\", \"10086\", 30, 5, 900, \"Peach\", "
                                  "\"1690000000\", true, 12345, 77, 10086, \"Elder\"");

    // No name: the uid stands in. No legion: its member uid is 0.
    java_->clearCalls();
    // The first player and its recorded call are dropped, so that the count of 1 below belongs to
    // the second update alone.
    CVXObjectManager::GetInst()->ClearAllObject();
    player("");
    // Only the id is zeroed. Name and role still go out as "Peach" and "Elder", which shows that
    // the id alone decides whether the member uid is sent or 0.
    run("legionId = 0");
    Third::Inst()->updatePlayerInfo(false);
    ASSERT_EQ(javaCalls().size(), 1u);
    EXPECT_EQ(javaCalls()[0], std::string(kInfoCall) +
                                  "12, \"S12\", \"10086\", \"10086\", 30, 5, 900, \"Peach\", "
                                  "\"1690000000\", false, 12345, 0, 0, \"Elder\"");
}

TEST_F(PlatformTest, PaymentPassesTheScriptValuesAfterAFreshOrder) {
    player();
    Third::Inst()->setBuyCashNum(6, 60, "pack", "note");
    ASSERT_EQ(java_->calls().size(), 1u);
    const kv::JavaCallRecord& pay = java_->calls()[0];
    EXPECT_EQ(pay.method, "SdkPay");
    EXPECT_EQ(pay.sig,
              "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;IIILjava/lang/String;"
              "Ljava/lang/String;Ljava/lang/String;IILjava/lang/String;)V");
    ASSERT_EQ(pay.args.size(), 13u);
    // The 13 arguments are checked in three parts because the order text at index 8 differs from
    // run to run: 0 to 7 describe the player, 9 to 12 the purchase.
    const std::vector<std::string> head(pay.args.begin(), pay.args.begin() + 8);
    EXPECT_EQ(head, (std::vector<std::string>{"12", "\"S12\"", "\"Guan\"", "\"10086\"", "30", "5",
                                              "900", "\"Peach\""}));
    // An order joins the server id 12, the open id "op" and 14 digits starting with 20. The
    // recorded argument keeps its quotes; the direct createOrder() result below has none.
    EXPECT_TRUE(std::regex_match(pay.args[8], std::regex(R"("12-op-20\d{12}")"))) << pay.args[8];
    const std::vector<std::string> tail(pay.args.begin() + 9, pay.args.end());
    // The order differs from that of setBuyCashNum(6, 60, "pack", "note"): the first text moves
    // ahead of the two numbers, and the second text stays last.
    EXPECT_EQ(tail, (std::vector<std::string>{"\"pack\"", "6", "60", "\"note\""}));

    EXPECT_TRUE(std::regex_match(Third::Inst()->createOrder(), std::regex(R"(12-op-20\d{12})")));
}

TEST_F(PlatformTest, NoPlayerNoCall) {
    Third::Inst()->updatePlayerInfo(true);
    Third::Inst()->setBuyCashNum(1, 2, "a", "b");
    EXPECT_TRUE(javaCalls().empty());
    EXPECT_TRUE(log_.contains("no player yet"));
}

// The failure box by itself ends nothing; only confirming it does. The exit codes in order are 0
// from the confirmation, 0 from exitGame() and -1 from the login manager, so the two exit paths
// can be told apart.
TEST_F(PlatformTest, LoginBoxesAndExits) {
    Third::Inst()->ShowLoginMessageBox(false);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, getLocalStringValue("E_STR_LOGIN_FAIL"));
    EXPECT_TRUE(exits.empty());
    boxes[0].onConfirm();
    Third::Inst()->exitGame();
    CLoginMgr::GetInst()->ExitGame();
    EXPECT_EQ(exits, (std::vector<int>{0, 0, -1}));

    Third::Inst()->setDeviceSingleId("dev-5");
    EXPECT_EQ(kv::UserSettings::instance().getString("deviceSingleId"), "dev-5");
}

TEST_F(PlatformTest, NotificationsGoToJavaInTheirOrder) {
    // The time is the last parameter here but the second one in the Java call, ahead of title and
    // content.
    CNotificationHelper::sharedHelper()->registerNotification(3, "Food", "Granary full",
                                                              1700000000);
    EXPECT_TRUE(log_.contains("Register notification title: Food"));
    EXPECT_TRUE(log_.contains("Register notification content: Granary full"));
    EXPECT_TRUE(log_.contains("Register notification utcTime: 1700000000"));
    EXPECT_EQ(javaCalls(), (std::vector<std::string>{
                               "com/tarvik/vexa/kelvora.getInstance().sendNotification(IILjava/"
                               "lang/String;Ljava/lang/String;)V 3, 1700000000, \"Food\", "
                               "\"Granary full\""}));

    // The preloaded stub takes the place of the real script module. Its function is a global that
    // exists only once the module has been loaded, so "registered" proves both the loading and the
    // call.
    run("package.preload['ceremony/helper/notifications'] = function()"
        "  function registerAllNotifications() calls[#calls + 1] = 'registered' end"
        "  return true end");
    CNotificationHelper::sharedHelper()->getNotificationFromLua();
    EXPECT_EQ(takeCalls(), "registered");
}

TEST_F(PlatformTest, NotificationTimes) {
    EXPECT_EQ(NotificationPolicy::getNextGoldReachedMaxTime(), 0);
    EXPECT_EQ(NotificationPolicy::getBusinessMaxTime(), 0);
    EXPECT_EQ(NotificationPolicy::getNextFoodReachedMaxTime(), 0);  // no player
    EXPECT_EQ(NotificationPolicy::getLongestTrainingCooldownTime(), 0);
    EXPECT_EQ(NotificationPolicy::getFreeSolicitTime(), 0);

    CVXSelfObject* self = makeSelf();
    CUserdata::GetInst()->setFarmTime(1000);
    EXPECT_EQ(NotificationPolicy::getNextFoodReachedMaxTime(), 0);  // level not positive
    // Level 1 holds 120 food and regains 11 an hour: 10 whole hours.
    self->InitStatus(kv::JsonDocument::parse(R"({"level":1})"));
    EXPECT_EQ(NotificationPolicy::getNextFoodReachedMaxTime(), 1000 + 10 * 3600);

    self->InitRoleTrain(kv::JsonDocument::parse(
        R"({"1":{"timer":500,"level":2},"2":{"timer":900,"level":-1},"3":{"timer":700}})"));
    // Record 2 has the longest timer, 900, but its level of -1 rules it out. Record 3 has no level
    // at all and still counts, so 700 wins over 500.
    EXPECT_EQ(NotificationPolicy::getLongestTrainingCooldownTime(), 700);

    self->InitTavern(kv::JsonDocument::parse(R"({"cash_free":1000})"));
    CUserdata::GetInst()->setServerTime(999);
    // The free time is reported only while it lies ahead: at 999 it is 1000, and at exactly 1000
    // it has come and the result is 0.
    EXPECT_EQ(NotificationPolicy::getFreeSolicitTime(), 1000);
    CUserdata::GetInst()->setServerTime(1000);
    EXPECT_EQ(NotificationPolicy::getFreeSolicitTime(), 0);
}

}  // namespace
