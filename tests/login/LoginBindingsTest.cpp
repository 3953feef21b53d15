// What the scripts reach of the login, the SDK bridge and the notifications.
#include "Classes/data/LocalText.h"
#include "tests/login/LoginFixture.h"

namespace {

// Reaches the bindings through script text and checks the effect on the C++ singletons, or the
// other way round; the fixture supplies the script host and the recorded hooks.
class LoginBindingsTest : public logintest::LoginTest {
protected:
    // Runs `code` in protected mode: "ok" or the error text.
    std::string attempt(const std::string& code) {
        // The code is pasted into the chunk, so it must parse by itself: pcall catches errors
        // raised while it runs, not syntax errors. The outer function turns the statements into
        // one expression, which is what eval needs.
        return eval("(function() local ok, err = pcall(function() " + code +
                    " end) return ok and 'ok' or tostring(err) end)()");
    }
};

TEST_F(LoginBindingsTest, LoginManagerWithDotAndColon) {
    // In Lua a colon call passes the table as a hidden first argument. The binding has to accept
    // both forms and return the same object.
    EXPECT_EQ(eval("tostring(CLoginMgr.GetInst() == CLoginMgr:GetInst())"), "true");
    run("CLoginMgr.GetInst():SetIsLoginPanel(true) CLoginMgr:GetInst():setUsername('Zhao Yun')");
    EXPECT_TRUE(CLoginMgr::GetInst()->getIsLoginPanel());
    EXPECT_EQ(eval("CLoginMgr.GetInst():GetUsername()"), "Zhao Yun");
    EXPECT_EQ(eval("tostring(CLoginMgr.GetInst():getIsLoginPanel())"), "true");

    // Each hook calls the script function of its name.
    run("local m = CLoginMgr.GetInst() m:showLoginPanel() m:registerLoginSchedule()"
        " m:hideLoginBar() m:ShowInputNamePanel() m:HideInputNamePanel() m:setServerInfo()"
        " m:checkDynamicUpdate() m:isMaintenance() m:showMainTainPanel()");
    EXPECT_EQ(takeCalls(),
              "loginMgr_showLoginPanel,loginMgr_registerLoginSchedule,loginMgr_hideLoginBar,"
              "loginMgr_showInputNamePanel,loginMgr_hideInputNamePanel,loginMgr_setServerInfo,"
              "loginMgr_checkDynamicUpdate,loginMgr_isMaintenance,loginMgr_showMainTainPanel");
    // takeCalls has emptied the list, so this call from C++ stands alone in it; the recorder
    // appends the argument after a space.
    CLoginMgr::GetInst()->checkUpdateUi(true);
    EXPECT_EQ(takeCalls(), "loginMgr_checkUpdateUi true");

    run("CLoginMgr.GetInst():ExitGame()");
    EXPECT_EQ(exits, (std::vector<int>{-1}));
    // A table in place of the string raises a script error whose text names the method.
    EXPECT_NE(attempt("CLoginMgr.GetInst():setUsername({})").find("setUsername"),
              std::string::npos);
}

TEST_F(LoginBindingsTest, EnteringTheGameFromTheScripts) {
    // No user name has been set, so entering stops at the prompt for one; the box shows that the
    // script call reached the C++ code.
    EXPECT_EQ(attempt("CMainLayer.GetInstance():StartEnteringGame()"), "ok");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, getLocalStringValue("E_STR_INPUT_NAME"));
}

TEST_F(LoginBindingsTest, SdkNotificationsAndTimes) {
    EXPECT_EQ(attempt("Third.Inst():ShowSdkCenter() Third:Inst():ShowSdkCenter()"), "ok");
    run("CNotificationHelper.sharedHelper():registerNotification(4, 'T', 'C', 99)"
        " CNotificationHelper:sharedHelper():cancelAllNotifications()");
    // The time moves from last place in the script call to second in the Java call. The list has
    // this one entry, so neither ShowSdkCenter nor cancelAllNotifications called Java here.
    EXPECT_EQ(javaCalls(), (std::vector<std::string>{
                               "com/tarvik/vexa/kelvora.getInstance().sendNotification(IILjava/"
                               "lang/String;Ljava/lang/String;)V 4, 99, \"T\", \"C\""}));
    // The sum needs a number from all five functions; a nil among them would raise an error.
    EXPECT_EQ(eval("NotificationPolicy.getNextGoldReachedMaxTime() + "
                   "NotificationPolicy:getBusinessMaxTime() + "
                   "NotificationPolicy.getNextFoodReachedMaxTime() + "
                   "NotificationPolicy.getLongestTrainingCooldownTime() + "
                   "NotificationPolicy.getFreeSolicitTime()"),
              "0");
    EXPECT_NE(attempt("CNotificationHelper.sharedHelper():registerNotification('x')")
                  .find("registerNotification"),
              std::string::npos);
}

TEST_F(LoginBindingsTest, ServerListFromTheScripts) {
    // The address is on the local machine at a port where no server is expected, so the fetch
    // fails and the script gets false.
    kv::DeploySettings::instance().set(kv::DeploySettings::kServerListUrl,
                                       "http://127.0.0.1:1/list");
    EXPECT_EQ(eval("tostring(CUserdata.GetInst():GetServerList())"), "false");
    CUserdata::GetInst()->InitServerMap(3, "Three", "http://g3", 3, 1);
    // This setting selects which entry of the server map the PlayerCore functions describe.
    kv::UserSettings::instance().setInteger("serverID", 3);
    EXPECT_EQ(eval("PlayerCore.getServerMapJsonStr()"),
              R"({"3":{"serverName":"Three","serverUrl":"http://g3","serverID":3,"status":1}})");
    EXPECT_EQ(eval("PlayerCore.getServerName() .. ' ' .. PlayerCore:getServerUrl() .. ' ' .. "
                   "PlayerCore.getServerStatus()"),
              "Three http://g3 1");
    // No entry has the ID 4: the name comes back empty and the status 0, without a script error.
    kv::UserSettings::instance().setInteger("serverID", 4);
    EXPECT_EQ(eval("'[' .. PlayerCore.getServerName() .. ']' .. PlayerCore.getServerStatus()"),
              "[]0");
}

}  // namespace
