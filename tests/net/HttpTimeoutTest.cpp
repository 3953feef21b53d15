/*
 * Provokes the ways a request can go without an answer and checks that each is reported with its
 * own error code. Refused, unaccepted and stalled connections are made on the loopback interface
 * with an unused port, a listener whose queue is full and a server that stops after its headers.
 * The first test sends them side by side through the client; the second makes blocking calls,
 * which return their failure in the response.
 */
#include <gtest/gtest.h>

#include "engine/net/HttpBlocking.h"
#include "engine/net/HttpClient.h"
#include "tests/net/LoopbackSockets.h"
#include "tests/net/NetTestSupport.h"
#include "tests/support/HttpTestServer.h"

namespace {

using kv::HttpError;
using kv::HttpRequest;

std::string loopbackUrl(int port) {
    return "http://127.0.0.1:" + std::to_string(port) + "/";
}

TEST(HttpTimeoutTest, EveryWayOfNotGettingAnAnswerEndsWithItsOwnError) {
    // The server and the listener are created before the client and so outlive it, which keeps
    // both ends in place until the client has given up its transfers.
    kv::test::HttpTestServer server;
    kv::test::FullBacklogListener blackhole;
    kv::HttpClient client;
    kv::test::AnswerLog log(client);

    HttpRequest refused;
    refused.url = loopbackUrl(kv::test::unusedLoopbackPort());
    refused.tag = "refused";
    log.send(refused);

    HttpRequest neverAccepted;
    neverAccepted.url = loopbackUrl(blackhole.port());
    // A short limit of its own for connecting; the full queue never completes the handshake, so
    // this is the limit that fires.
    neverAccepted.connectTimeout = std::chrono::milliseconds(300);
    neverAccepted.tag = "connect";
    log.send(neverAccepted);

    HttpRequest stalled;
    stalled.url = server.url("/stall");
    // The connection succeeds here, so the connect limit plays no part and the silence after the
    // headers is what ends it.
    stalled.stallTimeout = std::chrono::seconds(1);
    stalled.tag = "stall";
    log.send(stalled);

    log.pumpUntil(3);
    ASSERT_EQ(log.seen.size(), 3u);
    for (const auto& s : log.seen) {
        EXPECT_FALSE(s.succeeded) << s.tag;
        EXPECT_FALSE(s.errorText.empty()) << s.tag;
        EXPECT_TRUE(s.onMainThread) << s.tag;
        if (s.tag == "refused") {
            EXPECT_EQ(s.error, HttpError::Connect) << s.errorText;
        } else if (s.tag == "connect") {
            EXPECT_EQ(s.error, HttpError::ConnectTimeout) << s.errorText;
        } else {
            EXPECT_EQ(s.error, HttpError::Stalled) << s.errorText;
            EXPECT_EQ(s.status, 200);  // the headers did arrive
        }
    }
}

TEST(HttpTimeoutTest, BlockingGetReturnsBodyOrItsFailure) {
    kv::test::HttpTestServer server;
    kv::test::FullBacklogListener blackhole;

    kv::HttpResponse ok = kv::httpGetBlocking(server.url("/hello"), 1);
    EXPECT_TRUE(ok.succeeded) << ok.errorText;
    EXPECT_EQ(ok.statusCode, 200);
    EXPECT_EQ(ok.body, "hello");
    EXPECT_EQ(ok.request.url, server.url("/hello"));

    // The blocking call reports /stall as Timeout, where the client above reported Stalled: here
    // the limit covers the whole call and not a gap between bytes. Status 200 stands beside that
    // error because the headers had arrived; the cases without a response have 0.
    struct Case {
        std::string url;
        HttpError error;
        long status;
    } cases[] = {
        {server.url("/status/404"), HttpError::Status, 404},
        {loopbackUrl(kv::test::unusedLoopbackPort()), HttpError::Connect, 0},
        {loopbackUrl(blackhole.port()), HttpError::ConnectTimeout, 0},
        {server.url("/stall"), HttpError::Timeout, 200},
        {"ftp://127.0.0.1/", HttpError::Invalid, 0},
    };
    for (const Case& c : cases) {
        kv::HttpResponse r = kv::httpGetBlocking(c.url, 1);
        EXPECT_FALSE(r.succeeded) << c.url;
        EXPECT_EQ(r.error, c.error) << c.url << ": " << r.errorText;
        EXPECT_EQ(r.statusCode, c.status) << c.url;
    }
}

}  // namespace
