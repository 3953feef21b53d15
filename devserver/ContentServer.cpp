/*
 * Answers GET requests from the folder last given to serve(), logs which published files were
 * asked for and can spoil an answer with a queued fault. One mutex guards content, faults, request
 * log and wake flag, since HTTP workers and the owner's calls share them; files are read outside
 * it. Each request is checked against the disk, logged, matched with a fault and then answered.
 * Stalled answers sleep on a condition variable, so wakeStalls() should come before the HTTP
 * server is stopped, or stopping waits for them.
 */
#include "devserver/ContentServer.h"

#include <httplib.h>
#include <sys/stat.h>

#include <memory>

#include "devserver/LogText.h"
#include "engine/files/FileSystem.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/Log.h"

namespace kvdev {

namespace {

// A request path below the content folder: no "..", ".", empty segment or backslash.
bool isServablePath(const std::string& rel) {
    return isPublishableName(rel);
}

}  // namespace

// Keeps the description, not the files: bodies are read from disk at each request.
void ContentServer::serve(const PublishedContent& content) {
    std::lock_guard<std::mutex> lock(mutex_);
    content_ = content;
    waking_ = false;
}

bool ContentServer::serving() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return content_.has_value();
}

void ContentServer::pushFault(const ContentFault& fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.push_back(fault);
}

void ContentServer::clearFaults() {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.clear();
}

std::vector<std::string> ContentServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void ContentServer::clearRequests() {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
}

std::string ContentServer::versionDataText(const std::string& baseUrl) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!content_) return "";
    kv::JsonDocument doc = kv::JsonDocument::object();
    doc.setString("basever", content_->baseVersion);
    doc.setString("version", content_->version);
    // The prefix starts with a slash, so baseUrl must not end in one.
    doc.setString("cdn", baseUrl + kContentPath);
    doc.setInt("date_version", content_->dateVersion);
    return doc.toString();
}

// Takes no lock itself; the caller must hold mutex_. The earliest queued match wins, even if a
// later one has a longer path.
std::optional<ContentFault> ContentServer::takeFault(const std::string& path) {
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        // The size test comes first because the subtraction would wrap for a fault path longer
        // than the request. "b.txt" against "/a/b.txt" compares 5 characters from index 3; an
        // empty path matches everything.
        bool matches = it->path.size() <= path.size() &&
                       path.compare(path.size() - it->path.size(), it->path.size(), it->path) == 0;
        if (!matches) continue;
        // Copied before the erase below invalidates the iterator. With times 2 the entry stays
        // with 1 left; with 1 it goes.
        ContentFault fault = *it;
        if (--it->times <= 0) faults_.erase(it);
        return fault;
    }
    return std::nullopt;
}

void ContentServer::wakeStalls() {
    {
        // Set under the mutex so a stall cannot check the flag, miss the notification and then
        // sleep its full time.
        std::lock_guard<std::mutex> lock(mutex_);
        waking_ = true;
    }
    stallWake_.notify_all();
}

// The handlers capture this object, so it must outlive the server.
void ContentServer::addRoutes(httplib::Server& server) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // An earlier wakeStalls() leaves the flag set; without this reset, stalls on a restarted
        // server would end at once.
        waking_ = false;
    }
    server.Get(R"(/content/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
        std::string rel = req.matches[1];
        std::string folder;
        std::optional<ContentFault> fault;
        {
            // The folder is copied so that a serve() on another thread cannot change it while this
            // request uses it.
            std::lock_guard<std::mutex> lock(mutex_);
            if (content_) folder = content_->folder;
        }
        struct stat st;
        std::string path = folder + (folder.empty() || folder.back() == '/' ? "" : "/") + rel;
        // The name check runs before the path reaches stat(); directories count as not found.
        bool found = !folder.empty() && isServablePath(rel) && ::stat(path.c_str(), &st) == 0 &&
                     S_ISREG(st.st_mode);
        {
            // Only published files are recorded, and only the latest ones: a peer asking for
            // endless made-up paths must not grow the server.
            std::lock_guard<std::mutex> lock(mutex_);
            if (found) {
                // At 4096 entries the oldest 2048 go in one step, so the costly shift to the front
                // happens rarely.
                if (requests_.size() >= kMaxRecordedRequests)
                    requests_.erase(requests_.begin(),
                                    requests_.begin() + kMaxRecordedRequests / 2);
                requests_.push_back("/" + rel);
            }
            // Taken even when the file was not found: a status fault can replace the 404, and
            // other kinds are used up by it.
            fault = takeFault("/" + rel);
        }
        if (fault && fault->kind == ContentFault::Kind::HttpStatus) {
            res.status = fault->httpStatus;
            res.set_content("development server fault", "text/plain");
            return;
        }
        if (!found) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        auto bytes = kv::FileSystem::readFile(path);
        if (!bytes) {
            res.status = 500;
            return;
        }
        // Shared because the content providers below run after this handler has returned.
        auto body = std::make_shared<std::string>(bytes->begin(), bytes->end());
        if (fault && fault->kind == ContentFault::Kind::CorruptBody) {
            // Flipping bits with a non-zero mask always changes the byte and keeps the length; an
            // empty body has no byte to flip, so it gains one.
            if (body->empty()) {
                body->push_back('x');
            } else {
                (*body)[body->size() / 2] ^= 0x5a;
            }
        }
        if (fault) kv::log("devserver: content fault played on %s", logText(rel).c_str());
        if (fault && fault->kind == ContentFault::Kind::Stall) {
            int stallMs = fault->stallMs;
            res.set_content_provider(
                body->size(), "application/octet-stream",
                [this, body, stallMs](size_t offset, size_t, httplib::DataSink& sink) {
                    // A 10-byte body is announced in full, but only 5 bytes go out; the next call
                    // arrives with offset 5 and waits.
                    size_t half = body->size() / 2;
                    if (offset < half) {
                        sink.write(body->data() + offset, half - offset);
                        return true;
                    }
                    std::unique_lock<std::mutex> lock(mutex_);
                    // Waiting releases the mutex, so other requests go on meanwhile.
                    stallWake_.wait_for(lock, std::chrono::milliseconds(stallMs),
                                        [this] { return waking_; });
                    // Aborts the transfer, leaving the client short of the announced length.
                    return false;
                });
            return;
        }
        if (fault && fault->kind == ContentFault::Kind::CutMidTransfer) {
            res.set_content_provider(body->size(), "application/octet-stream",
                                     [body](size_t offset, size_t, httplib::DataSink& sink) {
                                         size_t half = body->size() / 2;
                                         if (offset >= half) return false;  // connection closes
                                         sink.write(body->data() + offset, half - offset);
                                         return true;
                                     });
            return;
        }
        // Reached without a fault and also with a corrupted body, which goes out as a normal
        // answer.
        res.set_content(*body, "application/octet-stream");
    });
}

}  // namespace kvdev
