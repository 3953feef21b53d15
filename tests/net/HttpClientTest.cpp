/*
 * Runs the client against a local HTTP server and checks what callers may rely on: content,
 * errors, order of arrival, target lifetime and shutdown. Requests are sent through the log, and
 * pumpUntil brings the answers in on the test's own thread, where they are recorded in seen.
 * Answers come in order of completion, so tests with several requests tell them apart by tag or
 * compare them as a set. A request counts as pending until its answer is delivered or the client
 * shuts down.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/base/AutoreleasePool.h"
#include "engine/net/HttpClient.h"
#include "engine/net/UrlEncode.h"
#include "tests/net/NetTestSupport.h"
#include "tests/support/HttpTestServer.h"

namespace {

using kv::HttpError;
using kv::HttpMethod;
using kv::HttpRequest;

// A reference-counted object that adds one to the caller's counter when it is destroyed. The
// counter must outlive each object that points to it.
struct Tracked : kv::Ref {
    explicit Tracked(int* deaths) : deaths_(deaths) {}
    ~Tracked() override { ++*deaths_; }
    int* deaths_;
};

class HttpClientTest : public ::testing::Test {
protected:
    kv::test::HttpTestServer server;
    kv::HttpClient client;
    // Declared last because it holds a reference to client; members are destroyed in reverse
    // order, so the log goes first, then the client, then the server.
    kv::test::AnswerLog log{client};
};

TEST_F(HttpClientTest, GetDeliversBodyAndStatusOnTheMainThread) {
    log.get(server.url("/hello"), "greeting");
    log.get(server.url("/status/404"), "missing");
    log.get(server.url("/status/500"), "broken");
    log.pumpUntil(3);
    ASSERT_EQ(log.seen.size(), 3u);
    for (const auto& s : log.seen) {
        EXPECT_TRUE(s.onMainThread) << s.tag;
        if (s.tag == "greeting") {
            EXPECT_TRUE(s.succeeded);
            EXPECT_EQ(s.status, 200);
            EXPECT_EQ(s.body, "hello");
            EXPECT_EQ(s.error, HttpError::None);
            EXPECT_EQ(s.errorText, "");
        } else {
            long code = s.tag == "missing" ? 404 : 500;
            EXPECT_FALSE(s.succeeded) << s.tag;
            EXPECT_EQ(s.status, code);
            EXPECT_EQ(s.error, HttpError::Status);
            EXPECT_EQ(s.body, "status " + std::to_string(code));  // error pages stay readable
        }
    }
    EXPECT_EQ(client.pendingCount(), 0u);
}

// The server parses fields only from an application/x-www-form-urlencoded body, so this also
// pins the default Content-Type of a POST.
TEST_F(HttpClientTest, FormPostArrivesAsEncodedFields) {
    HttpRequest request;
    request.url = server.url("/form");
    request.method = HttpMethod::Post;
    // The name value holds an & and an =, which unencoded would end the field and start a second
    // one called uid. The text value adds multi-byte characters, a space, a plus and a percent
    // sign, each of which must come back unchanged.
    request.body = kv::buildFormBody({{"name", "a&uid=7"}, {"text", "\xE5\x90\x95 +%"}});
    log.send(request);
    request.url = server.url("/echo");
    log.send(request);
    log.pumpUntil(2);
    ASSERT_EQ(log.seen.size(), 2u);
    // The two requests may finish in either order, so the bodies are compared as a set: the
    // decoded fields from /form and the raw encoded body from /echo.
    std::set<std::string> bodies{log.seen[0].body, log.seen[1].body};
    EXPECT_TRUE(bodies.count("name=a&uid=7\ntext=\xE5\x90\x95 +%\n"));
    EXPECT_TRUE(bodies.count(request.body));
}

TEST_F(HttpClientTest, MegabyteBodiesBothWays) {
    // 6291469 bytes: the 13 extra keep the size off any round buffer boundary, so a short last
    // piece has to be handled too.
    const size_t size = 6 * 1024 * 1024 + 13;
    std::string upload(size, '\0');
    // Gives 0, 16, 32, 49 and so on, with zero bytes among them, so a body cut at a zero byte or
    // with its blocks swapped would not compare equal.
    for (size_t i = 0; i < size; ++i) upload[i] = static_cast<char>((i * 131) >> 3);
    HttpRequest post;
    post.url = server.url("/echo");
    post.method = HttpMethod::Post;
    post.headers = {"Content-Type: application/octet-stream"};
    post.body = upload;
    post.tag = "up";
    log.send(post);
    log.get(server.url("/big?bytes=" + std::to_string(size)), "down");
    log.pumpUntil(2);
    ASSERT_EQ(log.seen.size(), 2u);
    for (const auto& s : log.seen) {
        ASSERT_TRUE(s.succeeded) << s.tag << ": " << s.errorText;
        ASSERT_EQ(s.body.size(), size) << s.tag;
        if (s.tag == "up") {
            // Compared as a plain bool so that a failure does not print two bodies of six
            // megabytes.
            EXPECT_TRUE(s.body == upload);
        } else {
            size_t bad = 0;
            for (size_t i = 0; i < size; ++i) bad += s.body[i] != server.patternByte(i);
            EXPECT_EQ(bad, 0u);
        }
    }
}

TEST_F(HttpClientTest, HundredConcurrentRequestsAreEachDeliveredOnce) {
    const int n = 100;
    for (int i = 0; i < n; ++i) {
        // The delays cycle through 0, 10, 20 and 30 ms, so completions overlap and do not follow
        // the sending order.
        log.get(server.url("/delay?ms=" + std::to_string(i % 4 * 10)), std::to_string(i));
    }
    // Still the full 100, even if some transfers have already finished, because nothing has been
    // delivered yet.
    EXPECT_EQ(client.pendingCount(), static_cast<size_t>(n));
    log.pumpUntil(n);
    ASSERT_EQ(log.seen.size(), static_cast<size_t>(n));
    // The count of answers alone would miss one delivered twice while another was lost; 100
    // distinct tags among 100 answers rule that out.
    std::set<std::string> tags;
    for (const auto& s : log.seen) {
        EXPECT_TRUE(s.succeeded) << s.errorText;
        EXPECT_TRUE(s.onMainThread);
        tags.insert(s.tag);
    }
    EXPECT_EQ(tags.size(), static_cast<size_t>(n));
    EXPECT_EQ(client.pendingCount(), 0u);
    EXPECT_EQ(client.deliverAnswers(), 0u);
}

// The delays lie 300 ms apart to leave room for scheduling jitter on a busy machine.
TEST_F(HttpClientTest, AnswersArriveInCompletionOrderNotSendingOrder) {
    log.get(server.url("/delay?ms=600"), "slow");
    log.get(server.url("/delay?ms=0"), "fast");
    log.get(server.url("/delay?ms=300"), "middle");
    log.pumpUntil(3);
    ASSERT_EQ(log.seen.size(), 3u);
    EXPECT_EQ(log.seen[0].tag, "fast");
    EXPECT_EQ(log.seen[1].tag, "middle");
    EXPECT_EQ(log.seen[2].tag, "slow");
}

TEST_F(HttpClientTest, TargetLivesUntilItsCallbackHasReturned) {
    int deaths = 0;
    HttpRequest request;
    request.url = server.url("/hello");
    request.target = kv::makeAutoreleased<Tracked>(&deaths);
    int deathsInCallback = -1;
    request.callback = [&](const kv::HttpResponse& r) {
        // Copies the count while the callback runs; the checks after the loop then tell a release
        // during the call (1 here) from one after it (0 here, 1 later).
        deathsInCallback = deaths;
        EXPECT_NE(r.request.target.get(), nullptr);
    };
    client.send(std::move(request));
    kv::AutoreleasePool::instance().drain();  // the creator's reference is gone
    EXPECT_EQ(deaths, 0);
    // The start value of -1 marks that the callback has not run; the loop gives up after about
    // five seconds.
    for (int i = 0; i < 250 && deathsInCallback < 0; ++i) {
        client.waitForAnswers(std::chrono::milliseconds(20));
        client.deliverAnswers();
    }
    EXPECT_EQ(deathsInCallback, 0);
    EXPECT_EQ(deaths, 1);
}

TEST_F(HttpClientTest, ShutdownCancelsInFlightRequestsAndReleasesTargets) {
    int deaths = 0;
    // This one finishes quickly and is left undelivered on purpose: it is the queued answer that
    // shutdown has to discard.
    log.get(server.url("/hello"));
    for (int i = 0; i < 20; ++i) {
        HttpRequest request;
        // Even numbers stall after the headers and odd ones wait two seconds before answering, so
        // shutdown meets transfers in both states.
        request.url = server.url(i % 2 ? "/delay?ms=2000" : "/stall");
        request.target = kv::makeAutoreleased<Tracked>(&deaths);
        log.send(std::move(request));
    }
    kv::AutoreleasePool::instance().drain();
    // Shut down with one answer queued, some transfers on the wire and the rest waiting for a
    // connection (the client opens 8 per host).
    client.waitForAnswers(std::chrono::seconds(2));
    for (int i = 0; i < 250 && server.waitingRequests() < 8; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Eight of the twenty are on the wire and the other twelve still wait for a connection, so
    // both groups are covered below.
    EXPECT_EQ(server.waitingRequests(), 8);
    client.shutdown();
    // Checked straight after shutdown with no pumping in between: the targets are released by the
    // time it returns, and no callback is run for them.
    EXPECT_EQ(deaths, 20);
    EXPECT_EQ(client.pendingCount(), 0u);
    EXPECT_EQ(client.deliverAnswers(), 0u);
    EXPECT_TRUE(log.seen.empty());

    // The client starts again on the next request.
    log.get(server.url("/hello"), "again");
    log.pumpUntil(1);
    ASSERT_EQ(log.seen.size(), 1u);
    EXPECT_EQ(log.seen[0].tag, "again");
    EXPECT_TRUE(log.seen[0].succeeded);
}

// A bad request still answers through the callback like any other, with the error Invalid and
// status 0. A line break in the URL or in a header is refused because it would start a new header
// line, and schemes such as file and gopher are refused as well.
TEST_F(HttpClientTest, MalformedRequestsFailWithoutTouchingTheNetwork) {
    struct Case {
        std::string url;
        std::vector<std::string> headers;
    } cases[] = {
        {"", {}},
        {server.url("/hello\r\nX-Evil: 1"), {}},
        {server.url("/hello"), {"X-Name: a\r\nX-Evil: 1"}},
        {"file:///etc/hostname", {}},
        {"gopher://127.0.0.1/", {}},
    };
    for (const Case& c : cases) {
        HttpRequest request;
        request.url = c.url;
        request.headers = c.headers;
        request.tag = c.url;
        log.send(request);
    }
    log.pumpUntil(std::size(cases));
    ASSERT_EQ(log.seen.size(), std::size(cases));
    for (const auto& s : log.seen) {
        EXPECT_FALSE(s.succeeded) << s.tag;
        EXPECT_EQ(s.error, HttpError::Invalid) << s.tag << ": " << s.errorText;
        EXPECT_EQ(s.status, 0) << s.tag;
    }
}

}  // namespace
