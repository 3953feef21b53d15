// Log sinks against logging threads: a sink's owner may go as soon as removeLogSink returns.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/log/Log.h"

namespace {

TEST(LogSinkTest, RemovingASinkWaitsForItsCallOnAnotherThread) {
    std::atomic<bool> entered{false};
    std::atomic<bool> returned{false};
    int id = kv::addLogSink([&](kv::LogTag, const std::string& line) {
        if (line != "log sink test: slow line") return;
        entered = true;
        // Long enough that a remove which does not wait returns while this still runs.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        returned = true;
    });
    std::thread logger([] { kv::log("log sink test: slow line"); });
    while (!entered) std::this_thread::yield();
    kv::removeLogSink(id);
    EXPECT_TRUE(returned);
    logger.join();
}

TEST(LogSinkTest, ASinkMayRemoveItselfAndAddAnotherWhileItRuns) {
    int first = 0;
    int second = 0;
    int secondId = 0;
    int firstId = 0;
    firstId = kv::addLogSink([&](kv::LogTag, const std::string&) {
        ++first;
        kv::removeLogSink(firstId);
        secondId = kv::addLogSink([&](kv::LogTag, const std::string&) { ++second; });
    });
    kv::log("log sink test: one");
    kv::log("log sink test: two");
    kv::removeLogSink(secondId);
    kv::log("log sink test: three");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

}  // namespace
