// Requests made by scripts through the bindings: handlers, their release, the login record.
#include <gtest/gtest.h>

#include <string>

#include "devserver/FormData.h"
#include "engine/crypto/Base64.h"
#include "engine/script/ScriptObjects.h"
#include "tests/net/MessageFixture.h"

namespace {

// Calls the manager and the login record from Lua, the way game scripts do, and checks what
// reaches the network and what comes back. SetUp publishes the manager as the global mgr and notes
// how many script handlers exist; heldHandlers() then gives the number added since. Requests take
// a Lua function, the fixture answers or fails them, and the tests expect that count to return to
// zero, because a handler left registered would keep its function alive.
class ScriptRequestTest : public nettest::RecordedMessageTest {
protected:
    void SetUp() override {
        RecordedMessageTest::SetUp();
        lua_State* L = host().state();
        kv::script::push(L, mgr_.get(), "CMessageMgr");
        lua_setglobal(L, "mgr");
        // Taken after all other setup, so handlers registered by then are not counted as the
        // test's own.
        baseline_ = host().handlers().size();
    }
    // Runs the call under pcall and returns the error text, or "nil" if nothing was raised. The
    // call is pasted into Lua source, so it must be valid there as written.
    std::string errorOf(const std::string& call) {
        run("_, err = pcall(function() " + call + " end)");
        return global("tostring(err)");
    }
    size_t heldHandlers() const { return host().handlers().size() - baseline_; }

    size_t baseline_ = 0;
};

TEST_F(ScriptRequestTest, ForegroundHandlerGetsTheAnswerTextAndIsReleased) {
    run(R"(mgr:RequestPost2('http://game.test/game', 'get', 'news', '{"page":1}',
                            function(json) got = json; calls[#calls + 1] = 'handler' end))");
    ASSERT_EQ(open().size(), 1u);
    kvdev::Form form;
    ASSERT_TRUE(kvdev::decodeForm(open()[0].transfer.body, form));
    EXPECT_EQ(form["args"], R"({"page":1})");
    EXPECT_EQ(heldHandlers(), 1u);
    answer(R"({"code":0,"have_gift":1,"list":[1,2]})");
    // The handler gets the answer as JSON text, not as a table.
    EXPECT_EQ(global("got"), R"({"code":0,"have_gift":1,"list":[1,2]})");
    // have_gift is set in the answer, so its flag is shown; the three missing ones are hidden. The
    // names carry no "(args)" suffix, so the functions were called without arguments, and the
    // handler ran after them.
    EXPECT_EQ(calls(), "showGiftFlag,hideHookFlag,hideSevenDaysFlag,hideDailyTaskFlag,handler");
    EXPECT_EQ(heldHandlers(), 0u);
}

// The first handler posts again while it is still running. The manager must be ready by then, or
// the second request would be dropped, and cleaning up after the first answer must release the
// first handler without touching the new one.
TEST_F(ScriptRequestTest, HandlerMaySendTheNextRequestWhoseHandlerSurvives) {
    run(R"(
        function second(json) got2 = json end
        mgr:RequestPost2('http://game.test/game', 'a', 'm', '{}', function(json)
            got1 = json
            mgr:RequestPost2('http://game.test/game', 'b', 'm', '{}', second)
        end))");
    answer(R"({"code":0,"step":1})");
    // This one is `second`, waiting for the request sent from inside the first handler.
    EXPECT_EQ(heldHandlers(), 1u);
    ASSERT_EQ(open().size(), 1u);
    answer(R"({"code":0,"step":2})");
    EXPECT_EQ(global("got1"), R"({"code":0,"step":1})");
    EXPECT_EQ(global("got2"), R"({"code":0,"step":2})");
    EXPECT_EQ(heldHandlers(), 0u);
}

TEST_F(ScriptRequestTest, StoppedAnswersReleaseTheirHandler) {
    // Codes 2 and 4 end the request without running the handler. Each round also needs the manager
    // ready again, because a dropped post would leave answer() nothing to complete.
    for (const char* body : {R"({"code":2})", R"({"code":4})"}) {
        run("mgr:RequestPost2('http://game.test/game', 'a', 'm', '{}', function() called = 1 end)");
        answer(body);
    }
    run("mgr:RequestPost2('http://game.test/game', 'a', 'm', '{}', function() called = 1 end)");
    // A connection failure is the third way to end without a call, and it must release the handler
    // too.
    failOldest();
    EXPECT_EQ(global("called"), "nil");
    EXPECT_EQ(heldHandlers(), 0u);
}

TEST_F(ScriptRequestTest, BackgroundHandlerReplacesTheOneUnderTheSameKey) {
    run(R"(
        bg = {}
        mgr:RequestPostBackground2('http://game.test/game', 'im', 'message', '{}',
                                   function(json) bg[#bg + 1] = 'first' end)
        mgr:RequestPostBackground2('http://game.test/game', 'im', 'message', '{}',
                                   function(json) bg[#bg + 1] = 'second' end)
        mgr:RequestPostBackground2('http://game.test/game', 'get', 'replay', '{}',
                                   function(json) bg[#bg + 1] = 'replay:' .. json end))");
    // Three requests are out but two handlers are held: the second im/message function took the
    // place of the first, while get/replay has its own key.
    EXPECT_EQ(heldHandlers(), 2u);
    // Open requests are im, im, replay. Index 2 is answered first and runs the replay handler. The
    // first im answer then runs 'second' and releases it, so the last im answer finds no handler
    // and adds nothing.
    answerId(open()[2].id, R"({"act":"get","mod":"replay","id":3})");
    answerId(open()[0].id, R"({"act":"im","mod":"message"})");
    answerId(open()[0].id, R"({"act":"im","mod":"message"})");
    EXPECT_EQ(global("table.concat(bg, ',')"),
              R"(replay:{"act":"get","mod":"replay","id":3},second)");
    EXPECT_EQ(heldHandlers(), 0u);
}

TEST_F(ScriptRequestTest, FeedbackGoesToTheFeedbackUrlAndAnswersAnEmptyDictionary) {
    CGlobalData* login = CGlobalData::GetInst();
    login->setFeedbackUrl("http://feedback.test/feedback");
    login->SetServerID(3);
    run(R"(mgr:RequestGetFeedBackScriptHandler('The gate "sticks" & more', function(json) fb = json end))");
    ASSERT_EQ(open().size(), 1u);
    const std::string& url = open()[0].transfer.url;
    EXPECT_EQ(open()[0].transfer.method, kv::HttpMethod::Get);
    const std::string prefix = "http://feedback.test/feedback?";
    // Searching backwards from position 0 can match at the start alone, so this is a starts-with
    // test.
    ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
    kvdev::Form form;
    ASSERT_TRUE(kvdev::decodeForm(url.substr(prefix.size()), form));
    EXPECT_EQ(form["sid"], "3");
    EXPECT_EQ(form["openid"], nettest::kOpenId);
    // The text travels as base64 wrapped in double quotes, so its own quotes and ampersand cannot
    // clash with the query.
    EXPECT_EQ(form["content"], "\"" + kv::base64Encode("The gate \"sticks\" & more") + "\"");
    // Feedback occupies the foreground slot until it is answered.
    EXPECT_FALSE(mgr_->isReady());
    // The body is not JSON and the handler still gets "{}", so its content plays no part in the
    // result.
    answer("not json at all");
    EXPECT_EQ(global("fb"), "{}");
    EXPECT_TRUE(mgr_->isReady());
    EXPECT_EQ(heldHandlers(), 0u);

    run("mgr:RequestGetFeedBackScriptHandler('again', function() fb2 = 1 end)");
    // A failure is logged and releases the handler without calling it.
    failOldest();
    EXPECT_TRUE(log_.contains("Feedback failed."));
    EXPECT_EQ(global("fb2"), "nil");
    EXPECT_EQ(heldHandlers(), 0u);
}

TEST_F(ScriptRequestTest, ArgumentsAreChecked) {
    // The number 5 stands where a function is required; the next two calls leave the function out
    // and pass a table as the text.
    std::string err = errorOf("mgr:RequestPost2('u', 'a', 'm', '{}', 5)");
    EXPECT_NE(err.find("error in function 'RequestPost2'."), std::string::npos) << err;
    EXPECT_NE(err.find("'function' expected"), std::string::npos) << err;
    err = errorOf("mgr:RequestPostBackground2('u', 'a', 'm', '{}')");
    EXPECT_NE(err.find("error in function 'RequestPostBackground2'."), std::string::npos) << err;
    err = errorOf("mgr:RequestGetFeedBackScriptHandler({}, function() end)");
    EXPECT_NE(err.find("error in function 'RequestGetFeedBackScriptHandler'."), std::string::npos)
        << err;
    // Bad arguments are rejected before anything is sent or any handler is registered.
    EXPECT_TRUE(open().empty());
    EXPECT_EQ(heldHandlers(), 0u);
}

TEST_F(ScriptRequestTest, ManagersFromScripts) {
    run(R"(
        shared1 = CMessageMgr:GetInst()
        shared2 = CMessageMgr:GetInst()
        own = CMessageMgr:GetNewInst(false)
        same = shared1 == shared2
        different = own ~= shared1)");
    // Two GetInst calls must give values that compare equal in Lua, while GetNewInst makes a
    // separate manager.
    EXPECT_EQ(global("tostring(same)"), "true");
    EXPECT_EQ(global("tostring(different)"), "true");
    // A manager made by a script lives as long as its request is out.
    run("CMessageMgr:GetNewInst(false):RequestPost2('http://game.test/game', 'a', 'm', '{}', "
        "function(json) own = json end)");
    // No script variable holds this manager. It has to outlast these frames for the answer to find
    // its handler.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_TRUE(kv::Director::instance().isTouchDispatchEnabled()) << "shows no loading";
    answer(R"({"code":0})");
    EXPECT_EQ(global("own"), R"({"code":0})");
}

TEST_F(ScriptRequestTest, LoginRecordFromScripts) {
    // An empty string is mapped to 'none'; a non-empty one would yield false, which table.concat
    // rejects, so the script itself would fail.
    run(R"(
        g = CGlobalData:GetInst()
        g:SetServerID(12)
        g:SetCdkeyType(3)
        g:SetGateWayUrl('http://gw.test/')
        g:SetName('Guan Yu')
        r = table.concat({g:getServerID(), g:getCdkeyType(), g:getGateWayUrl(), g:getOpenKey(),
                          g:getOpenID(), g:getWhiteFlag(), g:getNoticeContent() == '' and 'none',
                          g:getGameServerUrl() == '' and 'none'}, '|'))");
    // 12, 3 and the gateway URL were set by the script. The open id comes from the fixture, and
    // the remaining values are what the record holds after its reset.
    EXPECT_EQ(global("r"), "12|3|http://gw.test/|kvopen|open 42&uid=7|0|none|none");
    // Read from C++ to show that the script changed the shared record and not a copy.
    EXPECT_EQ(CGlobalData::GetInst()->getName(), "Guan Yu");
}

}  // namespace
