#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/net/update/AssetsHashTable.h"

// Joins two path parts: a "/" goes between them only when the left part is non-empty and does
// not already end with one; backslashes become forward slashes.
std::string joinAssetPath(std::string_view left, std::string_view right);

// The updater's files under the writable directory W, and the only code that writes them:
//
//   W/version/<name>    installed files (first in the file search)
//   W/cache/<hash>      downloaded bodies before deployment
//   W/hash/version.dat  the installed content version name
//   W/hash/ver.hash     the hash table text of the installed content
//   W/hash/deploy.journal  an install under way (see install)
//
// Names must pass isSafeAssetName and hashes isValidAssetHash, and nothing is followed through
// a symbolic link below those folders, so no table can make it write anywhere else. Without a
// writable directory nothing is written at all.
class AssetsStorage {
public:
    explicit AssetsStorage(std::string writableDir);

    bool usable() const { return !root_.empty(); }
    // False (with a log line) when one of the three top folders exists but is not a real
    // folder: a link there would carry the writes below it out of the writable directory.
    bool foldersAreOurs() const;
    std::string versionDir() const { return joinAssetPath(root_, "version"); }
    std::string cacheDir() const { return joinAssetPath(root_, "cache"); }
    std::string hashDir() const { return joinAssetPath(root_, "hash"); }
    std::string versionFile() const { return joinAssetPath(root_, "hash/version.dat"); }
    std::string hashFile() const { return joinAssetPath(root_, "hash/ver.hash"); }
    // "" for a hash or name that is refused.
    std::string cachePath(const std::string& hash) const;
    std::string versionPath(const std::string& name) const;

    // The path for the cache file of `hash`, its folder made; "" when refused or the folder
    // cannot be made. The download replaces the file there, never writing through a link.
    std::string prepareCacheFile(const std::string& hash) const;
    void removeCacheFile(const std::string& hash) const;

    // A new version to install: the downloaded items (their bodies in the cache), the whole
    // remote map and its hash table text, and the version name.
    struct InstallPlan {
        std::string version;
        std::string hashTableText;
        AssetMap remote;
        std::vector<AssetItem> items;
    };
    // Installs the plan as one transaction, journalled in W/hash/deploy.journal:
    //   1. every item is copied from the cache to a temporary name beside its place (owner
    //      only, 1024-byte blocks) and synced;
    //   2. the new hash table and version file are written under temporary names too;
    //   3. the journal is marked committed;
    //   4. all are renamed into place, the folders cleaned of what the plan does not list, and
    //      the version file renamed last; the journal goes. Nothing after 3 needs disk space.
    // A failure before 3 leaves the old install whole; a cut after it (a kill) is finished by
    // recoverInterruptedInstall.
    bool install(const InstallPlan& plan) const;
    enum class Recovery { Nothing, RolledBack, Finished, Failed };
    // At start: an install cut off (a kill, a full disk) is rolled back when it had not
    // committed and finished when it had.
    Recovery recoverInterruptedInstall() const;
    std::string journalFile() const { return joinAssetPath(root_, "hash/deploy.journal"); }
    // Deletes every regular file below W/version whose relative path is not a name in `keep`.
    size_t cleanVersionFolder(const AssetMap& keep) const;
    // Deletes every file of W/cache whose name is not the hash of an item in `keep`.
    size_t cleanCacheFolder(const AssetMap& keep) const;

    bool writeVersionName(const std::string& version) const;
    bool writeHashTable(const std::string& text) const;
    std::optional<std::string> readHashTable() const;
    std::optional<std::string> readVersionName() const;

private:
    struct Journal;
    bool copyToTemporary(const AssetItem& item, const std::string& token) const;
    bool finishInstall(const Journal& journal) const;
    void rollBack(const Journal& journal) const;
    bool writeJournal(const Journal& journal) const;
    std::optional<Journal> readJournal() const;
    bool writeBookkeeping(const std::string& path, const std::string& text) const;

    std::string root_;
};
