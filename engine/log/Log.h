#pragma once

#include <functional>
#include <string>

namespace kv {

// Native log lines carry the tag "KELVORA_DEBUG"; lines printed by scripts carry "KELVORA".
// Desktop builds write to stderr, Android builds to the system log.
enum class LogTag { Native, Script };

void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logScript(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logLine(LogTag tag, const std::string& line);

// A sink sees every line after formatting (tests capture lines with it). Returns the id to
// remove it with. Sinks are called on the thread that logs, one line at a time; when
// removeLogSink returns, that sink is not running and is never called again.
using LogSink = std::function<void(LogTag, const std::string&)>;
int addLogSink(LogSink sink);
void removeLogSink(int id);
// Silences stderr while tests capture (the sinks still see every line).
void setLogEcho(bool echo);

}  // namespace kv
