#pragma once

#include <deque>
#include <mutex>
#include <string>

// What the updater's workers tell the main thread, numbered as the engine numbers them.
enum class AssetsMessageKind {
    Success = 0,
    FlushSettings = 1,
    Progress = 2,
    Error = 3,
    CheckFinished = 4,
    VersionRead = 5,
    SizeRead = 6,
};

struct AssetsMessage {
    AssetsMessageKind kind = AssetsMessageKind::Error;
    int value = 0;              // percent, error code, byte count or the check's result (0/1)
    std::string text;           // the version name
    bool endsDownload = false;  // the last message of a download (its success or its failure)
};

// Worker threads push, the main thread pops; the mutex is held only to move one message.
class AssetsMessageQueue {
public:
    void push(AssetsMessage message);
    // The oldest message, if any.
    bool pop(AssetsMessage& out);
    size_t size() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::deque<AssetsMessage> messages_;
};
