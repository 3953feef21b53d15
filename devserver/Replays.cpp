/*
 * Keeps battle reports as text under a place and an id, and answers requests for them. Loading
 * goes through the listed files and adds each under its given id, while battles recorded later get
 * the next free id of their place. Both maps are guarded by one mutex and change together. An
 * empty text means "no report" throughout, from reading a file to answering a request.
 */
#include "devserver/Replays.h"

#include <cstdlib>

#include "devserver/LogText.h"
#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"

namespace kvdev {

namespace {

std::string readText(const std::string& path) {
    // An unreadable file and an empty one both come back as empty text, and the callers treat them
    // alike.
    auto bytes = kv::FileSystem::readFile(path);
    if (!bytes) return {};
    return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

std::string joinPath(const std::string& dir, const std::string& name) {
    return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace

void ReplayBook::add(const std::string& place, int id, std::string report) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A second report for the same place and id replaces the first.
    reports_[{place, id}] = std::move(report);
    // A place not seen before starts at 0. Raising the mark to the highest id added keeps record
    // from reusing a loaded one: after ids 3 and 7 the next recorded battle is 8, and in a new
    // place it is 1.
    int& last = lastId_[place];
    if (id > last) last = id;
}

int ReplayBook::record(const std::string& place, std::string report) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int id = ++lastId_[place];
    reports_[{place, id}] = std::move(report);
    return id;
}

std::string ReplayBook::find(const std::string& place, int id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = reports_.find({place, id});
    return it == reports_.end() ? std::string() : it->second;
}

size_t ReplayBook::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return reports_.size();
}

bool loadReplays(const std::string& dir, ReplayBook& book) {
    const std::string path = joinPath(dir, "replays.json");
    // Empty text from a missing file is no JSON object either, so one check below covers both
    // cases.
    kv::JsonDocument doc = kv::JsonDocument::parseQuiet(readText(path));
    if (!doc.isObject()) {
        kv::log("devserver: %s is missing or not a JSON object", path.c_str());
        return false;
    }
    for (const kv::JsonMember& place : doc.members()) {
        for (const kv::JsonMember& entry : place.value.members()) {
            const std::string file = entry.value.asString();
            // Only plain names inside battles/: the list must not reach other files.
            if (file.empty() || file.find('/') != std::string::npos || file[0] == '.') continue;
            std::string report = readText(joinPath(joinPath(dir, "battles"), file));
            // Storing an empty report would be pointless, as find returns the same text for a
            // battle that does not exist. Loading goes on with the next entry and still ends in
            // true.
            if (report.empty()) {
                kv::log("devserver: replay %s not readable", logText(file).c_str());
                continue;
            }
            book.add(std::string(place.name), std::atoi(std::string(entry.name).c_str()),
                     std::move(report));
        }
    }
    return true;
}

void registerReplayHandlers(GameProtocol& protocol, const std::shared_ptr<ReplayBook>& book) {
    protocol.registerHandler("get", "replay", [book](const Request& request) {
        kv::JsonDocument doc = kv::JsonDocument::object();
        const kv::JsonValue place = request.args.get("place");
        const kv::JsonValue id = request.args.get("id");
        if (!place.isString() || !id.isInt()) {
            doc.setInt("code", kCodeBadReplay);
            doc.setString("desc", "place and id needed");
            return doc;
        }
        std::string report = book->find(place.asString(), id.asInt());
        if (report.empty()) {
            doc.setInt("code", kCodeNoReplay);
            doc.setString("desc", "no such battle");
            return doc;
        }
        // The report goes out as one JSON string, not as a nested object, so the receiver has to
        // parse it a second time.
        doc.setObject("data").setString("battle", report);
        return doc;
    });
}

}  // namespace kvdev
