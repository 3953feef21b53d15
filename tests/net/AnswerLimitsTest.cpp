// Limits every answer lives within: the deployment's body cap and total deadline.
#include <gtest/gtest.h>

#include "engine/config/DeploySettings.h"
#include "engine/net/HttpBlocking.h"
#include "engine/net/HttpClient.h"
#include "tests/net/NetTestSupport.h"
#include "tests/support/HttpTestServer.h"

namespace {

using kv::DeploySettings;
using kv::HttpError;

class AnswerLimitsTest : public ::testing::Test {
protected:
    void TearDown() override { DeploySettings::instance().resetToDefaults(); }

    kv::test::HttpTestServer server;
    kv::HttpClient client;
    kv::test::AnswerLog log{client};
};

TEST_F(AnswerLimitsTest, AnswerPastTheDeploymentBodyCapFailsLikeANetworkError) {
    // The built-in cap is 16 MiB: a longer body, announced or not, stops there.
    for (const char* path : {"/big?bytes=16777217", "/chunked?bytes=17825792"}) {
        log.get(server.url(path), path);
        // Generous deadline: the cap is under test, not the speed of a loaded (or TSan) machine.
        kv::HttpResponse blocking = kv::httpGetBlocking(server.url(path), 120);
        EXPECT_EQ(blocking.error, HttpError::TooLarge) << path << ": " << blocking.errorText;
    }
    log.get(server.url("/big?bytes=16777216"), "at the cap");
    log.pumpUntil(3, std::chrono::seconds(120));
    ASSERT_EQ(log.seen.size(), 3u);
    for (const auto& s : log.seen) {
        if (s.tag == "at the cap") {
            EXPECT_TRUE(s.succeeded) << s.errorText;
            EXPECT_EQ(s.body.size(), 16777216u);
        } else {
            EXPECT_FALSE(s.succeeded) << s.tag;
            EXPECT_EQ(s.error, HttpError::TooLarge) << s.tag << ": " << s.errorText;
            EXPECT_LE(s.body.size(), 16777216u) << s.tag;
        }
    }

    // The deployment setting replaces the cap; a request may bring its own.
    log.seen.clear();
    DeploySettings::instance().set(DeploySettings::kHttpMaxBodyBytes, "1000");
    log.get(server.url("/big?bytes=1001"), "over");
    kv::HttpRequest own;
    own.url = server.url("/big?bytes=5000");
    own.maxBytes = 5000;
    own.tag = "own cap";
    log.send(own);
    log.pumpUntil(2);
    ASSERT_EQ(log.seen.size(), 2u);
    for (const auto& s : log.seen) {
        EXPECT_EQ(s.succeeded, s.tag == "own cap") << s.tag << ": " << s.errorText;
    }
    EXPECT_EQ(kv::httpGetBlocking(server.url("/big?bytes=1001"), 5).error, HttpError::TooLarge);
}

TEST_F(AnswerLimitsTest, TrickleOfBytesEndsAtTheRequestDeadline) {
    // A byte every half second never trips the stall watch; only the deadline ends it.
    DeploySettings::instance().set(DeploySettings::kRequestDeadlineSeconds, "2");
    auto start = std::chrono::steady_clock::now();
    log.get(server.url("/trickle"), "trickle");
    log.pumpUntil(1, std::chrono::seconds(8));
    ASSERT_EQ(log.seen.size(), 1u);
    EXPECT_EQ(log.seen[0].error, HttpError::Timeout) << log.seen[0].errorText;
    EXPECT_FALSE(log.seen[0].body.empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
    EXPECT_EQ(kv::httpDefaultDeadline(), std::chrono::seconds(2));
    DeploySettings::instance().resetToDefaults();
    EXPECT_EQ(kv::httpDefaultDeadline(), std::chrono::seconds(30));
}

}  // namespace
