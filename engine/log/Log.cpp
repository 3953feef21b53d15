#include "engine/log/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace kv {

namespace {

struct SinkEntry {
    int id;
    LogSink sink;
};

struct LogState {
    // Held while the sinks run: once removeLogSink returns, its sink is neither running on
    // another thread nor called again, so its owner may go. Recursive so that a sink may add or
    // remove sinks on its own thread.
    std::recursive_mutex mutex;
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    bool echo = true;
};

LogState& state() {
    static LogState s;
    return s;
}

const char* tagName(LogTag tag) {
    return tag == LogTag::Script ? "KELVORA" : "KELVORA_DEBUG";
}

void vlog(LogTag tag, const char* fmt, va_list args) {
    char stackBuf[1024];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(stackBuf, sizeof stackBuf, fmt, copy);
    va_end(copy);
    if (n < 0) return;
    std::string line;
    if (static_cast<size_t>(n) < sizeof stackBuf) {
        line.assign(stackBuf, n);
    } else {
        line.resize(n);
        std::vsnprintf(line.data(), n + 1, fmt, args);
    }
    logLine(tag, line);
}

}  // namespace

void logLine(LogTag tag, const std::string& line) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    if (s.echo) {
#ifdef __ANDROID__
        __android_log_print(ANDROID_LOG_DEBUG, tagName(tag), "%s", line.c_str());
#else
        std::fprintf(stderr, "%s: %s\n", tagName(tag), line.c_str());
#endif
    }
    // A copy, as a sink may add or remove sinks.
    std::vector<SinkEntry> sinks = s.sinks;
    for (auto& entry : sinks) entry.sink(tag, line);
}

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    vlog(LogTag::Native, fmt, args);
    va_end(args);
}

void logScript(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    vlog(LogTag::Script, fmt, args);
    va_end(args);
}

int addLogSink(LogSink sink) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    int id = s.nextId++;
    s.sinks.push_back({id, std::move(sink)});
    return id;
}

void removeLogSink(int id) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    for (auto it = s.sinks.begin(); it != s.sinks.end(); ++it) {
        if (it->id == id) {
            s.sinks.erase(it);
            return;
        }
    }
}

void setLogEcho(bool echo) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.echo = echo;
}

}  // namespace kv
