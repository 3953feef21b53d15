#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "engine/json/JsonDocument.h"

namespace kv {

// Per-device choices kept across runs: integer, bool and text values by key, stored as one JSON
// object in "UserSettings.json" of the writable directory. Every change is written at once
// (through a temporary file and a rename), so a value survives a crash as soon as its setter
// returns; setting a value it already has writes nothing. Values are typed: reading a key with
// the getter of another type gives the default. A file that cannot be read as a JSON object
// counts as empty (one log line), and the next change replaces it with a good one.
//
// The shared instance follows the FileSystem's writable directory; values set before the host has
// named one are kept in memory and written into the file as soon as the directory is known.
// Thread-safe.
class UserSettings {
public:
    static UserSettings& instance();

    UserSettings();                           // in the writable directory
    explicit UserSettings(std::string path);  // at a fixed path

    int getInteger(std::string_view key, int def = 0);
    bool getBool(std::string_view key, bool def = false);
    std::string getString(std::string_view key, std::string_view def = {});
    bool has(std::string_view key);

    // True when the change is on disk.
    bool setInteger(std::string_view key, int value);
    bool setBool(std::string_view key, bool value);
    bool setString(std::string_view key, std::string_view value);
    bool remove(std::string_view key);

    // Writes what an earlier failed write left pending; true when the file is current.
    bool flush();
    // Forgets everything in memory and reads the file again, as a restart would.
    void reload();

    // The file in use ("" while there is no writable directory).
    std::string path();

    static constexpr const char* kFileName = "UserSettings.json";

private:
    std::string currentPath() const;
    void ensureLoaded();
    void load(const std::string& path);
    template <typename Apply>
    bool change(bool unchanged, Apply apply);
    bool writeOut();

    std::mutex mutex_;
    std::string fixedPath_;
    bool followWritableDir_;
    bool loaded_ = false;
    std::string loadedPath_;
    bool dirty_ = false;
    JsonDocument values_;
};

}  // namespace kv
