/*
 * Registers a log sink for as long as an object lives and stores what it receives for later
 * queries. Lines may arrive from any thread that logs, so the store has its own mutex.
 */
#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "engine/log/Log.h"

namespace kv {

// Collects log lines while it lives; used by tests and tools that check what was logged.
class LogCapture {
public:
    explicit LogCapture(bool echo = false) {
        setLogEcho(echo);
        id_ = addLogSink([this](LogTag tag, const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back({tag, line});
        });
    }
    ~LogCapture() {
        // Removal comes before the members die, as the sink writes to them through this. Echo ends
        // up on, whatever it was before the capture.
        removeLogSink(id_);
        setLogEcho(true);
    }

    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> out;
        for (auto& l : lines_) out.push_back(l.text);
        return out;
    }
    bool contains(const std::string& fragment) const { return count(fragment) > 0; }
    size_t count(const std::string& fragment) const {
        std::lock_guard<std::mutex> lock(mutex_);
        // Counts lines, not occurrences: a line holding the fragment twice adds 1.
        return std::count_if(lines_.begin(), lines_.end(), [&](const Entry& e) {
            return e.text.find(fragment) != std::string::npos;
        });
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.clear();
    }

private:
    struct Entry {
        LogTag tag;
        std::string text;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> lines_;
    int id_ = 0;
};

}  // namespace kv
