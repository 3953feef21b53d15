#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "devserver/GameProtocol.h"

namespace kvdev {

// Recorded battles by place and id: the world's samples ("replays.json") and every battle the
// server fights (the gold mine's plunders, place "mine"). Thread-safe.
class ReplayBook {
public:
    // Keeps `report` (JSON text of a battle report) as battle `id` of `place`.
    void add(const std::string& place, int id, std::string report);
    // A new id in `place` for `report`.
    int record(const std::string& place, std::string report);
    // The report text, or "" when there is none.
    std::string find(const std::string& place, int id) const;
    size_t size() const;

private:
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, int>, std::string> reports_;
    std::map<std::string, int> lastId_;
};

// Reads <dir>/replays.json: {"<place>": {"<id>": "<file under battles/>", ...}, ...}. False
// when it is missing or not an object; a listed file that cannot be read is logged and left
// out.
bool loadReplays(const std::string& dir, ReplayBook& book);

// "get"/"replay" with args {"place": text, "id": n}: {"data": {"battle": report text}}, code 7
// for a missing place or id, 8 when no such battle was recorded.
void registerReplayHandlers(GameProtocol& protocol, const std::shared_ptr<ReplayBook>& book);

constexpr int kCodeBadReplay = 7;
constexpr int kCodeNoReplay = 8;

}  // namespace kvdev
