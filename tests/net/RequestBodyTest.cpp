// What goes out: the signature, the form body, sequence numbers and the one-at-a-time rule.
#include <gtest/gtest.h>

#include <string>

#include "devserver/FormData.h"
#include "engine/crypto/Md5.h"
#include "engine/net/UrlEncode.h"
#include "engine/script/ScriptObjects.h"
#include "tests/net/MessageFixture.h"

namespace {

using nettest::kAuthKey;
using nettest::kAuthTime;
using nettest::kOpenId;
using nettest::kUid;
using nettest::makeReceiver;

// Checks the exact bytes and order of what CMessageMgr submits, using the recording backend so
// that nothing is really sent. A test posts, takes the transfer from open() and either compares
// the body literally or decodes it with the development server's form reader. Answering a request
// frees the foreground slot and removes it from open(), so indexes are valid for the current list
// only.
class RequestBodyTest : public nettest::RecordedMessageTest {
protected:
    // Decodes the newest open request, so at least one has to be open.
    kvdev::Form lastForm() {
        kvdev::Form form;
        EXPECT_TRUE(kvdev::decodeForm(open().back().transfer.body, form));
        return form;
    }
    // The index counts open requests, not all that were sent. A body without a seq field makes
    // std::stoi throw, which fails the test.
    int seqOf(size_t i) {
        kvdev::Form form;
        EXPECT_TRUE(kvdev::decodeForm(open()[i].transfer.body, form));
        return std::stoi(form["seq"]);
    }
};

TEST_F(RequestBodyTest, SignatureIsSaltBarsUidHyphensStimeCutToTenHexDigits) {
    struct Case {
        std::string salt;
        int uid;
        int64_t stime;
        // Fixed results catch a change that the recomputed check below could share with the code,
        // such as a different md5Hex.
        std::string expected;
    } cases[] = {
        {"kelvora.dev.request-salt.change-me-for-deployment.v01", 42, 1700000000, "259cfefd58"},
        {std::string(53, 'S'), -7, 0, "7a22b4f1b1"},
    };
    for (const Case& c : cases) {
        // Neither the salt nor the uid is passed to generateSignature; it picks up the current
        // values on each call, so they are set first.
        kv::DeploySettings::instance().set(kv::DeploySettings::kRequestSalt, c.salt);
        CGlobalData::GetInst()->setUserID(c.uid);
        EXPECT_EQ(generateSignature(c.stime), c.expected) << c.uid;
        // For the second row the text after the salt is "|||-7---0": the minus sign of a negative
        // uid simply follows the bars.
        std::string text = c.salt + "|||" + std::to_string(c.uid) + "---" + std::to_string(c.stime);
        EXPECT_EQ(generateSignature(c.stime), kv::md5Hex(text).substr(0, 10));
    }
}

TEST_F(RequestBodyTest, BodyCarriesTheFieldsInOrderEncodedAndSigned) {
    // Player text that would add or override fields if it went in raw.
    const std::string args = R"({"name":"Liu&uid=1&sig=0","note":"50% off + more"})";
    auto receiver = makeReceiver();
    post(receiver.get(), "occupy", "mine", args);
    ASSERT_EQ(open().size(), 1u);
    const kv::HttpTransfer& t = open()[0].transfer;
    EXPECT_EQ(t.method, kv::HttpMethod::Post);
    EXPECT_EQ(t.url, "http://game.test/game");
    EXPECT_EQ(t.connectTimeout, std::chrono::seconds(10));
    EXPECT_TRUE(t.headers.empty());

    // stime is the last field, so everything after its 7-character "&stime=" is the value. It
    // depends on the clock, so it is read from the body and used to rebuild the signature.
    std::string stime = t.body.substr(t.body.rfind("&stime=") + 7);
    std::string expected = "seq=1&uid=42&openid=" + kv::urlEncode(kOpenId) +
                           "&act=occupy&auth_key=" + kAuthKey + "&auth_time=1700000000" +
                           "&mod=mine&args=" + kv::urlEncode(args) +
                           "&sig=" + generateSignature(std::stoll(stime)) + "&stime=" + stime;
    // A literal comparison also fixes the field order and the escaping, which the decoded form
    // below cannot show.
    EXPECT_EQ(t.body, expected);
    EXPECT_NEAR(std::stoll(stime), static_cast<long long>(std::time(nullptr)), 5);

    // A standard form reader gets back exactly what was given, one value per field.
    kvdev::Form form = lastForm();
    // Ten fields are seq, uid, openid, act, auth_key, auth_time, mod, args, sig and stime. An
    // unescaped ampersand in args would break the values checked below.
    EXPECT_EQ(form.size(), 10u);
    EXPECT_EQ(form["args"], args);
    EXPECT_EQ(form["uid"], std::to_string(kUid));
    EXPECT_EQ(form["openid"], kOpenId);
    EXPECT_EQ(form["auth_time"], std::to_string(kAuthTime));
}

TEST_F(RequestBodyTest, LongArgsAreSentWholeWithTheSignature) {
    std::string args = "{\"text\":\"" + std::string(3000, 'x') + "\"}";
    auto receiver = makeReceiver();
    post(receiver.get(), "say", "message", args);
    ASSERT_EQ(open().size(), 1u);
    EXPECT_GT(open()[0].transfer.body.size(), 3000u);
    kvdev::Form form = lastForm();
    EXPECT_EQ(form["args"], args);
    // sig and stime follow args in the body, so a body cut off at some length would lose them
    // first.
    EXPECT_EQ(form["sig"].size(), 10u);
    EXPECT_FALSE(form["stime"].empty());
}

TEST_F(RequestBodyTest, ForegroundCountsFromOneAndBackgroundAlwaysSendsOne) {
    auto receiver = makeReceiver();
    post(receiver.get());
    // Both background requests go out although the foreground one is still unanswered.
    postBackground(receiver.get(), "harvest", "farm");
    postBackground(receiver.get(), "get_prompt", "mine");
    ASSERT_EQ(open().size(), 3u);
    EXPECT_EQ(seqOf(0), 1);
    EXPECT_EQ(seqOf(1), 1);
    EXPECT_EQ(seqOf(2), 1);
    // Answers the oldest request, which is the foreground one, and so frees its slot for the next
    // post.
    answer(R"({"code":0})");

    post(receiver.get());
    postBackground(receiver.get(), "harvest", "farm");
    ASSERT_EQ(open().size(), 4u);
    // The list is now two old background requests, the new foreground one at index 2 and the new
    // background one at index 3.
    EXPECT_EQ(seqOf(2), 2);  // the answered one left the list
    EXPECT_EQ(seqOf(3), 1);
    // Two foreground posts give 2; the three background ones did not move the counter.
    EXPECT_EQ(mgr_->sequence(), 2);
}

TEST_F(RequestBodyTest, SecondForegroundRequestWhileOneIsOutIsDropped) {
    auto first = makeReceiver();
    auto second = makeReceiver();
    // Taken before the script call, so a handler kept for its dropped request would show up as a
    // higher count.
    size_t handlersBefore = host().handlers().size();
    post(first.get(), "get", "mine");
    post(second.get(), "leave", "mine");
    mgr_->RequestGet("http://game.test/gateway?openid=7", second.get(),
                     json_response_selector(nettest::Receiver::onAnswer));
    lua_State* L = host().state();
    kv::script::push(L, mgr_.get(), "CMessageMgr");
    lua_setglobal(L, "mgr");
    run("mgr:RequestPost2('http://game.test/game', 'a', 'b', '{}', function() end)");
    EXPECT_EQ(open().size(), 1u);
    EXPECT_FALSE(mgr_->isReady());
    EXPECT_EQ(host().handlers().size(), handlersBefore);
    // Dropped requests use up no sequence number, which is why the next accepted one is sent with
    // 2.
    EXPECT_EQ(mgr_->sequence(), 1);
    // Each loss is said once, by name; a GET's query (it may hold the identity) stays out.
    EXPECT_EQ(log_.count("CMessageMgr: busy with a foreground request, dropped act \"leave\" "
                         "mod \"mine\""),
              1u);
    EXPECT_EQ(log_.count("CMessageMgr: busy with a foreground request, dropped a GET of "
                         "http://game.test/gateway"),
              1u);
    EXPECT_FALSE(log_.contains("openid=7"));
    EXPECT_EQ(log_.count("CMessageMgr: busy with a foreground request, dropped act \"a\" mod "
                         "\"b\""),
              1u);
    // The request that was accepted must not be reported as dropped.
    EXPECT_EQ(log_.count("dropped act \"get\""), 0u);

    answer(R"({"code":0,"act":"get"})");
    EXPECT_TRUE(mgr_->isReady());
    EXPECT_EQ(first->got.size(), 1u);
    EXPECT_TRUE(second->got.empty());

    // The same request that was dropped before now goes out, since the answer made the manager
    // ready again.
    post(second.get(), "leave", "mine");
    EXPECT_EQ(open().size(), 1u);
    EXPECT_EQ(seqOf(0), 2);
}

}  // namespace
