#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

// A small in-memory log of typed entries that can be written out as "Log.txt" in the writable
// directory. The player object records attribute underflows with it.
//
// Line layout: "<type>: [YYYY-MM-DD hh:mm:ss] <text>\n", local time; texts are cut to 511
// characters.
class CLog {
public:
    enum Type { INFO = 0, ERROR = 1, WARNING = 2 };

    struct Data {
        int year = 0, month = 0, day = 0;  // month 1..12
        int hour = 0, minute = 0, second = 0;
        Type type = INFO;
        std::string text;
    };

    static constexpr size_t kMaxText = 511;
    static constexpr size_t kMaxLine = 1023;
    static constexpr const char* kFileName = "Log.txt";

    // Created on first use, kept until exit.
    static CLog* GetInstance();

    void Print(Type type, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Rewrites the file with every entry, oldest first, when the write flag is set. Nothing
    // happens when the file cannot be written or there is no writable directory.
    void Write();
    void SetWriteFlag(bool write) { write_ = write; }
    bool GetWriteFlag() const { return write_; }
    // Echo each new entry's line to standard output (off at start).
    void SetEchoFlag(bool echo) { echo_ = echo; }

    const std::vector<Data>& GetEntries() const { return entries_; }
    std::string FormatLine(const Data& entry) const;
    // "<writable dir>Log.txt".
    std::string GetFilePath() const;
    const char* GetTypeName(Type type) const;

    // Forgets every entry (tests).
    void Clear() { entries_.clear(); }
    // Where Print takes the time from (tests); null puts the system clock back.
    void SetTimeSource(std::function<time_t()> now) { now_ = std::move(now); }

private:
    CLog();

    std::vector<Data> entries_;
    char typeNames_[3][32];
    bool echo_ = false;
    bool write_ = false;
    std::function<time_t()> now_;
};
