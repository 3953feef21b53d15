/*
 * Installs downloaded files as a journalled transaction and settles an install that was cut off.
 * install records its names and token in the journal, copies the cached bodies and the new
 * bookkeeping to temporary names beside their targets, marks the journal committed and hands over
 * to finishInstall, which renames and cleans. The journal then decides what
 * recoverInterruptedInstall does: before the commit rollBack deletes the temporaries, after it
 * finishInstall runs again and skips what is already in place. The object holds only the root
 * path, so the progress of an install lives on disk.
 */
#include "Classes/net/update/AssetsStorage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <set>

#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kCopyBlock = 1024;

// lstat looks at the entry itself, so a link to a folder gives false, and so does a missing path.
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
        // The part after the last slash is the file's own name and is not made: "ui/icons/a.png"
        // creates ui and ui/icons only. A rel without a slash, or an empty one, makes just the
        // base.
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
    // A trailing backslash counts as a separator here because the loop below turns it into a
    // slash: "W\" and "a\b" give "W/a/b", not "W//a/b".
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
        // A folder that does not exist yet passes, since makeFoldersBelow creates it as a real one
        // later.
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
    // makeFoldersBelow stops before the last path part, so this makes the folder and leaves the
    // file itself to the download.
    if (path.empty() || !makeFoldersBelow(cacheDir(), hash)) return "";
    return path;
}

void AssetsStorage::removeCacheFile(const std::string& hash) const {
    std::string path = cachePath(hash);
    if (!path.empty()) ::unlink(path.c_str());
}

// The journal: "kvdeploy 1", the state, the token of the temporary names, then the version,
// the hash table text and the names as counted blocks, so no text in them can break a line.
struct AssetsStorage::Journal {
    // False while temporaries are still being written; once true is on disk the install can only
    // go forward.
    bool committed = false;
    std::string token;
    std::string version;
    std::string hashTableText;
    // Just the items being installed, while hashTableText lists the whole content. Paths are
    // rebuilt from these names through versionPath, so they are checked again on each use.
    std::vector<std::string> names;
};

namespace {

constexpr const char kJournalMagic[] = "kvdeploy 1";

// The temporary stays in its target's folder, so the later rename moves no data and needs no
// second copy. With token 0012ab34000000ff, "ui/a.png" becomes "ui/a.png.deploy-0012ab34000000ff".
std::string temporaryPath(const std::string& target, const std::string& token) {
    return target + ".deploy-" + token;
}

std::string newToken() {
    std::random_device rd;
    char buf[24];
    // Two 32-bit values padded to eight digits each give 16 lowercase hex digits, which fit the
    // buffer with the ending zero and pass the hex check in readJournal.
    std::snprintf(buf, sizeof buf, "%08x%08x", rd(), rd());
    return buf;
}

// The length counts bytes, so newlines inside the block need no escaping: the name "ui/a.png" is
// written as "name 8", a newline, its 8 bytes and a closing newline.
void appendBlock(std::string& out, const char* tag, const std::string& bytes) {
    out += tag;
    out += ' ';
    out += std::to_string(bytes.size());
    out += '\n';
    out += bytes;
    out += '\n';
}

// Reads "tag <n>\n<n bytes>\n" at `at`.
bool readBlock(std::string_view text, size_t& at, const char* tag, std::string& out) {
    std::string_view rest = text.substr(at);
    std::string head = std::string(tag) + " ";
    if (rest.substr(0, head.size()) != head) return false;
    size_t nl = rest.find('\n');
    if (nl == std::string_view::npos) return false;
    uint64_t n = 0;
    std::string_view digits = rest.substr(head.size(), nl - head.size());
    // Twelve digits keep n below 10^12, so neither the multiplication nor the sums below can
    // overflow.
    if (digits.empty() || digits.size() > 12) return false;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<uint64_t>(c - '0');
    }
    // The closing newline must sit exactly where the count says, which catches a cut or shifted
    // block. For "name 3\na/b\n" nl is 6, so the bytes start at 7, the newline is at 10 and `at`
    // moves on by 11.
    if (nl + 1 + n + 1 > rest.size() || rest[nl + 1 + n] != '\n') return false;
    out.assign(rest.substr(nl + 1, n));
    at += nl + 1 + n + 1;
    return true;
}

// A new file for the owner only, never through a link, filled and synced.
bool writeNewFile(const std::string& path, const std::string& text) {
    ::unlink(path.c_str());
    // O_EXCL makes the open fail if anything still stands at the path, so the text never lands in
    // an existing file.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = kv::FileSystem::writeAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    // close comes first in the condition so that the descriptor is released even when the write
    // failed, and its own error still counts.
    ok = ::close(fd) == 0 && ok;
    if (!ok) ::unlink(path.c_str());
    return ok;
}

// Syncing a file does not by itself make its folder entry durable; renames and removals need the
// folder synced as well.
bool syncFolder(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

// Leaves a partial temporary behind on failure; install calls rollBack, which finds it by name and
// token.
bool AssetsStorage::copyToTemporary(const AssetItem& item, const std::string& token) const {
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
    std::string temp = temporaryPath(to, token);
    // Unlike writeNewFile this does not unlink first, so a name listed twice in one plan fails
    // here on its second copy and the install is rolled back.
    int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        kv::log("can not create file %s", temp.c_str());
        return false;
    }
    char block[kCopyBlock];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, block, sizeof block);
        if (n == 0) break;
        if (n < 0 || !kv::FileSystem::writeAll(out, block, static_cast<size_t>(n))) {
            ok = false;
            break;
        }
    }
    ::close(in);
    // The data must be on disk before the journal says committed, because recovery then renames
    // this file without checking its contents.
    ok = ok && ::fsync(out) == 0;
    ok = ::close(out) == 0 && ok;
    if (!ok) kv::log("can not write %s", temp.c_str());
    return ok;
}

bool AssetsStorage::writeJournal(const Journal& journal) const {
    std::string text = kJournalMagic;
    text += journal.committed ? "\ncommitted\n" : "\ncopying\n";
    appendBlock(text, "token", journal.token);
    appendBlock(text, "version", journal.version);
    appendBlock(text, "table", journal.hashTableText);
    for (const std::string& name : journal.names) appendBlock(text, "name", name);
    return writeBookkeeping(journalFile(), text);
}

// Gives nullopt when the journal cannot be read at all and a Journal with an empty token when its
// text is malformed; the caller treats both as unreadable.
std::optional<AssetsStorage::Journal> AssetsStorage::readJournal() const {
    if (!usable() || !isDirectoryNoFollow(hashDir())) return std::nullopt;
    auto bytes = kv::FileSystem::readFile(journalFile());
    if (!bytes) return std::nullopt;
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    Journal j;
    std::string head = std::string(kJournalMagic) + "\n";
    // `at` may be used as an offset only after the next check has shown that the text is at least
    // this long.
    size_t at = head.size();
    if (text.substr(0, head.size()) != head) return Journal{};
    if (text.substr(at, 10) == "committed\n") {
        j.committed = true;
        at += 10;
    } else if (text.substr(at, 8) == "copying\n") {
        at += 8;
    } else {
        return Journal{};
    }
    if (!readBlock(text, at, "token", j.token) || !readBlock(text, at, "version", j.version) ||
        !readBlock(text, at, "table", j.hashTableText))
        return Journal{};
    std::string name;
    // Names run to the end of the text, so one damaged or unsafe name rejects the whole journal
    // rather than leaving a shorter list that looks complete.
    while (at < text.size()) {
        if (!readBlock(text, at, "name", name) || !isSafeAssetName(name)) return Journal{};
        j.names.push_back(name);
    }
    // Tokens are ours: hex only, so a temporary name never leaves its folder.
    if (j.token.empty() || j.token.find_first_not_of("0123456789abcdef") != std::string::npos)
        return Journal{};
    return j;
}

// Touches only temporary names, so the installed files stay as they were; those not yet created
// are simply not found. The journal goes last: if this is cut short, it still names what remains
// to be deleted.
void AssetsStorage::rollBack(const Journal& journal) const {
    for (const std::string& name : journal.names) {
        std::string to = versionPath(name);
        if (!to.empty()) ::unlink(temporaryPath(to, journal.token).c_str());
    }
    ::unlink(temporaryPath(hashFile(), journal.token).c_str());
    ::unlink(temporaryPath(versionFile(), journal.token).c_str());
    ::unlink(journalFile().c_str());
}

// Can be run again after a cut at any point, since each step skips what an earlier run has done.
// On a false return before the last line the journal is still there, so the next recovery resumes
// from it.
bool AssetsStorage::finishInstall(const Journal& journal) const {
    std::set<std::string> folders;
    for (const std::string& name : journal.names) {
        std::string to = versionPath(name);
        if (to.empty()) return false;
        std::string temp = temporaryPath(to, journal.token);
        struct stat st;
        if (::lstat(temp.c_str(), &st) != 0) continue;  // renamed before the cut
        // A file cannot be renamed over a folder, so a folder left where the new content has a
        // file is removed first.
        if (::lstat(to.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            std::error_code ec;
            fs::remove_all(to, ec);
        }
        if (std::rename(temp.c_str(), to.c_str()) != 0) {
            kv::log("can not install %s", name.c_str());
            return false;
        }
        // A set, so a folder that received many files is synced once.
        folders.insert(fs::path(to).parent_path().string());
    }
    for (const std::string& dir : folders) syncFolder(dir);
    kv::log("deploy done...");

    AssetMap remote;
    parseHashTable(journal.hashTableText, remote);
    // Cleaning has to wait for the renames: the temporary names are not in the table, so an
    // earlier clean-up would delete the new files before they were installed.
    cleanVersionFolder(remote);
    kv::log("cleanup done ....");
    cleanCacheFolder(remote);
    kv::log("cleanupcachefolder done ....");
    // The bookkeeping was written before the commit, so nothing here needs room on the disk.
    // The version file last: it names the install only once everything else is in place.
    for (const std::string& file : {hashFile(), versionFile()}) {
        std::string temp = temporaryPath(file, journal.token);
        struct stat st;
        if (::lstat(temp.c_str(), &st) == 0 && std::rename(temp.c_str(), file.c_str()) != 0) {
            kv::log("can not install %s", file.c_str());
            return false;
        }
    }
    // Removing the journal ends the transaction. Up to here a restart repeats the function, finds
    // no temporaries left and arrives at this line again.
    return ::unlink(journalFile().c_str()) == 0 && syncFolder(hashDir());
}

// A false result can mean two things: before the commit the old content is untouched, after it the
// journal remains for recoverInterruptedInstall to finish. An interrupted install should be
// recovered before a new one, as both use the same journal path.
bool AssetsStorage::install(const InstallPlan& plan) const {
    if (!usable() || !foldersAreOurs()) return false;
    Journal journal;
    journal.token = newToken();
    journal.version = plan.version;
    journal.hashTableText = plan.hashTableText;
    for (const AssetItem& item : plan.items) journal.names.push_back(item.name);
    // The journal is written before the first temporary exists, so after a cut the token and names
    // needed to find the temporaries are already on disk.
    if (!writeJournal(journal)) return false;
    for (const AssetItem& item : plan.items) {
        if (!copyToTemporary(item, journal.token)) {
            kv::log("deploy failed at %s", item.name.c_str());
            rollBack(journal);
            return false;
        }
    }
    if (!writeNewFile(temporaryPath(hashFile(), journal.token), plan.hashTableText) ||
        !writeNewFile(temporaryPath(versionFile(), journal.token), plan.version)) {
        kv::log("can not write the new bookkeeping");
        rollBack(journal);
        return false;
    }
    // The turning point: with this state on disk, recovery completes the new version instead of
    // dropping it. That is why the bodies and both bookkeeping files must be complete by now.
    journal.committed = true;
    if (!writeJournal(journal)) {
        rollBack(journal);
        return false;
    }
    return finishInstall(journal);
}

// Meant to run while no install is active, because it would treat the journal of a running one as
// interrupted.
AssetsStorage::Recovery AssetsStorage::recoverInterruptedInstall() const {
    if (!usable()) return Recovery::Nothing;
    // A kill while the bookkeeping was written leaves its temporary file behind.
    if (isDirectoryNoFollow(hashDir())) {
        for (const std::string& file : {journalFile(), hashFile(), versionFile()})
            kv::FileSystem::removeTempFiles(file);
    }
    struct stat st;
    // No journal means no install was under way; the final files are left alone.
    if (::lstat(journalFile().c_str(), &st) != 0) return Recovery::Nothing;
    if (!foldersAreOurs()) return Recovery::Failed;
    std::optional<Journal> journal = readJournal();
    if (!journal || journal->token.empty()) {
        // Unreadable: its temporary files (if any) are not listed anywhere and go with the
        // next clean-up of the version folder.
        kv::log("update journal unreadable, dropped");
        ::unlink(journalFile().c_str());
        return Recovery::RolledBack;
    }
    if (!journal->committed) {
        rollBack(*journal);
        kv::log("interrupted update to %s rolled back", journal->version.c_str());
        return Recovery::RolledBack;
    }
    // On failure the journal stays, so the next call tries again.
    if (!finishInstall(*journal)) {
        kv::log("interrupted update to %s could not be finished yet", journal->version.c_str());
        return Recovery::Failed;
    }
    kv::log("interrupted update to %s finished", journal->version.c_str());
    return Recovery::Finished;
}

size_t AssetsStorage::cleanVersionFolder(const AssetMap& keep) const {
    if (!usable()) return 0;
    std::string base = versionDir();
    if (!isDirectoryNoFollow(base)) return 0;
    // Paths are gathered first and deleted after the walk, so the folder does not change under the
    // iterator. If the walk stops on an error, the files found so far are still deleted.
    std::vector<fs::path> doomed;
    std::error_code ec;
    // Links to folders are not followed (the iterator's default), links are never deleted
    // through, and "." and ".." are not listed.
    fs::recursive_directory_iterator it(base, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        // symlink_status describes the link and not its target, so links are skipped here. Folders
        // are skipped too, and emptied ones stay.
        if (!fs::is_regular_file(it->symlink_status(sec))) continue;
        // Turns the path into the form of the table's keys: "W/version/ui/a.png" below "W/version"
        // becomes "ui/a.png".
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
    // Cache files are named by hash, not by asset name, so two names with the same hash share one
    // entry here and one file in the cache.
    std::set<std::string> hashes;
    for (const auto& [name, item] : keep) hashes.insert(item.hash);
    std::vector<fs::path> doomed;
    std::error_code ec;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        fs::file_status st = it->symlink_status(sec);
        // Only folders are spared, so a link in the cache goes too unless its name is a wanted
        // hash; unlink removes the link and not its target.
        if (fs::is_directory(st)) continue;
        if (!hashes.count(it->path().filename().string())) doomed.push_back(it->path());
    }
    size_t removed = 0;
    for (const fs::path& p : doomed) {
        if (::unlink(p.c_str()) == 0) ++removed;
    }
    return removed;
}

// Creates only the hash folder, so `path` must lie directly in it.
bool AssetsStorage::writeBookkeeping(const std::string& path, const std::string& text) const {
    if (!usable() || !makeFoldersBelow(hashDir(), "")) return false;
    struct stat st;
    // Whatever is not a regular file, such as a link, is cleared from the path before the new text
    // is written.
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) ::unlink(path.c_str());
    return kv::FileSystem::writeFileAtomic(path, text.data(), text.size());
}

// Writes straight to the final file, outside the journal; install instead goes through a temporary
// name so that the version changes last.
bool AssetsStorage::writeVersionName(const std::string& version) const {
    return writeBookkeeping(versionFile(), version);
}

bool AssetsStorage::writeHashTable(const std::string& text) const {
    return writeBookkeeping(hashFile(), text);
}

// nullopt means there was nothing to read, which differs from an empty string, the content of an
// empty file.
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
