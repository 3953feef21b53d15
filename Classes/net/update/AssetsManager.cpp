/*
 * Updates the game's content in two background steps: a check that compares the server's hash
 * table with the files in use, and a download that verifies and installs what differs. Each worker
 * thread gets its own Job copy, shares results under state_ and reports through queue_. A frame
 * listener takes one message at a time and passes it to the delegate, so callbacks do not run on a
 * worker. setupVersionData is optional and comes before the check; processUpdate needs a check
 * that has set updateReady_.
 */
#include "Classes/net/update/AssetsManager.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "Classes/net/update/AssetsStorage.h"
#include "engine/crypto/Md5.h"
#include "engine/director/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"
#include "engine/net/HttpFetch.h"
#include "engine/settings/UserSettings.h"

namespace {

constexpr size_t kMaxVersionFileBytes = 64 * 1024;
constexpr size_t kMaxVersionHashBytes = 1024;

std::string trimmedLower(std::string s) {
    // Text made only of blanks is emptied by this loop, and the erase below then removes nothing.
    // " AB12" with a line end becomes "ab12".
    while (!s.empty() &&
           (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    size_t start = s.find_first_not_of(" \t\r\n");
    s.erase(0, start == std::string::npos ? s.size() : start);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The first search path holding `name`, searched without the file system's cache (which belongs
// to the main thread).
std::string findInSearchPaths(const std::vector<std::string>& paths, const std::string& name) {
    // The first hit wins, so the order of the search paths decides which copy of a file is
    // compared with the new table.
    for (const std::string& dir : paths) {
        std::string candidate = joinAssetPath(dir, name);
        if (kv::FileSystem::fileExists(candidate)) return candidate;
    }
    return "";
}

// The code a failed transfer reports: the HTTP status when the server answered with another
// one, otherwise the negated HttpError.
int transferCode(const kv::HttpResponse& r) {
    if (r.succeeded) return 0;
    // A 404 answer is reported as 404, while an HttpError with the value 3 becomes -3, so the sign
    // tells the two kinds apart.
    if (r.error == kv::HttpError::Status && r.statusCode > 0) return static_cast<int>(r.statusCode);
    return -static_cast<int>(r.error);
}

}  // namespace

// What a worker needs, copied on the main thread when it starts.
struct AssetsManager::Job {
    Settings settings;
    AssetsVersion version;
    // When set, runCheck takes the version from the copy above and does not fetch the version
    // file.
    bool fromVersionData = false;
    std::string writableDir;
    std::vector<std::string> searchPaths;
    std::string versionHash;
    // This and the next three members hold what an earlier check found; runDownload works from
    // them, and runCheck builds its own values instead.
    std::string hashTableText;
    AssetMap remoteMap;
    std::vector<AssetItem> downloadList;
    // Kept at 1 or more, because the progress calculation divides by it.
    uint64_t totalSize = 1;

    kv::HttpFetchOptions fetchOptions(const std::atomic<bool>* cancel, uint64_t maxBytes) const {
        kv::HttpFetchOptions o;
        // Settings below the minimum are raised: the connect limit to 1 s, the stall limit to 0.
        o.connectTimeout = std::chrono::seconds(std::max(settings.connectTimeoutSeconds, 1));
        o.stallTimeout = std::chrono::seconds(std::max(settings.stallTimeoutSeconds, 0));
        o.maxBytes = maxBytes;
        o.cancel = cancel;
        return o;
    }
};

AssetsManager::AssetsManager(std::string versionFileUrl, std::string fallbackRoot,
                             std::string storagePath)
    : versionFileUrl_(std::move(versionFileUrl)),
      fallbackRoot_(std::move(fallbackRoot)),
      storagePath_(std::move(storagePath)) {
    // An install cut off last time is settled before anything reads the installed files.
    AssetsStorage(kv::FileSystem::instance().writableDir()).recoverInterruptedInstall();
    startDispatcher();
}

AssetsManager::~AssetsManager() {
    {
        // The flag is set under the mutex that pause waits with. Otherwise a worker could test the
        // flag, miss the notification and sleep for its full delay.
        std::lock_guard<std::mutex> lock(pauseMutex_);
        cancel_ = true;
    }
    pauseWake_.notify_all();
    // Both workers use this object's members, so they must have ended before it goes away. The
    // transfers were given cancel_ as well as the pauses.
    if (checkThread_.joinable()) checkThread_.join();
    if (downloadThread_.joinable()) downloadThread_.join();
    kv::Director& director = kv::Director::instance();
    if (listener_ && director.hasFrameListener(listener_)) director.removeFrameListener(listener_);
}

void AssetsManager::startDispatcher() {
    kv::Director& director = kv::Director::instance();
    // Called again before each run, so that messages are delivered even if the director has
    // dropped the listener since; a listener still registered is not added twice.
    if (listener_ && director.hasFrameListener(listener_)) return;
    listener_ = director.addFrameListener([this](float) { dispatchOneMessage(); });
}

bool AssetsManager::setSettings(const Settings& settings) {
    // A change is refused during work, because the running worker has its own copy of the settings
    // and would not see it.
    if (isWorking()) return false;
    std::lock_guard<std::mutex> lock(state_);
    settings_ = settings;
    return true;
}

AssetsManager::Settings AssetsManager::settings() const {
    std::lock_guard<std::mutex> lock(state_);
    return settings_;
}

bool AssetsManager::setupVersionData(const std::string& text) {
    if (isWorking()) {
        kv::log("version data ignored while the updater is working");
        return false;
    }
    AssetsVersion parsed;
    bool ok = parseVersionData(text, parsed);
    std::lock_guard<std::mutex> lock(state_);
    // On a failed parse the version name is emptied and the flag stays off, so the next check
    // reads the version file. The base version is taken over even then.
    version_.version.clear();
    setupFromVersionData_ = false;
    version_.baseVersion = parsed.baseVersion;
    if (!ok) return false;
    version_ = parsed;
    setupFromVersionData_ = true;
    kv::log("succ get version from serverListRequest !!!");
    return true;
}

AssetsManager::Job AssetsManager::snapshot() const {
    Job job;
    {
        // One lock covers all the shared members, so the copy is consistent: list, table text and
        // total size belong to the same check.
        std::lock_guard<std::mutex> lock(state_);
        job.settings = settings_;
        job.version = version_;
        job.fromVersionData = setupFromVersionData_;
        job.versionHash = versionHash_;
        job.hashTableText = hashTableText_;
        job.remoteMap = remoteMap_;
        job.downloadList = downloadList_;
        job.totalSize = totalSize_;
    }
    kv::FileSystem& fs = kv::FileSystem::instance();
    job.writableDir = fs.writableDir();
    job.searchPaths = fs.searchPaths();
    return job;
}

void AssetsManager::joinFinished() {
    // A worker that has ended still has to be joined, since assigning to a joinable std::thread
    // terminates the program. A worker that is still running is left alone, so this does not block
    // on it.
    if (!checkRunning_ && checkThread_.joinable()) checkThread_.join();
    if (!downloadRunning_ && downloadThread_.joinable()) downloadThread_.join();
}

bool AssetsManager::checkUpdateAsync() {
    if (isWorking()) {
        kv::log("update check refused: the updater is working");
        return false;
    }
    joinFinished();
    startDispatcher();
    {
        std::lock_guard<std::mutex> lock(state_);
        // Cleared before the check starts, so a check that fails or finds nothing new also takes
        // back the permission an earlier one gave to processUpdate.
        updateReady_ = false;
    }
    checkRunning_ = true;
    // The capture calls snapshot on the calling thread, before the worker exists. The worker then
    // changes only its own Job, which is why the lambda is mutable.
    checkThread_ = std::thread([this, job = snapshot()]() mutable {
        bool needed = runCheck(job);
        // Sent however the check ends. The value 0 covers both a failed check and current content;
        // a failure that was reported has put its Error message in the queue first.
        post(AssetsMessageKind::CheckFinished, needed ? 1 : 0);
        checkRunning_ = false;
    });
    return true;
}

bool AssetsManager::processUpdate(int packType) {
    if (packType != kPackIncremental) {
        kv::log("pack type %d is not supported", packType);
        return false;
    }
    if (isWorking()) {
        kv::log("update refused: the updater is working");
        return false;
    }
    {
        // Without a checked list the clean-up would take the installed files for stale ones.
        std::lock_guard<std::mutex> lock(state_);
        if (!updateReady_) {
            kv::log("update refused: no check has found an update");
            return false;
        }
    }
    joinFinished();
    startDispatcher();
    // These two tell the outcome of the last download. They are reset here and set again when
    // dispatchOneMessage handles the message that ends the download.
    finished_ = false;
    succeeded_ = false;
    proceeding_ = true;
    downloadRunning_ = true;
    downloadThread_ = std::thread([this, job = snapshot()]() mutable {
        runDownload(job);
        // Cleared on every way the download ends; the main thread learns the outcome from the
        // download's last message, not from this flag.
        proceeding_ = false;
        downloadRunning_ = false;
    });
    return true;
}

void AssetsManager::post(AssetsMessageKind kind, int value, std::string text, bool endsDownload) {
    AssetsMessage m;
    m.kind = kind;
    m.value = value;
    m.text = std::move(text);
    m.endsDownload = endsDownload;
    queue_.push(std::move(m));
}

void AssetsManager::pause(std::chrono::milliseconds delay) {
    std::unique_lock<std::mutex> lock(pauseMutex_);
    // Returns early once cancel_ is set, so callers must test the flag again afterwards.
    pauseWake_.wait_for(lock, delay, [this] { return cancel_.load(); });
}

// Fills the body and returns true on the first success. After the last failed try it posts one
// Error with the latest code, while each single failure is only logged. The format must take
// exactly one int.
bool AssetsManager::fetchWithRetries(const Job& job, const std::string& url,
                                     const char* failureFormat, size_t maxBytes,
                                     std::string* body) {
    kv::HttpFetchOptions options = job.fetchOptions(&cancel_, maxBytes);
    // Retries come on top of the first try: 2 retries give 3 tries, and 0 or a negative setting
    // gives 1.
    int tries = 1 + (job.settings.transferRetries > 0 ? job.settings.transferRetries : 0);
    int code = 0;
    for (int i = 0; i < tries && !cancel_; ++i) {
        if (i > 0) pause(job.settings.retryDelay);
        if (cancel_) break;
        kv::HttpResponse r = kv::httpFetch(url, options);
        if (r.succeeded) {
            *body = std::move(r.body);
            return true;
        }
        code = transferCode(r);
        kv::log(failureFormat, code);
    }
    post(AssetsMessageKind::Error, code);
    return false;
}

bool AssetsManager::runCheck(Job& job) {
    AssetsStorage storage(job.writableDir);
    // Finishes or undoes a half-done install first, since the installed table read in step 3 must
    // match the files on disk.
    storage.recoverInterruptedInstall();
    AssetsVersion v = job.version;

    // 1. The version, from the version data or the version file.
    if (!job.fromVersionData) {
        kv::HttpResponse r =
            kv::httpFetch(versionFileUrl_, job.fetchOptions(&cancel_, kMaxVersionFileBytes));
        const std::string& body = r.body;
        if (!r.succeeded) {
            int code = transferCode(r);
            kv::log("can not get version file content, error code is %d", code);
            post(AssetsMessageKind::Error, code);
            return false;
        }
        if (!parseVersionFile(body, fallbackRoot_, v)) {
            post(AssetsMessageKind::Error, kAssetsErrorNoVersion);
            return false;
        }
        // The version read from the file is stored so that the snapshot for the later download has
        // its content root and name.
        std::lock_guard<std::mutex> lock(state_);
        version_ = v;
    }
    post(AssetsMessageKind::VersionRead, 0, v.version);

    // 2. The version hash.
    std::string versionHash;
    if (!fetchWithRetries(job, v.contentRoot + "/versionhash.txt",
                          "can not get version file content1, error code is %d",
                          kMaxVersionHashBytes, &versionHash))
        return false;
    // The computed MD5 text is lowercase without blanks, so the server's text is brought to the
    // same form before the comparisons below.
    versionHash = trimmedLower(versionHash);
    {
        std::lock_guard<std::mutex> lock(state_);
        versionHash_ = versionHash;
    }

    // 3. The installed state; current content ends the check here.
    AssetMap local;
    std::optional<std::string> installed = storage.readHashTable();
    if (installed) {
        parseHashTable(*installed, local);
    } else {
        kv::log("cannot read %s\n", storage.hashFile().c_str());
    }
    {
        std::lock_guard<std::mutex> lock(state_);
        localMap_ = local;
    }
    // The MD5 of the installed table text stands for the whole content: if it equals the version
    // hash, no file is compared. Only the version name is recorded, and false means that no update
    // is needed.
    if (installed && kv::md5Hex(*installed) == versionHash) {
        storage.writeVersionName(v.version);
        return false;
    }

    // 4. The hash table of the new version.
    char url[4096];
    std::snprintf(url, sizeof url, "%s/hashv/%s.txt", v.contentRoot.c_str(), v.version.c_str());
    std::string table;
    if (!fetchWithRetries(job, url, "can not get hash table, error code is %d",
                          job.settings.maxTableBytes, &table))
        return false;
    // The version hash also vouches for the downloaded table; a table with another MD5 is dropped
    // before it is parsed or stored.
    if (kv::md5Hex(table) != versionHash) {
        post(AssetsMessageKind::Error, kAssetsErrorHashTableMismatch);
        kv::log("not equal of md5 for hash table");
        return false;
    }
    AssetMap remote;
    parseHashTable(table, remote);

    // 5. What differs from the files the game would read now.
    std::vector<AssetItem> list;
    uint64_t total = 0;
    for (const auto& [name, item] : remote) {
        std::string found = findInSearchPaths(job.searchPaths, name);
        if (!found.empty()) {
            // Only the 32 digits count here, in lowercase, so an extension in the table does not
            // make a matching file look changed.
            std::optional<std::string> digest = kv::md5FileHex(found);
            if (digest && *digest == assetDigest(item.hash)) continue;
        }
        auto l = local.find(name);
        // This compares the full hash texts of the two tables, with extension and letter case, and
        // does not read the file.
        if (l != local.end() && l->second.hash == item.hash) continue;
        list.push_back(item);
        total += item.size;
    }
    // The list can be empty or hold only files of size 0; a total of 1 keeps the progress division
    // valid.
    if (total < 1) total = 1;
    {
        // The results and updateReady_ change under one lock, so processUpdate cannot see the
        // permission without the list that belongs to it.
        std::lock_guard<std::mutex> lock(state_);
        hashTableText_ = table;
        remoteMap_ = remote;
        downloadList_ = list;
        totalSize_ = total;
        updateReady_ = true;
    }
    // The message carries an int, so a larger total is reported as INT_MAX; getTotalSize gives the
    // full number.
    post(AssetsMessageKind::SizeRead, total > INT_MAX ? INT_MAX : static_cast<int>(total));
    return true;
}

bool AssetsManager::runDownload(Job& job) {
    AssetsStorage storage(job.writableDir);
    // Marks the message as the end of the download, which is what makes the main thread set
    // finished_ and call onDownloadEnded with false.
    auto fail = [this](int code) {
        post(AssetsMessageKind::Error, code, "", true);
        return false;
    };
    if (!storage.usable()) {
        kv::log("no writable directory for the update");
        return fail(kAssetsErrorNoStorage);
    }
    if (!storage.foldersAreOurs()) return fail(kAssetsErrorNoStorage);
    if (storage.recoverInterruptedInstall() == AssetsStorage::Recovery::Failed)
        return fail(kAssetsErrorDeploy);
    const std::string& root = job.version.contentRoot;
    kv::log("downloading version %s", job.version.version.c_str());

    // 1. Every body into the cache, verified.
    kv::HttpFetchOptions options = job.fetchOptions(&cancel_, job.settings.maxBodyBytes);
    size_t good = 0;
    uint64_t downloaded = 0;
    for (const AssetItem& item : job.downloadList) {
        if (cancel_) break;
        std::string path = storage.prepareCacheFile(item.hash);
        if (path.empty()) {
            kv::log("can not create file %s", storage.cachePath(item.hash).c_str());
            // This Error does not end the download. Leaving the loop makes the count below fall
            // short, and that posts the closing kAssetsErrorIncomplete, so the delegate gets two
            // onError calls and one onDownloadEnded.
            post(AssetsMessageKind::Error, kAssetsErrorCreateFile);
            break;
        }
        kv::HttpResponse r = kv::httpFetchToFile(root + "/res/" + item.hash, path, options);
        if (!r.succeeded) {
            if (r.error == kv::HttpError::File) {
                kv::log("can not create file %s: %s", path.c_str(), r.errorText.c_str());
            }
            kv::log("error when down-load package");
            // A partial body must not stay in the cache under the name of a complete one.
            storage.removeCacheFile(item.hash);
            post(AssetsMessageKind::Error,
                 r.error == kv::HttpError::File ? kAssetsErrorCreateFile : transferCode(r));
            break;
        }
        // The finished file is read back and compared with the table's digest, so damaged content
        // does not count as good.
        std::optional<std::string> digest = kv::md5FileHex(storage.cachePath(item.hash));
        if (!digest || *digest != assetDigest(item.hash)) {
            kv::log("Failed to down-load %s, with origin name %s", item.hash.c_str(),
                    item.name.c_str());
            storage.removeCacheFile(item.hash);
            post(AssetsMessageKind::Error, kAssetsErrorBodyMismatch);
            break;
        }
        ++good;
        downloaded += item.size;
        // Progress follows the sizes in the table, not the bytes received: 100 of 400 gives 25. It
        // moves only when a whole file has been verified.
        post(AssetsMessageKind::Progress, static_cast<int>(downloaded * 100 / job.totalSize));
    }
    kv::log("downloading summary %d/%d\n", static_cast<int>(good),
            static_cast<int>(job.downloadList.size()));

    // 2. All or nothing.
    if (good != job.downloadList.size()) {
        kv::log("Failed to down-load all.");
        return fail(kAssetsErrorIncomplete);
    }

    // 3-6. Deploy, clean up and record, as one transaction.
    AssetsStorage::InstallPlan plan;
    plan.version = job.version.version;
    plan.hashTableText = job.hashTableText;
    plan.remote = job.remoteMap;
    plan.items = job.downloadList;
    // A failed install may have got far enough to be completed. Recovery that reports Finished
    // counts as success; with another result the download ends with an error.
    if (!storage.install(plan)) {
        if (storage.recoverInterruptedInstall() != AssetsStorage::Recovery::Finished)
            return fail(kAssetsErrorDeploy);
    }
    {
        std::lock_guard<std::mutex> lock(state_);
        // The remote table now describes the installed files.
        localMap_ = job.remoteMap;
    }

    {
        std::lock_guard<std::mutex> lock(state_);
        // The checked list is used up, so another processUpdate is refused until a new check finds
        // an update.
        updateReady_ = false;
    }
    // 7.
    post(AssetsMessageKind::Success, 0, "", true);
    kv::log("Success update to new version");
    return true;
}

void AssetsManager::onSuccessMessage() {
    // The archive mode (unused here) leaves its pack in the storage path; with no storage
    // path there is nothing of ours to remove.
    if (!storagePath_.empty()) std::remove(joinAssetPath(storagePath_, "version.zip").c_str());
    // Done on the dispatching side and not in the worker, because the file system's cache belongs
    // to the main thread; it is emptied before the delegate hears of the success.
    kv::FileSystem::instance().purgeCache();
}

// Handles at most one message and returns false when the queue is empty. The outcome flags and the
// cache are dealt with before the delegate is looked at, so they are right even without one.
bool AssetsManager::dispatchOneMessage() {
    AssetsMessage m;
    if (!queue_.pop(m)) return false;
    if (m.kind == AssetsMessageKind::Success) onSuccessMessage();
    if (m.endsDownload) {
        finished_ = true;
        succeeded_ = m.kind == AssetsMessageKind::Success;
    }
    AssetsManagerDelegateProtocol* d = delegate_;
    if (!d) return true;
    switch (m.kind) {
        case AssetsMessageKind::Success:
            d->onSuccess();
            break;
        case AssetsMessageKind::FlushSettings:
            kv::UserSettings::instance().flush();
            break;
        case AssetsMessageKind::Progress:
            d->onProgress(m.value);
            break;
        case AssetsMessageKind::Error:
            d->onError(m.value);
            break;
        case AssetsMessageKind::CheckFinished:
            d->onCheckFinished(m.value != 0);
            break;
        case AssetsMessageKind::VersionRead:
            d->onVersionRead(m.text);
            break;
        case AssetsMessageKind::SizeRead:
            d->onSizeRead(m.value);
            break;
    }
    // Comes after the onSuccess or onError of the same message, so the delegate already knows the
    // cause when it learns that the download is over.
    if (m.endsDownload) d->onDownloadEnded(m.kind == AssetsMessageKind::Success);
    return true;
}

bool AssetsManager::isSetupFromVersionData() const {
    std::lock_guard<std::mutex> lock(state_);
    return setupFromVersionData_;
}

bool AssetsManager::isBaseOutOfDate() const {
    std::lock_guard<std::mutex> lock(state_);
    // True when the version data asks for a base newer than this client's own version.
    return isVersionNewer(version_.baseVersion, kClientVersion);
}

std::string AssetsManager::getVersion() const {
    std::lock_guard<std::mutex> lock(state_);
    return version_.version;
}

std::string AssetsManager::getBaseVersion() const {
    std::lock_guard<std::mutex> lock(state_);
    return version_.baseVersion;
}

std::string AssetsManager::getContentRoot() const {
    std::lock_guard<std::mutex> lock(state_);
    return version_.contentRoot;
}

std::string AssetsManager::getVersionHash() const {
    std::lock_guard<std::mutex> lock(state_);
    return versionHash_;
}

uint64_t AssetsManager::getTotalSize() const {
    // The getters lock and return copies, because a worker may replace the members at the same
    // time.
    std::lock_guard<std::mutex> lock(state_);
    return totalSize_;
}

std::vector<AssetItem> AssetsManager::getDownloadList() const {
    std::lock_guard<std::mutex> lock(state_);
    return downloadList_;
}

AssetMap AssetsManager::getLocalMap() const {
    std::lock_guard<std::mutex> lock(state_);
    return localMap_;
}

AssetMap AssetsManager::getRemoteMap() const {
    std::lock_guard<std::mutex> lock(state_);
    return remoteMap_;
}
