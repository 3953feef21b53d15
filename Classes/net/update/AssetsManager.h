#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Classes/net/update/AssetsHashTable.h"
#include "Classes/net/update/AssetsMessageQueue.h"
#include "Classes/net/update/AssetsVersionData.h"

// Hears the update engine's events, on the main thread.
class AssetsManagerDelegateProtocol {
public:
    virtual ~AssetsManagerDelegateProtocol() = default;
    // A transfer or a check failed: the HTTP status of an answer that was not 2xx, the negated
    // kv::HttpError of a transfer that got none, or one of the AssetsError codes.
    virtual void onError(int errorCode) = 0;
    virtual void onProgress(int percent) = 0;
    virtual void onSuccess() = 0;
    virtual void onVersionRead(const std::string& version) = 0;
    virtual void onSizeRead(int totalBytes) = 0;
    virtual void onCheckFinished(bool updateNeeded) = 0;
    // The download is over: after onSuccess, or after the last onError of a failed download.
    virtual void onDownloadEnded(bool succeeded) = 0;
};

// Errors that are not a transfer's own code.
enum AssetsError {
    kAssetsErrorNoVersion = -100,          // the version file gave no usable version
    kAssetsErrorHashTableMismatch = -101,  // the hash table's MD5 is not the version hash
    kAssetsErrorCreateFile = -102,         // a cache file could not be created
    kAssetsErrorBodyMismatch = -103,       // a downloaded body has the wrong MD5
    kAssetsErrorIncomplete = -104,         // not every file arrived
    kAssetsErrorDeploy = -105,             // a file could not be installed or recorded
    kAssetsErrorNoStorage = -106,          // no writable directory
};

// The update engine: checks the content server's hash table against the installed content and
// downloads, verifies and installs the files that differ. The check and the download each run on
// a worker thread of their own, never both at once; they talk to the main thread only through
// the message queue, which a frame listener drains one message per frame.
class AssetsManager {
public:
    // The engine's pack types; only the incremental one is used.
    enum PackType { kPackArchive = 1, kPackIncremental = 2 };

    struct Settings {
        int connectTimeoutSeconds = 3;
        int stallTimeoutSeconds = 15;
        // A failed transfer of the version hash or the hash table is tried again this often,
        // after this pause each time.
        int transferRetries = 3;
        std::chrono::milliseconds retryDelay{1000};
        size_t maxTableBytes = 32u << 20;
        uint64_t maxBodyBytes = uint64_t(1) << 30;
    };

    // `versionFileUrl`: where the version file is fetched when no version data was given;
    // `fallbackRoot`: the content root when the version file names none.
    AssetsManager(std::string versionFileUrl, std::string fallbackRoot,
                  std::string storagePath = "");
    // Stops the workers (their transfers are cancelled) and waits for them.
    ~AssetsManager();
    AssetsManager(const AssetsManager&) = delete;
    AssetsManager& operator=(const AssetsManager&) = delete;

    void setDelegate(AssetsManagerDelegateProtocol* delegate) { delegate_ = delegate; }
    // Refused (false) while a worker runs.
    bool setSettings(const Settings& settings);
    Settings settings() const;

    // Takes the version data of the server list. Refused while a worker runs.
    bool setupVersionData(const std::string& text);
    // Starts the check; false (and nothing starts) while a check or a download runs.
    bool checkUpdateAsync();
    // Starts downloading the list of the last check (pack type 2 only); false while a worker
    // runs or when no check has found an update to download.
    bool processUpdate(int packType);

    // Main thread: dispatches the oldest queued message, if any. The frame listener calls it.
    bool dispatchOneMessage();
    size_t queuedMessages() const { return queue_.size(); }

    bool isWorking() const { return checkRunning_ || downloadRunning_; }
    bool isProceeding() const { return proceeding_; }
    // Set when the download's last message has been dispatched.
    bool isFinished() const { return finished_; }
    bool isSucceeded() const { return succeeded_; }
    bool isSetupFromVersionData() const;
    // Whether the content needs a newer client than kClientVersion.
    bool isBaseOutOfDate() const;

    std::string getVersion() const;
    std::string getBaseVersion() const;
    std::string getContentRoot() const;
    std::string getVersionHash() const;
    std::string getVersionFileUrl() const { return versionFileUrl_; }
    uint64_t getTotalSize() const;
    std::vector<AssetItem> getDownloadList() const;
    AssetMap getLocalMap() const;
    AssetMap getRemoteMap() const;

private:
    struct Job;

    void startDispatcher();
    void post(AssetsMessageKind kind, int value = 0, std::string text = "",
              bool endsDownload = false);
    Job snapshot() const;
    bool runCheck(Job& job);
    bool runDownload(Job& job);
    // GETs `url` with the retries of the settings; false once they ran out (or on cancel).
    bool fetchWithRetries(const Job& job, const std::string& url, const char* failureFormat,
                          size_t maxBytes, std::string* body);
    void pause(std::chrono::milliseconds delay);
    void joinFinished();
    void onSuccessMessage();

    const std::string versionFileUrl_;
    const std::string fallbackRoot_;
    const std::string storagePath_;
    AssetsManagerDelegateProtocol* delegate_ = nullptr;

    mutable std::mutex state_;  // guards everything below up to the threads
    Settings settings_;
    AssetsVersion version_;
    bool setupFromVersionData_ = false;
    std::string versionHash_;
    std::string hashTableText_;
    AssetMap localMap_;
    AssetMap remoteMap_;
    std::vector<AssetItem> downloadList_;
    uint64_t totalSize_ = 1;
    bool updateReady_ = false;  // the last check found an update and left its list

    std::thread checkThread_;
    std::thread downloadThread_;
    std::atomic<bool> checkRunning_{false};
    std::atomic<bool> downloadRunning_{false};
    std::atomic<bool> proceeding_{false};
    std::atomic<bool> cancel_{false};
    std::mutex pauseMutex_;
    std::condition_variable pauseWake_;

    // Main thread only.
    bool finished_ = false;
    bool succeeded_ = false;
    int listener_ = 0;

    AssetsMessageQueue queue_;
};
