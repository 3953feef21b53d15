/*
 * Runs a DevServer inside the test process and checks its answers over loopback HTTP. The fixture
 * starts one server for the whole suite with a handful of handlers, each fixed to one behaviour; a
 * test builds signed fields with a DevClient, alters them or queues a fault, sends them and reads
 * the JSON answer. Faults, status flags, sessions and feedback live in that shared server, so
 * faults and flags are reset before each test and feedback is counted from its size at the start.
 * The lifecycle tests make servers of their own, because they start, stop and restart them.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devserver/DevServer.h"
#include "engine/crypto/Base64.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/LogCapture.h"
#include "engine/net/UrlEncode.h"
#include "tests/devserver/DevClient.h"

namespace {

using kvdev::Compression;
using kvdev::Fault;
using kvdev::HandlerOptions;
using Fields = std::map<std::string, std::string>;

kv::JsonDocument payload() {
    kv::JsonDocument doc = kv::JsonDocument::object();
    doc.setValue("payload", kv::JsonDocument::parse(R"({"heroes":[{"id":1,"name":"\u5218\u5907"},)"
                                                    R"({"id":2,"name":"b&c"}],"n":7})"));
    return doc;
}

// Writes compact JSON with members in document order, so comparing two results is sensitive to
// member order but not to whitespace in what was received.
std::string text(const rapidjson::Value& v) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    v.Accept(writer);
    return buffer.GetString();
}

// Whether a connection to the loopback port is refused, i.e. nothing listens there any more.
bool connectionRefused(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    // errno is read in the same expression as connect, before close can overwrite it. A timeout or
    // another error therefore does not count as refused.
    bool refused = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 &&
                   errno == ECONNREFUSED;
    ::close(fd);
    return refused;
}

// One server is shared by all tests of the suite, since the handlers need registering once and
// differ by act name. The two handler options are whether a session is required and when the
// answer is compressed.
class DevServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new kvdev::DevServer();
        HandlerOptions open{false, Compression::Never};
        server_->registerHandler(
            "plain", "t", [](const kvdev::Request&) { return payload(); }, open);
        server_->registerHandler("packed", "t", [](const kvdev::Request&) { return payload(); },
                                 {false, Compression::Always});
        server_->registerHandler("big", "t",
                                 [](const kvdev::Request&) {
                                     kv::JsonDocument doc = kv::JsonDocument::object();
                                     doc.setString("blob", std::string(10000, 'q'));
                                     return doc;
                                 },
                                 {false, Compression::BySize});
        server_->registerHandler("secure", "t",
                                 [](const kvdev::Request& r) {
                                     kv::JsonDocument doc = kv::JsonDocument::object();
                                     doc.setString("openid", r.openid);
                                     return doc;
                                 },
                                 {true, Compression::Never});
        server_->registerHandler(
            "refuse", "t",
            [](const kvdev::Request&) {
                kv::JsonDocument doc = kv::JsonDocument::object();
                doc.setInt("code", 7);
                doc.setString("desc", "x");
                return doc;
            },
            open);
        // Returns a default-constructed document rather than an object, which the server answers
        // with code 5.
        server_->registerHandler(
            "broken", "t", [](const kvdev::Request&) { return kv::JsonDocument(); }, open);
        // Port 0 lets the system pick a free port, so parallel runs do not collide; client() reads
        // the real one from port().
        ASSERT_TRUE(server_->start(0));
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    // A fault that a failed test left queued would otherwise be played on the next test's request,
    // and flags would carry over too.
    void SetUp() override {
        server_->clearFaults();
        server_->protocol().setStatusFlags({});
    }

    kvtest::DevClient client() { return kvtest::DevClient(server_->port(), salt()); }
    static std::string salt() { return kvdev::defaultRequestSalt(); }

    static kvdev::DevServer* server_;
};

kvdev::DevServer* DevServerTest::server_ = nullptr;

TEST_F(DevServerTest, SignedEchoAnswersOkWithFlagsInOrderAndServerTime) {
    server_->protocol().setStatusFlags({1, 0, 1, 0, 0});
    auto c = client();
    Fields f = c.fields("ping", "test", R"({"a":[1,2],"b":"c"})");
    f["seq"] = "5";
    long long before = std::time(nullptr);
    rapidjson::Document a = c.call(f);
    long long after = std::time(nullptr);

    ASSERT_FALSE(a.HasMember("transport_error"));
    EXPECT_EQ(a["code"].GetInt(), 0);
    EXPECT_EQ(text(a["args"]), R"({"a":[1,2],"b":"c"})");
    EXPECT_EQ(a["seq"].GetInt(), 5);
    EXPECT_STREQ(a["act"].GetString(), "ping");
    EXPECT_STREQ(a["mod"].GetString(), "test");
    EXPECT_GE(a["serverTime"].GetInt64(), before);
    EXPECT_LE(a["serverTime"].GetInt64(), after);

    // A vector of pairs keeps the order in which the members were written, which a map would lose.
    // The prefixes have_ and finished_ pick the flags out of the other members.
    std::vector<std::pair<std::string, int>> flags;
    for (auto& m : a.GetObject()) {
        std::string name = m.name.GetString();
        if (name.rfind("have_", 0) == 0 || name.rfind("finished_", 0) == 0)
            flags.push_back({name, m.value.GetInt()});
    }
    EXPECT_EQ(flags, (std::vector<std::pair<std::string, int>>{{"have_gift", 1},
                                                               {"have_hung", 0},
                                                               {"finished_seven", 1},
                                                               {"finished_task", 0},
                                                               {"have_pay", 0}}));
}

TEST_F(DevServerTest, BrokenOrForgedRequestsAreRefusedWithTheirCode) {
    auto c = client();
    long long now = std::time(nullptr);
    // Each case breaks one thing in a request that is otherwise valid, so the code and text can be
    // traced to that change.
    struct Case {
        const char* name;
        std::function<void(Fields&)> change;
        int code;
        const char* desc;
    } cases[] = {
        {"bad signature", [](Fields& f) { f["sig"] = "0123456789"; }, 4, "bad signature"},
        {"other salt",
         [&](Fields& f) {
             f["sig"] = kvdev::requestSignature("other", 42, std::stoll(f["stime"]));
         },
         4, "bad signature"},
        {"uid not signed", [](Fields& f) { f["uid"] = "43"; }, 4, "bad signature"},
        {"stale stime",
         [&](Fields& f) {
             // The old time is signed afresh. With the former signature the request would be wrong
             // in two ways, and the case would not single out the age check.
             f["stime"] = std::to_string(now - 3600);
             f["sig"] = kvdev::requestSignature(salt(), 42, now - 3600);
         },
         4, "stale request time"},
        {"missing stime", [](Fields& f) { f.erase("stime"); }, 1, "missing field stime"},
        {"uid not a number", [](Fields& f) { f["uid"] = "4x2"; }, 1, "bad number in field uid"},
        {"args not JSON", [](Fields& f) { f["args"] = "{a:1}"; }, 1, "args is not a JSON object"},
        {"args an array", [](Fields& f) { f["args"] = "[1]"; }, 1, "args is not a JSON object"},
        {"unknown action", [](Fields& f) { f["act"] = "nosuch"; }, 3, "unknown action nosuch/test"},
    };
    for (auto& tc : cases) {
        Fields f = c.fields("ping", "test");
        tc.change(f);
        // A new capture for each case, because several cases share a code and an earlier line
        // would satisfy the check.
        kv::LogCapture log;
        rapidjson::Document a = c.call(f);
        ASSERT_TRUE(a.HasMember("code")) << tc.name;
        EXPECT_EQ(a["code"].GetInt(), tc.code) << tc.name;
        EXPECT_STREQ(a["desc"].GetString(), tc.desc) << tc.name;
        EXPECT_TRUE(log.contains("code=" + std::to_string(tc.code))) << tc.name;
        EXPECT_TRUE(a.HasMember("serverTime")) << tc.name;
    }
    // A body that says a field twice is ambiguous.
    rapidjson::Document dup =
        c.call(kvtest::DevClient::encode(c.fields("ping", "test")) + "&uid=1");
    EXPECT_EQ(dup["code"].GetInt(), 1);
    EXPECT_STREQ(dup["desc"].GetString(), "duplicate field uid");
}

TEST_F(DevServerTest, EscapedValuesArriveIntact) {
    auto c = client();
    // Holds the characters with a meaning in a form body. The literal %41 must come back as %41:
    // it travels as %2541 and is decoded once, whereas a second decoding would turn it into A.
    const std::string args = "{\"t\":\"a&b=c+d e%41 \xe4\xbd\xa0\xe5\xa5\xbd\"}";
    rapidjson::Document a = c.call(c.fields("ping", "test", args));
    ASSERT_TRUE(a.HasMember("args"));
    EXPECT_EQ(text(a["args"]), args);

    // Clients that send raw JSON still work as long as it holds no '&', '+' or '%'.
    Fields f = c.fields("ping", "test");
    std::string body = kvtest::DevClient::encode(f);
    // The 11 characters replaced are args=%7B%7D, the encoded empty object: five for the name and
    // equals sign, three for each brace.
    body.replace(body.find("args=%7B%7D"), 11, R"(args={"n":1,"s":"x y"})");
    rapidjson::Document raw = c.call(body);
    EXPECT_EQ(text(raw["args"]), R"({"n":1,"s":"x y"})");
}

TEST_F(DevServerTest, CompressedAnswersInflateToThePlainAnswer) {
    auto c = client();
    bool compressed = false;
    rapidjson::Document plain = c.call(c.fields("plain", "t"), &compressed);
    EXPECT_FALSE(compressed);
    rapidjson::Document packed = c.call(c.fields("packed", "t"), &compressed);
    EXPECT_TRUE(compressed);
    ASSERT_TRUE(packed.HasMember("payload"));
    EXPECT_EQ(text(packed["payload"]), text(plain["payload"]));
    EXPECT_EQ(packed["code"].GetInt(), 0);
    EXPECT_STREQ(packed["act"].GetString(), "packed");

    rapidjson::Document big = c.call(c.fields("big", "t"), &compressed);
    EXPECT_TRUE(compressed);
    EXPECT_EQ(big["blob"].GetStringLength(), 10000u);
    c.call(c.fields("ping", "test"), &compressed);
    EXPECT_FALSE(compressed);  // small answers go plain
}

TEST_F(DevServerTest, SessionRequestsMustRepeatTheIssuedIdentity) {
    kv::LogCapture log;
    // The openid holds form separators and a two-byte UTF-8 character, so the identity check only
    // passes if escaping and decoding restore it exactly.
    const std::string openid = "x&y=z+\xc3\xbc";
    kvdev::Session s = server_->protocol().openSession(77, openid);
    auto c = client();
    // Builds the full valid identity for each request and then applies one change, so a refusal
    // comes from that change alone. An empty change gives the accepted request.
    auto request = [&](std::function<void(Fields&)> change) {
        Fields f = c.fields("secure", "t", "{}", 77);
        f["openid"] = s.openid;
        f["auth_key"] = s.authKey;
        f["auth_time"] = std::to_string(s.authTime);
        change(f);
        return c.call(f);
    };
    rapidjson::Document ok = request([](Fields&) {});
    EXPECT_EQ(ok["code"].GetInt(), 0);
    EXPECT_EQ(ok["openid"].GetString(), openid);
    // Flips the lowest bit of the first character: the key keeps its length and differs in one
    // place.
    EXPECT_EQ(request([](Fields& f) { f["auth_key"][0] ^= 1; })["code"].GetInt(), 4);
    EXPECT_EQ(request([](Fields& f) { f["openid"] = "someone"; })["code"].GetInt(), 4);
    EXPECT_EQ(request([](Fields& f) { f["auth_time"] = "1"; })["code"].GetInt(), 4);
    server_->protocol().closeSession(77);
    EXPECT_EQ(request([](Fields&) {})["code"].GetInt(), 4);

    // Secrets never reach the log.
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find(s.authKey), std::string::npos) << line;
        EXPECT_EQ(line.find(salt()), std::string::npos) << line;
    }
    // The client sees code 4 for both kinds of refusal; the log is where they can be told apart.
    EXPECT_TRUE(log.contains("session refused for uid 77: identity mismatch"));
    EXPECT_TRUE(log.contains("session refused for uid 77: no session"));
}

TEST_F(DevServerTest, HandlerCodesReachTheClientWithFlags) {
    auto c = client();
    rapidjson::Document refused = c.call(c.fields("refuse", "t"));
    EXPECT_EQ(refused["code"].GetInt(), 7);
    EXPECT_STREQ(refused["desc"].GetString(), "x");
    EXPECT_TRUE(refused.HasMember("have_gift"));
    EXPECT_EQ(c.call(c.fields("broken", "t"))["code"].GetInt(), 5);
}

TEST_F(DevServerTest, FaultsPlayOnceOnTheMatchingRequest) {
    auto c = client();
    // Each fault is queued and used up by the next request, so the loop never has more than one
    // waiting. The missing payload shows that the fault's answer replaces the handler's.
    for (int code : {2, 4, 7}) {
        Fault f;
        f.code = code;
        f.desc = "injected";
        server_->pushFault(f);
        rapidjson::Document a = c.call(c.fields("plain", "t"));
        EXPECT_EQ(a["code"].GetInt(), code);
        EXPECT_STREQ(a["desc"].GetString(), "injected");
        EXPECT_FALSE(a.HasMember("payload"));
    }
    EXPECT_EQ(c.call(c.fields("plain", "t"))["code"].GetInt(), 0);  // spent

    // Filtered by act/mod: other requests pass untouched.
    Fault only;
    // Only act is set besides the code. The ping request passes and leaves the fault queued, and
    // the following plain request takes it.
    only.act = "plain";
    only.code = 7;
    server_->pushFault(only);
    EXPECT_EQ(c.call(c.fields("ping", "test"))["code"].GetInt(), 0);
    EXPECT_EQ(c.call(c.fields("plain", "t"))["code"].GetInt(), 7);

    Fault bad;
    bad.badResp = true;
    server_->pushFault(bad);
    // post() is used instead of call() to see the body before it is unpacked: the outer JSON must
    // parse and hold resp, while the content of resp must fail to inflate.
    auto res = c.post(kvtest::DevClient::encode(c.fields("plain", "t")));
    ASSERT_TRUE(res);
    rapidjson::Document outer;
    outer.Parse(res->body.c_str());
    ASSERT_TRUE(outer.HasMember("resp"));
    EXPECT_FALSE(kvtest::DevClient::inflateResp(outer["resp"].GetString()));

    Fault status;
    status.httpStatus = 500;
    server_->pushFault(status);
    res = c.post(kvtest::DevClient::encode(c.fields("plain", "t")));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 500);

    Fault cut;
    cut.closeMidAnswer = true;
    server_->pushFault(cut);
    res = c.post(kvtest::DevClient::encode(c.fields("plain", "t")));
    EXPECT_FALSE(res);

    Fault slow;
    slow.delayMs = 400;
    server_->pushFault(slow);
    // 100000 microseconds are 100 ms, well below the 400 ms delay, so the client gives up while
    // reading.
    c.http().set_read_timeout(0, 100000);
    res = c.post(kvtest::DevClient::encode(c.fields("plain", "t")));
    EXPECT_FALSE(res);
    EXPECT_EQ(res.error(), httplib::Error::Read);

    // New clients are used because c keeps its short read timeout. The success shows that the
    // server still serves after all the faults.
    EXPECT_EQ(client().call(client().fields("plain", "t"))["code"].GetInt(), 0);
}

TEST_F(DevServerTest, FeedbackIsDecodedWhetherEscapedOrRaw) {
    auto c = client();
    // The bytes e5 9f 8e start on a multiple of three and encode to 5Z+O; the space with fb ff
    // gives IPv/. The plus matters because form decoding would read it as a space.
    const std::string content = "crash at \xe5\x9f\x8e \xfb\xff\xbf";  // base64 holds '+' and '/'
    const std::string b64 = kv::base64Encode(content);
    ASSERT_NE(b64.find('+'), std::string::npos);
    size_t before = server_->feedback().size();

    // As sent unescaped, quotes and all; then escaped.
    auto raw = c.http().Get(("/feedback?sid=3&openid=o1&content=\"" + b64 + "\"").c_str());
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->body, "{\"code\":0}");
    auto escaped = c.http().Get(
        ("/feedback?sid=4&openid=o%262&content=" + kv::urlEncode("\"" + b64 + "\"")).c_str());
    ASSERT_TRUE(escaped);
    auto bad = c.http().Get("/feedback?sid=5&openid=o&content=%22not*base64%22");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->body, "{\"code\":1,\"desc\":\"bad feedback\"}");

    std::vector<kvdev::FeedbackEntry> got = server_->feedback();
    ASSERT_EQ(got.size(), before + 2);
    EXPECT_EQ(got[before].sid, 3);
    EXPECT_EQ(got[before].openid, "o1");
    EXPECT_EQ(got[before].content, content);
    EXPECT_EQ(got[before + 1].openid, "o&2");
    EXPECT_EQ(got[before + 1].content, content);

    Fault down;
    // Aimed at feedback, so the ping sent first must neither be hit by the fault nor use it up.
    down.on = Fault::On::Feedback;
    down.httpStatus = 500;
    server_->pushFault(down);
    EXPECT_EQ(c.call(c.fields("ping", "test"))["code"].GetInt(), 0);  // game requests unaffected
    auto failed = c.http().Get(("/feedback?sid=3&openid=o1&content=\"" + b64 + "\"").c_str());
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 500);
}

TEST(DevServerLifecycleTest, StopsWithADelayedAnswerInFlightAndRefusesRemoteHosts) {
    kv::LogCapture log;
    kvdev::DevServer server;
    ASSERT_TRUE(server.start(0));
    // Kept now, because port() returns 0 once the server has stopped.
    int port = server.port();
    Fault slow;
    slow.delayMs = 60000;
    server.pushFault(slow);
    std::thread caller([port] {
        kvtest::DevClient c(port, kvdev::defaultRequestSalt());
        // Longer than the 60-second delay, so a client giving up cannot be what ends the exchange.
        c.http().set_read_timeout(120);
        c.post(kvtest::DevClient::encode(c.fields("ping", "test")));
    });
    while (!log.contains("fault played")) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Called only after the log shows the fault played, so the request is already in the server
    // and waiting out its delay.
    server.stop();
    caller.join();
    httplib::Client after("127.0.0.1", port);
    after.set_connection_timeout(1);
    EXPECT_FALSE(after.Get("/feedback"));

    // Restartable, and a second server cannot take a port in use.
    ASSERT_TRUE(server.start(0));
    kvdev::DevServer other;
    EXPECT_FALSE(other.start(server.port()));

    kvdev::Config remote;
    remote.host = "0.0.0.0";
    kvdev::DevServer open(remote);
    EXPECT_FALSE(open.start(0));
    EXPECT_TRUE(log.contains("refusing to listen on 0.0.0.0"));
}

TEST(DevServerLifecycleTest, RunsInTheForegroundUntilStopped) {
    kvdev::DevServer server;
    bool ran = false;
    // run() blocks until stop(), so it needs a thread of its own. ran is read after join(), which
    // makes the write visible without a lock; a nonzero port tells that the server can be reached.
    std::thread host([&] { ran = server.run(0); });
    while (server.port() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    kvtest::DevClient c(server.port(), kvdev::defaultRequestSalt());
    EXPECT_EQ(c.call(c.fields("ping", "test"))["code"].GetInt(), 0);
    server.stop();
    host.join();
    EXPECT_TRUE(ran);
}

TEST(DevServerLifecycleTest, StopRightAfterStartClosesThePortEveryTime) {
    kvdev::DevServer server;
    // Repeats on one server object, since a stop that comes too early for the listening side might
    // fail only in some rounds. The raw connect checks that the socket itself is closed.
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(server.start(0));
        int port = server.port();
        server.stop();
        ASSERT_TRUE(connectionRefused(port)) << "round " << i << ", port " << port;
        EXPECT_EQ(server.port(), 0);
    }
    // The same in the foreground: stop() as soon as the port shows, before the loop may run.
    for (int i = 0; i < 20; ++i) {
        bool ran = false;
        std::thread host([&] { ran = server.run(0); });
        while (server.port() == 0) std::this_thread::yield();
        int port = server.port();
        // port() can turn nonzero before the serving loop runs, so this stop must not be lost;
        // otherwise join() would hang.
        server.stop();
        host.join();
        EXPECT_TRUE(ran);
        ASSERT_TRUE(connectionRefused(port)) << "foreground round " << i << ", port " << port;
    }
    // A stop() with nothing running does not spoil the next start.
    server.stop();
    ASSERT_TRUE(server.start(0));
    kvtest::DevClient c(server.port(), kvdev::defaultRequestSalt());
    EXPECT_EQ(c.call(c.fields("ping", "test"))["code"].GetInt(), 0);
}

TEST(DevServerLifecycleTest, WorldFolderSetsTheStatusFlags) {
    kvdev::Config config;
    config.worldDir = KV_FIXTURES "/world";
    kvdev::DevServer server(config);
    // The flags are there without start(), so the world folder is read during construction.
    kvdev::StatusFlags flags = server.protocol().statusFlags();
    EXPECT_EQ(flags.haveGift, 1);
    EXPECT_EQ(flags.finishedTask, 1);
    EXPECT_EQ(flags.haveHung, 0);

    kvdev::Config shipped;
    shipped.worldDir = KV_SOURCE_DIR "/devserver/world";
    kv::LogCapture log;
    kvdev::DevServer sample(shipped);
    EXPECT_TRUE(log.contains("devserver: world \"development\""));
}

}  // namespace
