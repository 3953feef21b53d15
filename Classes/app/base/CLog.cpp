/*
 * Collects typed, timestamped entries in memory and turns them into text lines on demand. Print
 * formats and stores an entry whatever the flags say; the echo flag only decides whether its line
 * also goes to standard output. Write builds the whole file from the stored entries, so it can be
 * called repeatedly without doubling lines.
 */
#include "Classes/app/base/CLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"

CLog* CLog::GetInstance() {
    static CLog* instance = new CLog();  // entries may still be written during exit
    return instance;
}

CLog::CLog() {
    std::snprintf(typeNames_[INFO], sizeof typeNames_[INFO], "%s", "info");
    std::snprintf(typeNames_[ERROR], sizeof typeNames_[ERROR], "%s", "error");
    std::snprintf(typeNames_[WARNING], sizeof typeNames_[WARNING], "%s", "waring");
}

const char* CLog::GetTypeName(Type type) const {
    // The range check keeps a value cast from outside the enum from indexing past the three names.
    if (type < INFO || type > WARNING) return "unknown";
    return typeNames_[type];
}

void CLog::Print(Type type, const char* format, ...) {
    char text[kMaxText + 1] = "";
    if (format) {
        va_list args;
        va_start(args, format);
        // vsnprintf cuts long text to fit and still terminates it; a negative result means a
        // formatting error, and the entry is then stored with empty text.
        if (std::vsnprintf(text, sizeof text, format, args) < 0) text[0] = '\0';
        va_end(args);
    }

    time_t now = now_ ? now_() : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    Data entry;
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    entry.year = local.tm_year + 1900;
    entry.month = local.tm_mon + 1;
    entry.day = local.tm_mday;
    entry.hour = local.tm_hour;
    entry.minute = local.tm_min;
    entry.second = local.tm_sec;
    entry.type = type;
    entry.text = text;
    entries_.push_back(std::move(entry));
    if (echo_) std::fputs(FormatLine(entries_.back()).c_str(), stdout);
}

std::string CLog::FormatLine(const Data& e) const {
    char line[kMaxLine + 1];
    int n = std::snprintf(line, sizeof line, "%s: [%04d-%02d-%02d %02d:%02d:%02d] %s\n",
                          GetTypeName(e.type), e.year, e.month, e.day, e.hour, e.minute, e.second,
                          e.text.c_str());
    if (n < 0) return "";
    return line;
}

std::string CLog::GetFilePath() const {
    const std::string& dir = kv::FileSystem::instance().writableDir();
    return dir.empty() ? "" : dir + kFileName;
}

void CLog::Write() {
    // With the flag off, entries stay in memory and an existing file is left alone.
    if (!write_) return;
    std::string path = GetFilePath();
    if (path.empty()) {
        kv::log("CLog: no writable directory, %s not written", kFileName);
        return;
    }
    std::string text;
    for (const Data& e : entries_) text += FormatLine(e);
    if (!kv::FileSystem::writeFileAtomic(path, text.data(), text.size()))
        kv::log("CLog: could not write %s", path.c_str());
}
