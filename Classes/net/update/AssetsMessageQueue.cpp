/*
 * Hands messages from worker threads to the main thread, oldest first; each method takes the one
 * mutex, and pop checks and removes under a single lock, leaving out untouched when empty.
 */
#include "Classes/net/update/AssetsMessageQueue.h"

void AssetsMessageQueue::push(AssetsMessage message) {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back(std::move(message));
}

bool AssetsMessageQueue::pop(AssetsMessage& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (messages_.empty()) return false;
    out = std::move(messages_.front());
    messages_.pop_front();
    return true;
}

size_t AssetsMessageQueue::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_.size();
}

void AssetsMessageQueue::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.clear();
}
