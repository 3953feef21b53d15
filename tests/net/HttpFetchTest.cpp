// Blocking transfers: memory and file sinks, the byte cap, the stall watch, progress and
// cancellation, and the null backend.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <thread>

#include "engine/files/FileSystem.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpFetch.h"
#include "engine/net/null/NullHttpBackend.h"
#include "tests/net/NetTestSupport.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TempDir.h"

namespace {

using kv::HttpError;
using kv::HttpFetchOptions;
using kv::test::HttpTestServer;

// The first n bytes the test server sends for its generated bodies, built from the server's own
// function so that both sides agree.
std::string pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = HttpTestServer::patternByte(i);
    return s;
}

// Returns a marker text for a file that cannot be read, so that it does not compare equal to an
// empty one.
std::string readAll(const std::string& path) {
    auto bytes = kv::FileSystem::readFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
}

// Names in `dir` other than the ones given (left-over temporary files).
std::vector<std::string> othersIn(const std::string& dir, const std::set<std::string>& known) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (!known.count(name)) out.push_back(name);
    }
    return out;
}

// Each test gets its own server and its own folder, so a stray file found in the folder comes from
// that test.
class HttpFetchTest : public ::testing::Test {
protected:
    HttpTestServer server;
    kvtest::TempDir dir;
};

TEST_F(HttpFetchTest, BodyArrivesInMemoryOrWholeInItsFile) {
    HttpFetchOptions o;
    // A chunked body has no length announced up front, so its end has to be found from the stream
    // itself.
    kv::HttpResponse r = kv::httpFetch(server.url("/chunked?bytes=200000"), o);
    ASSERT_TRUE(r.succeeded) << r.errorText;
    EXPECT_EQ(r.body, pattern(200000));
    EXPECT_EQ(r.request.url, server.url("/chunked?bytes=200000"));

    // The file exists beforehand with other content; success must replace it as a whole, not
    // append to it or overwrite part of it.
    const std::string path = dir.write("body.bin", "old content");
    r = kv::httpFetchToFile(server.url("/big?bytes=300000"), path, o);
    ASSERT_TRUE(r.succeeded) << r.errorText;
    // With a file as the sink the response carries no copy of the body.
    EXPECT_TRUE(r.body.empty());
    EXPECT_EQ(readAll(path), pattern(300000));

    // A failed transfer leaves the old file as it was, and no temporary file behind.
    r = kv::httpFetchToFile(server.url("/status/500"), path, o);
    EXPECT_EQ(r.error, HttpError::Status);
    EXPECT_EQ(readAll(path), pattern(300000));
    EXPECT_EQ(othersIn(dir.path(), {"body.bin"}), std::vector<std::string>{});
}

TEST_F(HttpFetchTest, LinkAtTheFilePathIsReplacedNeverWrittenThrough) {
    const std::string outside = dir.write("outside.txt", "precious");
    const std::string path = dir.file("body.bin");
    // The target path is now a link to a file that must stay untouched. Opening the path for
    // writing would follow the link and overwrite that file, so the finished body has to take the
    // link's place instead.
    ASSERT_EQ(::symlink(outside.c_str(), path.c_str()), 0);
    kv::HttpResponse r = kv::httpFetchToFile(server.url("/hello"), path, HttpFetchOptions());
    ASSERT_TRUE(r.succeeded) << r.errorText;
    EXPECT_EQ(readAll(outside), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_EQ(readAll(path), "hello");

    // A folder that cannot hold the file is a file error, not a transfer error.
    r = kv::httpFetchToFile(server.url("/hello"), dir.file("missing/body.bin"), HttpFetchOptions());
    EXPECT_EQ(r.error, HttpError::File) << r.errorText;
}

// The cap is inclusive: 4096 bytes pass a cap of 4096 and 4097 do not. An announced body can be
// refused by its length, while a chunked one has to be counted as it arrives. A cap of 0 means no
// limit, as the last case shows with 100000 bytes.
TEST_F(HttpFetchTest, BodyPastTheCapFailsWhetherAnnouncedOrChunked) {
    struct Case {
        std::string path;
        uint64_t cap;
        bool ok;
    } cases[] = {
        {"/big?bytes=4096", 4096, true},     {"/big?bytes=4097", 4096, false},
        {"/chunked?bytes=4096", 4096, true}, {"/chunked?bytes=300000", 4096, false},
        {"/big?bytes=100000", 0, true},
    };
    for (const Case& c : cases) {
        HttpFetchOptions o;
        o.maxBytes = c.cap;
        kv::HttpResponse r = kv::httpFetch(server.url(c.path), o);
        EXPECT_EQ(r.succeeded, c.ok) << c.path << ": " << r.errorText;
        if (!c.ok) {
            EXPECT_EQ(r.error, HttpError::TooLarge) << c.path << ": " << r.errorText;
            // What was received before the failure may remain in the response, but not more than
            // the cap.
            EXPECT_LE(r.body.size(), c.cap) << c.path;
        }
        const std::string path = dir.file("capped.bin");
        // The same case again with a file as the sink: a body that is too large must leave neither
        // the file nor a temporary one.
        r = kv::httpFetchToFile(server.url(c.path), path, o);
        EXPECT_EQ(r.succeeded, c.ok) << c.path << ": " << r.errorText;
        EXPECT_EQ(std::filesystem::exists(path), c.ok) << c.path;
        // Clears the way for the next case, whose existence check would otherwise see this file;
        // removing a file that is not there is no error.
        std::filesystem::remove(path);
        EXPECT_EQ(othersIn(dir.path(), {}), std::vector<std::string>{}) << c.path;
    }
}

// The first path sends headers and then nothing, the second sends 100000 bytes first. The limit is
// on silence and not on the average speed, so an early burst must not buy extra time.
TEST_F(HttpFetchTest, NoByteForTheStallTimeOutEndsTheTransferEvenAfterABurst) {
    for (const char* path : {"/stall", "/burst?bytes=100000"}) {
        HttpFetchOptions o;
        o.stallTimeout = std::chrono::seconds(1);
        auto start = std::chrono::steady_clock::now();
        kv::HttpResponse r = kv::httpFetch(server.url(path), o);
        EXPECT_EQ(r.error, HttpError::Stalled) << path << ": " << r.errorText;
        // The status is kept although the transfer failed, since the headers had arrived before
        // the silence.
        EXPECT_EQ(r.statusCode, 200) << path;
        // Far below the ten seconds the server would hold the connection.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << path;
    }
}

TEST_F(HttpFetchTest, ProgressHearsEveryMoveUpToTheWholeBody) {
    std::vector<std::pair<uint64_t, uint64_t>> calls;
    const std::thread::id caller = std::this_thread::get_id();
    // Progress must be called on the thread that started the fetch, so a callback may touch the
    // caller's data without a lock.
    bool sameThread = true;
    HttpFetchOptions o;
    o.progress = [&](uint64_t received, uint64_t expected) {
        calls.emplace_back(received, expected);
        sameThread = sameThread && std::this_thread::get_id() == caller;
    };
    kv::HttpResponse r =
        kv::httpFetchToFile(server.url("/big?bytes=2000000"), dir.file("p.bin"), o);
    ASSERT_TRUE(r.succeeded) << r.errorText;
    ASSERT_FALSE(calls.empty());
    EXPECT_TRUE(sameThread);
    // Strictly greater: a call that reports no new bytes would fail here.
    for (size_t i = 1; i < calls.size(); ++i) EXPECT_GT(calls[i].first, calls[i - 1].first);
    EXPECT_EQ(calls.back(), std::make_pair(uint64_t(2000000), uint64_t(2000000)));
}

TEST_F(HttpFetchTest, CancelFlagEndsAWaitingTransferAtOnce) {
    std::atomic<bool> cancel{false};
    HttpFetchOptions o;
    o.cancel = &cancel;
    std::thread canceller([&] {
        // Waits until the server is holding the request, so the flag is raised in the middle of a
        // transfer and not before it began.
        while (server.waitingRequests() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        cancel = true;
    });
    auto start = std::chrono::steady_clock::now();
    kv::HttpResponse r = kv::httpFetchToFile(server.url("/stall"), dir.file("c.bin"), o);
    // Joined before the checks and before cancel goes out of scope, as the thread writes to it.
    canceller.join();
    EXPECT_EQ(r.error, HttpError::Cancelled) << r.errorText;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // Neither c.bin nor a temporary file may remain after a cancelled transfer.
    EXPECT_EQ(othersIn(dir.path(), {}), std::vector<std::string>{});
}

// With the null backend no request reaches a network, yet callers see the usual sequence: sending
// returns at once, and the failure comes with the next delivery.
TEST(NullHttpBackendTest, EveryRequestFailsAsAConnectionFailure) {
    kv::HttpClient client(std::make_unique<kv::NullHttpBackend>());
    kv::test::AnswerLog log(client);
    log.get("http://127.0.0.1:1/", "a");
    log.get("http://127.0.0.1:1/", "b");
    EXPECT_TRUE(log.seen.empty());  // never before the delivery
    log.pumpUntil(2);
    ASSERT_EQ(log.seen.size(), 2u);
    for (const auto& s : log.seen) {
        EXPECT_FALSE(s.succeeded);
        EXPECT_EQ(s.error, HttpError::Connect);
    }
}

}  // namespace
