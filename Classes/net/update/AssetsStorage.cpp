#include "Classes/net/update/AssetsStorage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kCopyBlock = 1024;

bool isDirectoryNoFollow(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates `base` and then each folder of `rel` (a safe relative path) below it. An existing
// entry that is not a real folder (a file, a symbolic link) is removed and replaced, so a path
// below `base` never leads anywhere else.
bool makeFoldersBelow(const std::string& base, std::string_view rel) {
    struct stat top;
    if (::lstat(base.c_str(), &top) == 0) {
        // A link planted at a top folder would carry every write below it elsewhere.
        if (!S_ISDIR(top.st_mode)) {
            kv::log("update folder %s is not a real folder, refused", base.c_str());
            return false;
        }
    } else if (!kv::FileSystem::createDirectories(base)) {
        return false;
    }
    std::string path = base;
    size_t start = 0;
    while (start < rel.size()) {
        size_t slash = rel.find('/', start);
        if (slash == std::string_view::npos) break;
        path = joinAssetPath(path, rel.substr(start, slash - start));
        start = slash + 1;
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) continue;
            if (::unlink(path.c_str()) != 0) return false;
        }
        if (::mkdir(path.c_str(), 0755) != 0) return false;
    }
    return true;
}

}  // namespace

std::string joinAssetPath(std::string_view left, std::string_view right) {
    std::string out(left);
    if (!out.empty() && out.back() != '/' && out.back() != '\\') out += '/';
    out += right;
    for (char& c : out) {
        if (c == '\\') c = '/';
    }
    return out;
}

AssetsStorage::AssetsStorage(std::string writableDir) : root_(std::move(writableDir)) {}

bool AssetsStorage::foldersAreOurs() const {
    if (!usable()) return false;
    for (const std::string& dir : {versionDir(), cacheDir(), hashDir()}) {
        struct stat st;
        if (::lstat(dir.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
            kv::log("update folder %s is not a real folder, refused", dir.c_str());
            return false;
        }
    }
    return true;
}

std::string AssetsStorage::cachePath(const std::string& hash) const {
    if (!usable() || !isValidAssetHash(hash)) return "";
    return joinAssetPath(cacheDir(), hash);
}

std::string AssetsStorage::versionPath(const std::string& name) const {
    if (!usable() || !isSafeAssetName(name)) return "";
    return joinAssetPath(versionDir(), name);
}

std::string AssetsStorage::prepareCacheFile(const std::string& hash) const {
    std::string path = cachePath(hash);
    if (path.empty() || !makeFoldersBelow(cacheDir(), hash)) return "";
    return path;
}

void AssetsStorage::removeCacheFile(const std::string& hash) const {
    std::string path = cachePath(hash);
    if (!path.empty()) ::unlink(path.c_str());
}

bool AssetsStorage::deploy(const AssetItem& item) const {
    std::string from = cachePath(item.hash);
    std::string to = versionPath(item.name);
    if (from.empty() || to.empty()) return false;
    if (!makeFoldersBelow(versionDir(), item.name)) {
        kv::log("can not create folder for %s", item.name.c_str());
        return false;
    }
    int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) {
        kv::log("can not open %s", from.c_str());
        return false;
    }
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::error_code ec;
        fs::remove_all(to, ec);
    } else {
        ::unlink(to.c_str());
    }
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        kv::log("can not create file %s", to.c_str());
        return false;
    }
    char block[kCopyBlock];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, block, sizeof block);
        if (n == 0) break;
        if (n < 0 || ::write(out, block, static_cast<size_t>(n)) != n) {
            ok = false;
            break;
        }
    }
    ::close(in);
    ok = ::close(out) == 0 && ok;
    if (!ok) {
        ::unlink(to.c_str());
        kv::log("can not write %s", to.c_str());
    }
    return ok;
}

size_t AssetsStorage::cleanVersionFolder(const AssetMap& keep) const {
    if (!usable()) return 0;
    std::string base = versionDir();
    if (!isDirectoryNoFollow(base)) return 0;
    std::vector<fs::path> doomed;
    std::error_code ec;
    // Links to folders are not followed (the iterator's default), links are never deleted
    // through, and "." and ".." are not listed.
    fs::recursive_directory_iterator it(base, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        if (!fs::is_regular_file(it->symlink_status(sec))) continue;
        std::string rel = it->path().lexically_relative(base).generic_string();
        while (!rel.empty() && rel.front() == '/') rel.erase(0, 1);
        if (!keep.count(rel)) doomed.push_back(it->path());
    }
    size_t removed = 0;
    for (const fs::path& p : doomed) {
        if (::unlink(p.c_str()) == 0) ++removed;
    }
    return removed;
}

size_t AssetsStorage::cleanCacheFolder(const AssetMap& keep) const {
    if (!usable()) return 0;
    std::string base = cacheDir();
    if (!isDirectoryNoFollow(base)) return 0;
    std::set<std::string> hashes;
    for (const auto& [name, item] : keep) hashes.insert(item.hash);
    std::vector<fs::path> doomed;
    std::error_code ec;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        fs::file_status st = it->symlink_status(sec);
        if (fs::is_directory(st)) continue;
        if (!hashes.count(it->path().filename().string())) doomed.push_back(it->path());
    }
    size_t removed = 0;
    for (const fs::path& p : doomed) {
        if (::unlink(p.c_str()) == 0) ++removed;
    }
    return removed;
}

bool AssetsStorage::writeBookkeeping(const std::string& path, const std::string& text) const {
    if (!usable() || !makeFoldersBelow(hashDir(), "")) return false;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) ::unlink(path.c_str());
    return kv::FileSystem::writeFileAtomic(path, text.data(), text.size());
}

bool AssetsStorage::writeVersionName(const std::string& version) const {
    return writeBookkeeping(versionFile(), version);
}

bool AssetsStorage::writeHashTable(const std::string& text) const {
    return writeBookkeeping(hashFile(), text);
}

std::optional<std::string> AssetsStorage::readHashTable() const {
    if (!usable() || !isDirectoryNoFollow(hashDir())) return std::nullopt;
    auto bytes = kv::FileSystem::readFile(hashFile());
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::optional<std::string> AssetsStorage::readVersionName() const {
    if (!usable() || !isDirectoryNoFollow(hashDir())) return std::nullopt;
    auto bytes = kv::FileSystem::readFile(versionFile());
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}
