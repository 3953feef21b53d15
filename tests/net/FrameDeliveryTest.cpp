/*
 * Checks that a client told to deliver every frame hands out its answers from the director's main
 * loop and not at the moment they complete. A recording backend lets the tests complete a request
 * by hand and then step one frame to see what the log received. The last test does the same with
 * the engine's shared client and a real local server. The director is a shared singleton, so the
 * fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/net/HttpClient.h"
#include "tests/net/NetTestSupport.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/RecordingHttpBackend.h"

namespace {

kv::HttpResponse ok() {
    kv::HttpResponse r;
    r.succeeded = true;
    r.statusCode = 200;
    return r;
}

class FrameDeliveryTest : public ::testing::Test {
protected:
    FrameDeliveryTest() {
        kv::Director::instance().reset();
        auto backend = std::make_unique<kv::test::RecordingHttpBackend>();
        // The client takes ownership of the backend; this plain pointer stays valid just as long
        // as client_ lives.
        backend_ = backend.get();
        client_ = std::make_unique<kv::HttpClient>(std::move(backend));
        client_->deliverEveryFrame();
        log_ = std::make_unique<kv::test::AnswerLog>(*client_);
    }
    ~FrameDeliveryTest() override { kv::Director::instance().reset(); }

    void frame() { kv::Director::instance().mainLoop(1.0 / 60); }

    kv::test::RecordingHttpBackend* backend_;
    std::unique_ptr<kv::HttpClient> client_;
    // Declared after client_ and so destroyed before it, because the log works on a reference to
    // the client.
    std::unique_ptr<kv::test::AnswerLog> log_;
};

TEST_F(FrameDeliveryTest, AnswersArriveWithTheNextFrameOnly) {
    backend_->complete(log_->get("http://game.invalid/a", "a"), ok());
    EXPECT_TRUE(log_->seen.empty());
    frame();
    ASSERT_EQ(log_->seen.size(), 1u);

    // The second answer completes while animation is stopped, and the frame run then delivers
    // nothing. It is kept, not lost: the first frame after the restart brings the count to 2.
    kv::Director::instance().stopAnimation();  // in the background answers wait
    backend_->complete(log_->get("http://game.invalid/b", "b"), ok());
    frame();
    EXPECT_EQ(log_->seen.size(), 1u);
    kv::Director::instance().startAnimation();
    frame();
    EXPECT_EQ(log_->seen.size(), 2u);
}

TEST_F(FrameDeliveryTest, HookComesBackAfterDirectorResetAndGoesWithTheClient) {
    // The fixture has already hooked the client to the director, and this reset comes after it.
    // The answer must still arrive with the next frame, without a second call to
    // deliverEveryFrame.
    kv::Director::instance().reset();
    backend_->complete(log_->get("http://game.invalid/a", "a"), ok());
    frame();
    EXPECT_EQ(log_->seen.size(), 1u);

    uint64_t late = log_->get("http://game.invalid/late");
    client_.reset();  // the listener must not outlive its client
    (void)late;
    frame();
    EXPECT_EQ(log_->seen.size(), 1u);
}

TEST_F(FrameDeliveryTest, EngineClientDeliversThroughTheFrameLoop) {
    kv::test::HttpTestServer server;
    kv::HttpClient& engine = kv::HttpClient::instance();
    kv::test::AnswerLog log(engine);
    log.get(server.url("/hello"), "engine");
    // Bounded wait: at most 250 rounds of 20 ms, about five seconds. Waiting alone delivers
    // nothing to the log; the frame does.
    for (int i = 0; i < 250 && log.seen.empty(); ++i) {
        engine.waitForAnswers(std::chrono::milliseconds(20));
        frame();
    }
    ASSERT_EQ(log.seen.size(), 1u);
    EXPECT_TRUE(log.seen[0].succeeded);
    EXPECT_TRUE(log.seen[0].onMainThread);
    engine.shutdown();
}

}  // namespace
