/*
 * Drives an HttpClient over a backend that records transfers, so each test decides when a transfer
 * completes and in which order. Completing a transfer only queues its answer; the callbacks run
 * inside deliverAnswers(), which returns how many answers it handled. The tests pin down the order
 * of delivery, what happens when a callback sends, delivers or shuts down in the middle of it, and
 * that an answer brings its request along. Answers to requests sent through the fixture's send()
 * are collected in the log, while requests with a callback of their own do not show up there.
 */
#include <gtest/gtest.h>

#include "engine/net/HttpClient.h"
#include "tests/net/NetTestSupport.h"
#include "tests/support/RecordingHttpBackend.h"

namespace {

// Delivery rules checked without a network: the recording backend completes transfers exactly
// when and in the order the test says.
class DeliveryTest : public ::testing::Test {
protected:
    DeliveryTest() {
        auto backend = std::make_unique<kv::test::RecordingHttpBackend>();
        // The client takes over the backend, so the plain pointer is fetched before the move and
        // is good only as long as the client lives. The log refers to the client too; declared
        // last, it is destroyed first.
        backend_ = backend.get();
        client_ = std::make_unique<kv::HttpClient>(std::move(backend));
        log_ = std::make_unique<kv::test::AnswerLog>(*client_);
    }
    uint64_t send(const std::string& tag) { return log_->get("http://game.invalid/" + tag, tag); }
    std::vector<std::string> tags() const {
        std::vector<std::string> out;
        for (const auto& s : log_->seen) out.push_back(s.tag);
        return out;
    }
    static kv::HttpResponse ok() {
        kv::HttpResponse r;
        r.succeeded = true;
        r.statusCode = 200;
        return r;
    }

    kv::test::RecordingHttpBackend* backend_;
    std::unique_ptr<kv::HttpClient> client_;
    std::unique_ptr<kv::test::AnswerLog> log_;
};

TEST_F(DeliveryTest, OneCallDeliversEverythingQueuedInCompletionOrder) {
    uint64_t a = send("a"), b = send("b"), c = send("c");
    EXPECT_EQ(backend_->open().size(), 3u);
    EXPECT_EQ(backend_->open()[1].transfer.url, "http://game.invalid/b");
    EXPECT_TRUE(log_->seen.empty());  // nothing is called back before a frame delivers it
    backend_->complete(c, ok());
    backend_->complete(a, ok());
    backend_->complete(b, ok());
    EXPECT_EQ(client_->deliverAnswers(), 3u);
    EXPECT_EQ(tags(), (std::vector<std::string>{"c", "a", "b"}));
}

TEST_F(DeliveryTest, AnswersQueuedDuringDeliveryWaitForTheNextFrame) {
    uint64_t first = send("first");
    kv::HttpRequest chained;
    chained.url = "http://game.invalid/outer";
    chained.tag = "outer";
    // A start value no delivery here could return, so the 0 expected below proves that the
    // callback ran.
    size_t nested = 99;
    chained.callback = [&](const kv::HttpResponse&) {
        nested = client_->deliverAnswers();
        backend_->complete(send("inner"), ok());
    };
    uint64_t outer = client_->send(chained);
    // "outer" completes first, so its callback runs while "first" is still queued. The nested
    // delivery leaves "first" alone and returns 0. "inner" is completed in the middle of the
    // delivery and is left for the next call, so the counts are 2 and then 1.
    backend_->complete(outer, ok());
    backend_->complete(first, ok());
    EXPECT_EQ(client_->deliverAnswers(), 2u);
    EXPECT_EQ(nested, 0u);  // a nested call does nothing
    EXPECT_EQ(tags(), (std::vector<std::string>{"first"}));
    EXPECT_EQ(client_->deliverAnswers(), 1u);
    EXPECT_EQ(tags(), (std::vector<std::string>{"first", "inner"}));
}

// Both answers are queued when delivery starts. The first callback shuts the client down, so the
// count stops at 1, "later" is never called back and nothing remains pending.
TEST_F(DeliveryTest, ShutdownFromACallbackDropsTheRestOfTheFrame) {
    kv::HttpRequest stopper;
    stopper.url = "http://game.invalid/stop";
    stopper.callback = [&](const kv::HttpResponse&) { client_->shutdown(); };
    uint64_t s = client_->send(stopper);
    uint64_t later = send("later");
    backend_->complete(s, ok());
    backend_->complete(later, ok());
    EXPECT_EQ(client_->deliverAnswers(), 1u);
    EXPECT_TRUE(log_->seen.empty());
    EXPECT_EQ(client_->pendingCount(), 0u);
}

TEST_F(DeliveryTest, AnswerCarriesItsRequest) {
    kv::HttpRequest request;
    request.url = "http://game.invalid/post";
    request.method = kv::HttpMethod::Post;
    request.body = "a=1";
    request.tag = "t";
    std::string seenBody, seenTag;
    // The callback reads body and tag from the request inside the response, so one handler can
    // serve many requests without keeping a table of its own.
    request.callback = [&](const kv::HttpResponse& r) {
        seenBody = r.request.body;
        seenTag = r.request.tag;
    };
    uint64_t id = client_->send(request);
    EXPECT_EQ(backend_->open()[0].transfer.body, "a=1");
    backend_->complete(id, ok());
    client_->deliverAnswers();
    EXPECT_EQ(seenBody, "a=1");
    EXPECT_EQ(seenTag, "t");
}

}  // namespace
