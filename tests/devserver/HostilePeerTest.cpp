// The development server against peers that do not play by the rules: extreme request times,
// bodies past the cap in every encoding, crowds of slow clients, endless unknown paths.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "devserver/DevServer.h"
#include "engine/crypto/Base64.h"
#include "tests/devserver/DevClient.h"

namespace {

using Fields = std::map<std::string, std::string>;

// Returns a connected blocking socket that the caller must close, or -1 when nothing accepts on
// the port. The address fields are in network byte order, hence htonl and htons.
int connectLoopback(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    timeval tv{10, 0};  // a broken server shows up as a failed read, not a stuck suite
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return fd;
}

// send may take only part of the bytes, so each round goes on from `done`. MSG_NOSIGNAL makes a
// write to a closed connection return an error; a SIGPIPE would end the whole test process.
bool sendAll(int fd, const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Sends `head` and `body` on a new connection and returns the answer's status (0: none).
// The server may answer and close before the whole body is sent.
int rawStatus(int port, const std::string& head, const std::string& body) {
    int fd = connectLoopback(port);
    if (fd < 0) return 0;
    // Both results are ignored on purpose: even when a send fails the answer may be waiting, so
    // the read below decides.
    sendAll(fd, head);
    sendAll(fd, body);
    std::string answer;
    char buf[4096];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) {
        answer.append(buf, static_cast<size_t>(n));
        // The first CRLF ends the status line. Reading on would wait for the server to close a
        // connection it may keep alive.
        if (answer.find("\r\n") != std::string::npos) break;
    }
    ::close(fd);
    // rfind at position 0 is a prefix test. The digits start after the nine characters of
    // "HTTP/1.1 ", and atoi stops at the space behind them.
    if (answer.rfind("HTTP/1.1 ", 0) != 0) return 0;
    return std::atoi(answer.c_str() + 9);
}

// Writes each chunk as its length in hex, CRLF, the data and CRLF, then a zero chunk as the end.
// 120 bytes in chunks of 50 get the sizes 32, 32 and 14. `chunk` must be above 0 or the loop never
// advances.
std::string chunked(const std::string& body, size_t chunk) {
    std::string out;
    char size[32];
    for (size_t at = 0; at < body.size(); at += chunk) {
        size_t n = std::min(chunk, body.size() - at);
        std::snprintf(size, sizeof size, "%zx\r\n", n);
        out += size;
        out.append(body, at, n);
        out += "\r\n";
    }
    return out + "0\r\n\r\n";
}

std::string gzip(const std::string& data) {
    z_stream z{};
    // 15 is the largest window; the added 16 asks zlib for a gzip header and trailer in place of
    // its own format.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    // deflateBound is an upper limit for the packed size, so a single deflate call with Z_FINISH
    // can take all the input; the string is then cut to what was written.
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

class HostilePeerTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running. The tests ask server_.port() for the
    // real port.
    void SetUp() override { ASSERT_TRUE(server_.start(0)); }

    kvtest::DevClient client() { return kvtest::DevClient(server_.port(), salt()); }
    static std::string salt() { return kvdev::defaultRequestSalt(); }
    // A signed ping whose form body is `size` bytes or a little more.
    std::string pingBody(size_t size) {
        // The letter p needs no escape in JSON or in a form, so the padding keeps its length and
        // only the other fields add to it.
        std::string args = "{\"pad\":\"" + std::string(size, 'p') + "\"}";
        return kvtest::DevClient::encode(client().fields("ping", "test", args));
    }
    // `extra` must be whole header lines, each with its CRLF, because the CRLF added here ends the
    // head.
    std::string postHead(const std::string& extra) {
        return "POST /game HTTP/1.1\r\nHost: 127.0.0.1\r\n"
               "Content-Type: application/x-www-form-urlencoded\r\n" +
               extra + "\r\n";
    }

    kvdev::DevServer server_;
};

TEST_F(HostilePeerTest, ExtremeRequestTimeIsStaleNotAnOverflow) {
    auto c = client();
    // The current time minus INT64_MIN does not fit in int64_t, and signed overflow is undefined
    // behaviour. The other end of the range is tried as well.
    for (int64_t stime : {INT64_MIN, INT64_MIN + 1, INT64_MAX}) {
        Fields f = c.fields("ping", "test");
        f["stime"] = std::to_string(stime);
        // The signature covers the time, so it is made again for the new one; otherwise a refusal
        // could be about the signature and not the time.
        f["sig"] = kvdev::requestSignature(salt(), 42, stime);
        rapidjson::Document a = c.call(f);
        ASSERT_TRUE(a.HasMember("code")) << stime;
        EXPECT_EQ(a["code"].GetInt(), 4) << stime;
        EXPECT_STREQ(a["desc"].GetString(), "stale request time") << stime;
    }
}

TEST_F(HostilePeerTest, FormBodiesUpToTheCapAreAccepted) {
    auto c = client();
    for (size_t size : {size_t(9000), size_t(200000), size_t(1000000)}) {
        std::string body = pingBody(size);
        // The cap is 1048576 bytes. With 1000000 bytes of padding, 48576 are left for the other
        // fields, and this line proves they suffice.
        ASSERT_LE(body.size(), size_t(1) << 20);
        rapidjson::Document a = c.call(body);
        ASSERT_TRUE(a.HasMember("args")) << size;
        EXPECT_EQ(std::string(a["args"]["pad"].GetString()).size(), size);
    }
    // Here the padding alone is 1048586 bytes, past the cap before any other field is counted.
    auto res = c.post(pingBody((1 << 20) + 10));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413);
}

// A look at Content-Length could not catch these bodies: a chunked one announces no length, and a
// gzip one announces its packed length. The "within" cases show that the encodings themselves are
// accepted, so a 413 is about size.
TEST_F(HostilePeerTest, BodyCapHoldsForChunkedAndCompressedBodies) {
    const std::string small = pingBody(100);
    const std::string huge = pingBody(3 << 20);
    const std::string bomb = gzip(std::string(64 << 20, 'a'));  // 64 MiB in about 64 KiB
    // The packed bytes fit under the cap, so the 413 for the bomb has to come from its unpacked
    // size.
    ASSERT_LT(bomb.size(), size_t(1) << 20);
    const int port = server_.port();
    struct Case {
        const char* name;
        std::string head;
        std::string body;
        int status;
    } cases[] = {
        {"chunked within", postHead("Transfer-Encoding: chunked\r\n"), chunked(small, 50), 200},
        {"chunked past", postHead("Transfer-Encoding: chunked\r\n"), chunked(huge, 65536), 413},
        {"gzip within",
         postHead("Content-Encoding: gzip\r\nContent-Length: " +
                  std::to_string(gzip(small).size()) + "\r\n"),
         gzip(small), 200},
        {"gzip bomb",
         postHead("Content-Encoding: gzip\r\nContent-Length: " + std::to_string(bomb.size()) +
                  "\r\n"),
         bomb, 413},
        {"chunked gzip bomb", postHead("Transfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n"),
         chunked(bomb, 65536), 413},
        {"chunked elsewhere",
         "POST /feedback HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n",
         chunked(huge, 65536), 413},
    };
    for (const Case& c : cases) EXPECT_EQ(rawStatus(port, c.head, c.body), c.status) << c.name;
    // And the server goes on serving.
    EXPECT_TRUE(client().call(client().fields("ping", "test")).HasMember("args"));
}

TEST_F(HostilePeerTest, UnknownPathsAndFeedbackFloodsKeepNoRecordOfEach) {
    auto c = client();
    // 600 notes against 256 kept entries leave numbers 344 to 599, since 600 - 256 = 344. Each
    // round also asks for a new unknown path, and none of them may show up in requests().
    for (int i = 0; i < 600; ++i) {
        std::string content = kv::base64Encode("note " + std::to_string(i));
        auto res = c.http().Get(("/feedback?sid=1&openid=o&content=" + content).c_str());
        ASSERT_TRUE(res && res->status == 200) << i;
        c.http().Get(("/content/nosuch/" + std::to_string(i)).c_str());
    }
    std::vector<kvdev::FeedbackEntry> kept = server_.feedback();
    ASSERT_EQ(kept.size(), 256u);
    EXPECT_EQ(kept.back().content, "note 599");  // the latest are kept
    EXPECT_EQ(kept.front().content, "note 344");
    EXPECT_TRUE(server_.content().requests().empty());
}

TEST_F(HostilePeerTest, SlowClientsNeitherBlockOthersNorHoldTheirWorkers) {
    // Forty clients that open a request and never finish it.
    std::vector<int> slow;
    for (int i = 0; i < 40; ++i) {
        int fd = connectLoopback(server_.port());
        ASSERT_GE(fd, 0);
        // The head promises 100 body bytes and 7 follow, so the server is left waiting for 93
        // more.
        sendAll(fd, "POST /game HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\npartial");
        slow.push_back(fd);
    }
    // Gives the server time to take up the slow connections before the ping arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kvtest::DevClient c = client();
    c.http().set_read_timeout(3, 0);  // below the library's own read time-out of 5 s
    EXPECT_TRUE(c.call(c.fields("ping", "test")).HasMember("args"));

    // The read time-out ends them: each slow connection is closed by the server.
    int closed = 0;
    for (int fd : slow) {
        char buf[256];
        // Six seconds is longer than the server's five, so a server that keeps its time-out closes
        // first and recv returns 0; -1 would mean that this side gave up or the connection broke.
        timeval tv{6, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ssize_t n;
        // Reads past any answer the server sends before it closes.
        while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) {
        }
        if (n == 0) ++closed;
        ::close(fd);
    }
    EXPECT_EQ(closed, 40);
}

TEST_F(HostilePeerTest, AnswersGoOutWithoutWaitingForDelayedAcks) {
    // The accepted connection lives in this process: find it and read its option.
    int fd = connectLoopback(server_.port());
    ASSERT_GE(fd, 0);
    sockaddr_in mine{};
    socklen_t len = sizeof mine;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&mine), &len);
    ASSERT_TRUE(sendAll(fd, "GET /nosuch HTTP/1.1\r\nHost: x\r\n\r\n"));
    char buf[512];
    ASSERT_GT(::recv(fd, buf, sizeof buf, 0), 0);  // accepted and answered by now
    int found = -1;
    // The accepted socket's peer port is this client's own port. getpeername fails for descriptors
    // that are closed or are no connected socket, and `fd` itself is skipped because it is the
    // client's end.
    for (int other = 0; other < 4096 && found < 0; ++other) {
        sockaddr_in peer{};
        socklen_t plen = sizeof peer;
        if (other == fd || ::getpeername(other, reinterpret_cast<sockaddr*>(&peer), &plen) != 0)
            continue;
        if (peer.sin_family == AF_INET && peer.sin_port == mine.sin_port) found = other;
    }
    ASSERT_GE(found, 0);
    int nodelay = 0;
    len = sizeof nodelay;
    ASSERT_EQ(::getsockopt(found, IPPROTO_TCP, TCP_NODELAY, &nodelay, &len), 0);
    // Nonzero means Nagle's algorithm is off, so a small write is not held back until earlier data
    // is acknowledged.
    EXPECT_NE(nodelay, 0);
    ::close(fd);
}

}  // namespace
