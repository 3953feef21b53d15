#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "devserver/ContentPublisher.h"

namespace httplib {
class Server;
}

namespace kvdev {

// Path prefix of the published content; the version data's "cdn" is base URL + this.
constexpr const char kContentPath[] = "/content";

// A fault played on the next content request whose path ends with `path` ("" any), `times`
// times, then forgotten.
struct ContentFault {
    enum class Kind {
        CorruptBody,     // one byte of the body changed
        CutMidTransfer,  // the full length announced, half the body sent, then the connection
                         // closed
        HttpStatus,      // a bare error answer with `httpStatus`
        Stall,           // half the body sent, then nothing for `stallMs` (or until woken)
    };
    Kind kind = Kind::HttpStatus;
    std::string path;
    int httpStatus = 500;
    int stallMs = 5000;
    int times = 1;
};

// Serves a published content folder under kContentPath (GET only, read-only, no path outside
// the folder) and gives the version data that the server list hands to the client.
class ContentServer {
public:
    // What is served from now on.
    void serve(const PublishedContent& content);
    bool serving() const;

    void pushFault(const ContentFault& fault);
    void clearFaults();
    // Published files requested below kContentPath, oldest first (e.g.
    // "/resfolder/1/res/<md5>"); unknown paths are not recorded, and past
    // kMaxRecordedRequests the older half is forgotten.
    static constexpr size_t kMaxRecordedRequests = 4096;
    std::vector<std::string> requests() const;
    void clearRequests();

    // {"basever","version","cdn","date_version"} as JSON text for a server reached at
    // `baseUrl`; "" while nothing is published.
    std::string versionDataText(const std::string& baseUrl) const;

    void addRoutes(httplib::Server& server);
    // Ends every stalled answer now (the server is stopping).
    void wakeStalls();

private:
    std::optional<ContentFault> takeFault(const std::string& path);

    mutable std::mutex mutex_;
    std::optional<PublishedContent> content_;
    std::vector<ContentFault> faults_;
    std::vector<std::string> requests_;
    std::condition_variable stallWake_;
    bool waking_ = false;
};

}  // namespace kvdev
