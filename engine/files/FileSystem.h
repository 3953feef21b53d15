#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kv {

// File search: names are resolved against an ordered list of search paths (the first that has
// the file wins) and the result is cached until `purgeCache()`. Absolute names are used as they
// are. The writable directory is where the game may store files; the host sets it.
class FileSystem {
public:
    static FileSystem& instance();

    const std::vector<std::string>& searchPaths() const { return searchPaths_; }
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    void insertSearchPath(size_t index, const std::string& path);

    // The full path of the first search path holding `name`, or "" when none does.
    std::string fullPathFor(const std::string& name);
    void purgeCache() {
        cache_.clear();
        ++cacheGeneration_;
    }
    // Changes whenever cached answers may change (a purge, a new search path), so other caches
    // built on fullPathFor know when to forget.
    uint64_t cacheGeneration() const { return cacheGeneration_; }

    void setWritableDir(const std::string& dir);
    // Always ends with "/" (empty until the host sets it).
    const std::string& writableDir() const { return writableDir_; }

    // Reads through the search (a full path works too); nullopt when the file cannot be read.
    std::optional<std::vector<uint8_t>> readBytes(const std::string& name);
    std::optional<std::string> readText(const std::string& name);
    bool exists(const std::string& name);

    // Plain file-system helpers on real paths (no search).
    static bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }
    static bool fileExists(const std::string& path);
    static bool createDirectories(const std::string& dir);
    static std::optional<std::vector<uint8_t>> readFile(const std::string& path);
    // Writes through a temporary file and a rename, so readers never see half a file.
    static bool writeFileAtomic(const std::string& path, const void* data, size_t size);
    // Writes all `size` bytes to `fd`; false on any failure. The file writes of this class and
    // of the updater go through here, so a test can fill the disk at any write it picks.
    static bool writeAll(int fd, const void* data, size_t size);
    // Tests: the `n`th call of writeAll from now on and every later one fail as if the disk were
    // full (0: none fail).
    static void failWritesFrom(uint64_t n);
    // Creates a new file beside `path` under a unique name, for the owner only and never through
    // a link (it must not exist yet), and opens it for writing. Returns the descriptor and sets
    // `tempPath`, or -1 when no such file can be made.
    static int createTempFile(const std::string& path, std::string* tempPath);
    // Removes the temporary files of `path` that a writer cut off (a kill, a crash) left beside
    // it; for when nothing else can be writing `path`. Returns how many went.
    static size_t removeTempFiles(const std::string& path);

private:
    static std::string normalizeDir(const std::string& dir);

    std::vector<std::string> searchPaths_;
    std::unordered_map<std::string, std::string> cache_;
    uint64_t cacheGeneration_ = 0;
    std::string writableDir_;
};

}  // namespace kv
