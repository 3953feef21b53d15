#include "devserver/PlayerStore.h"

#include <climits>

#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"

namespace kvdev {

namespace {

std::string inDir(const std::string& dir, const char* file) {
    return dir.empty() || dir.back() == '/' ? dir + file : dir + "/" + file;
}

kv::JsonDocument readJson(const std::string& path) {
    auto bytes = kv::FileSystem::readFile(path);
    if (!bytes) return kv::JsonDocument();
    return kv::JsonDocument::parseQuiet(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

// The player's inventory.gem object, made when missing.
kv::JsonValue gemsOf(kv::JsonValue data) {
    kv::JsonValue inventory = data.getObject("inventory");
    if (!inventory) inventory = data.setObject("inventory");
    kv::JsonValue gems = inventory.getObject("gem");
    if (!gems) gems = inventory.setObject("gem");
    return gems;
}

}  // namespace

void PlayerStore::setTemplate(kv::JsonDocument data) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (data.isObject()) template_ = std::move(data);
}

void PlayerStore::setGemIds(std::set<int> ids) {
    std::lock_guard<std::mutex> lock(mutex_);
    gemIds_ = std::move(ids);
}

kv::JsonDocument& PlayerStore::player(int uid) {
    auto it = players_.find(uid);
    if (it == players_.end()) {
        it = players_.emplace(uid, template_.clone()).first;
        it->second.setInt("_id", uid);
    }
    return it->second;
}

kv::JsonDocument PlayerStore::loginData(int uid) {
    std::lock_guard<std::mutex> lock(mutex_);
    return player(uid).clone();
}

int PlayerStore::gemCount(int uid, int gid) {
    std::lock_guard<std::mutex> lock(mutex_);
    return gemsOf(player(uid)).getInt(std::to_string(gid));
}

GemMerge PlayerStore::mergeGems(int uid, int gid, int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    GemMerge result;
    if (gid < 1 || count < 1 || count > INT_MAX / 3 || gid == INT_MAX) {
        result.code = kCodeBadMerge;
        result.desc = "gid and count must be numbers of at least 1";
        return result;
    }
    const bool known = gemIds_.empty() ? true : gemIds_.count(gid + 1) > 0;
    if (!known) {
        result.code = kCodeNoNextGemLevel;
        result.desc = "the gem has no next level";
        return result;
    }
    kv::JsonValue gems = gemsOf(player(uid));
    const std::string from = std::to_string(gid);
    const std::string to = std::to_string(gid + 1);
    const int have = gems.getInt(from);
    if (have < 3 * count) {
        result.code = kCodeNotEnoughGems;
        result.desc = "not enough gems";
        return result;
    }
    result.left = have - 3 * count;
    const long long made = static_cast<long long>(gems.getInt(to)) + count;
    result.made = made > INT_MAX ? INT_MAX : static_cast<int>(made);
    gems.setInt(from, result.left);
    gems.setInt(to, result.made);
    return result;
}

bool loadGemIds(const std::string& dir, PlayerStore& store) {
    kv::JsonDocument gems = readJson(inDir(dir, "gems.json"));
    if (!gems.isObject()) return false;
    std::set<int> ids;
    kv::JsonValue list = gems.getArray("ids");
    for (size_t i = 0; i < list.size(); ++i) {
        if (list.at(i).isInt()) ids.insert(list.intAt(i));
    }
    store.setGemIds(std::move(ids));
    return true;
}

}  // namespace kvdev
