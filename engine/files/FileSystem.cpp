/*
 * Finds files by name along ordered directories and reads or writes them on disk. Lookups go
 * through fullPathFor, which remembers what it finds, and changing the search paths purges that
 * memory. Atomic writes chain createTempFile, writeAll and a rename, and removeTempFiles
 * recognises leftovers by the suffix createTempFile gives them. The search state has no locking
 * here, while the write counters and the temporary-name counter are atomic.
 */
#include "engine/files/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>

#include "engine/log/Log.h"

namespace kv {

FileSystem& FileSystem::instance() {
    static FileSystem fs;
    return fs;
}

// Lets callers join by plain concatenation: "assets" becomes "assets/". An empty string stays
// empty, so names under it resolve against the working directory instead of the root.
std::string FileSystem::normalizeDir(const std::string& dir) {
    if (dir.empty() || dir.back() == '/') return dir;
    return dir + "/";
}

void FileSystem::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (auto& p : paths) searchPaths_.push_back(normalizeDir(p));
    purgeCache();
}

void FileSystem::addSearchPath(const std::string& path, bool front) {
    insertSearchPath(front ? 0 : searchPaths_.size(), path);
}

void FileSystem::insertSearchPath(size_t index, const std::string& path) {
    // An index past the end appends: 9 with two paths becomes 2.
    if (index > searchPaths_.size()) index = searchPaths_.size();
    searchPaths_.insert(searchPaths_.begin() + static_cast<std::ptrdiff_t>(index),
                        normalizeDir(path));
    // The new path may shadow files already resolved from later ones.
    purgeCache();
}

void FileSystem::setWritableDir(const std::string& dir) {
    writableDir_ = normalizeDir(dir);
    if (!writableDir_.empty()) createDirectories(writableDir_);
}

// Only hits are cached, so a file that appears after a failed lookup is found without a purge.
// Absolute names skip both the search and the cache.
std::string FileSystem::fullPathFor(const std::string& name) {
    if (name.empty()) return "";
    if (isAbsolute(name)) return fileExists(name) ? name : "";
    auto hit = cache_.find(name);
    if (hit != cache_.end()) return hit->second;
    for (auto& dir : searchPaths_) {
        std::string candidate = dir + name;
        if (fileExists(candidate)) {
            cache_.emplace(name, candidate);
            return candidate;
        }
    }
    return "";
}

std::optional<std::vector<uint8_t>> FileSystem::readBytes(const std::string& name) {
    std::string path = fullPathFor(name);
    if (path.empty()) return std::nullopt;
    return readFile(path);
}

std::optional<std::string> FileSystem::readText(const std::string& name) {
    auto bytes = readBytes(name);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool FileSystem::exists(const std::string& name) {
    return !fullPathFor(name).empty();
}

bool FileSystem::fileExists(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a regular file counts, while a directory does not.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileSystem::createDirectories(const std::string& dir) {
    if (dir.empty()) return false;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 skips a leading slash. For "/a/b/" the prefixes are "/a", "/a/b"
        // and finally the whole string, where EEXIST is expected.
        pos = dir.find('/', pos + 1);
        partial = dir.substr(0, pos);
        if (partial.empty()) continue;
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    // EEXIST also comes back when a plain file holds the name, so the result is checked to be a
    // directory.
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::vector<uint8_t>> FileSystem::readFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::vector<uint8_t> data;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        data.insert(data.end(), chunk, chunk + n);
    // A read error also ends the loop, so it is told apart from end of file here and the partial
    // data dropped. An empty file yields an empty vector, not nullopt.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    return data;
}

bool FileSystem::writeFileAtomic(const std::string& path, const void* data, size_t size) {
    // A fixed temporary name would let a link planted there redirect the write.
    std::string tmp;
    // The temporary file sits beside the target so that the rename stays within one file system.
    // Its owner-only mode carries over to the finished file.
    int fd = createTempFile(path, &tmp);
    if (fd < 0) {
        log("could not write %s", path.c_str());
        return false;
    }
    bool ok = writeAll(fd, data, size);
    // The data is flushed before the rename, so the final name is not given to contents still
    // waiting to be written.
    ok = ok && ::fsync(fd) == 0;
    // close comes first in the expression so that the descriptor is released even after a failed
    // write.
    ok = ::close(fd) == 0 && ok;
    if (ok && std::rename(tmp.c_str(), path.c_str()) == 0) return true;
    ::unlink(tmp.c_str());
    log("could not write %s", path.c_str());
    return false;
}

namespace {

std::atomic<uint64_t> g_writeCalls{0};
std::atomic<uint64_t> g_failFrom{0};  // 0: none

}  // namespace

void FileSystem::failWritesFrom(uint64_t n) {
    g_writeCalls = 0;
    g_failFrom = n;
}

// With failWritesFrom(3), two calls write normally and the third and later ones fail. Calls are
// counted only while a limit is set.
bool FileSystem::writeAll(int fd, const void* data, size_t size) {
    uint64_t failFrom = g_failFrom.load();
    if (failFrom > 0 && ++g_writeCalls >= failFrom) {
        errno = ENOSPC;
        return false;
    }
    const char* bytes = static_cast<const char*>(data);
    for (size_t done = 0; done < size;) {
        ssize_t n = ::write(fd, bytes + done, size - done);
        // An interrupted write is retried; a short one advances done, and the loop sends the rest.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

size_t FileSystem::removeTempFiles(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    // For "save/a.dat" this scans "save/" for names starting with "a.dat.tmp." and having
    // something after it.
    std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp.";
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    size_t removed = 0;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string full = slash == std::string::npos ? name : dir + name;
        struct stat st;
        // lstat looks at a link itself, and unlink removes the link, not its target.
        if (::lstat(full.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && ::unlink(full.c_str()) == 0)
            ++removed;
    }
    ::closedir(d);
    return removed;
}

int FileSystem::createTempFile(const std::string& path, std::string* tempPath) {
    // The name need not be secret, only new: O_EXCL refuses anything already there.
    static std::atomic<uint64_t> counter{std::random_device{}()};
    for (int attempt = 0; attempt < 16; ++attempt) {
        uint64_t n =
            counter.fetch_add(0x9E3779B97F4A7C15ull) ^
            static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        char suffix[32];
        // The mask keeps 48 bits, which fit the 12 hex digits, so the suffix stays within the
        // buffer.
        std::snprintf(suffix, sizeof suffix, ".tmp.%d.%012llx", static_cast<int>(::getpid()),
                      static_cast<unsigned long long>(n & 0xFFFFFFFFFFFFull));
        std::string candidate = path + suffix;
        int fd =
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            *tempPath = std::move(candidate);
            return fd;
        }
        // Only a name collision is worth another attempt; other errors, such as a missing
        // directory, would just repeat.
        if (errno != EEXIST) break;
    }
    return -1;
}

}  // namespace kv
