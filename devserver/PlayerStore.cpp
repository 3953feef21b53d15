/*
 * Holds each player's login data as a JSON document and applies the game's rules to it. Every
 * public method takes the one mutex and then reaches the data through player(), which makes the
 * document on first use, so even a plain query can create a player. Methods that can refuse do so
 * through a code in their result, before they change any count or timer. The gem ids are read from
 * disk outside the lock and swapped in as a whole set.
 */
#include "devserver/PlayerStore.h"

#include <climits>

#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"

namespace kvdev {

namespace {

// An empty dir gives the bare file name, and a slash is added only where dir lacks one: "data" and
// "data/" both lead to "data/gems.json".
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

// Data that is no object is dropped and the former template stays. Players already made keep their
// own copies, so a new template reaches only users seen later.
void PlayerStore::setTemplate(kv::JsonDocument data) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (data.isObject()) template_ = std::move(data);
}

void PlayerStore::setGemIds(std::set<int> ids) {
    std::lock_guard<std::mutex> lock(mutex_);
    gemIds_ = std::move(ids);
}

// Must be called with mutex_ held. The clone keeps one player's changes out of the template and
// out of other players. The reference stays valid when more players are added, as std::map does
// not move its elements.
kv::JsonDocument& PlayerStore::player(int uid) {
    auto it = players_.find(uid);
    if (it == players_.end()) {
        it = players_.emplace(uid, template_.clone()).first;
        it->second.setInt("_id", uid);
    }
    return it->second;
}

bool PlayerStore::useMaterial(int uid, int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    kv::JsonValue materials = player(uid).getObject("inventory").getObject("material");
    const std::string key = std::to_string(id);
    const int count = materials.getInt(key, 0);
    // Leaving here when the count is 0 also covers a missing inventory or entry, so the write
    // below only touches a member that was found.
    if (count <= 0) return false;
    materials.setInt(key, count - 1);
    return true;
}

int PlayerStore::materialCount(int uid, int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    return player(uid).getObject("inventory").getObject("material").getInt(std::to_string(id), 0);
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
    // The upper limits keep the arithmetic below inside int: INT_MAX / 3 is 715827882, and three
    // times that is 2147483646. A gid of INT_MAX would overflow in gid + 1.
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
    // Added in the wider type, because the stored count plus the new gems can pass INT_MAX; the
    // result is then capped instead of wrapping.
    const long long made = static_cast<long long>(gems.getInt(to)) + count;
    result.made = made > INT_MAX ? INT_MAX : static_cast<int>(made);
    gems.setInt(from, result.left);
    gems.setInt(to, result.made);
    return result;
}

FarmHarvest PlayerStore::harvestFarm(int uid, int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    FarmHarvest result;
    kv::JsonDocument& data = player(uid);
    kv::JsonValue farm = data.getObject("farm");
    if (!farm) farm = data.setObject("farm");
    const int64_t last = farm.getInt64("timer", 0);
    const int64_t grown = now - last;
    // Exactly 360 seconds is still refused, and so is a clock that runs behind the stored timer.
    // The timer is left alone, so the waiting time keeps adding up.
    if (grown <= kFarmGrowSeconds) {
        result.code = kCodeNothingToHarvest;
        result.desc = "the farm has grown nothing yet";
        return result;
    }
    // Whole food only: 365 seconds give 60, and the 5 left over are lost as the timer moves to
    // now. From 3600 seconds on the cap of 600 applies. A player without a timer counts from 0.
    const int64_t food = grown / kFarmSecondsPerFood;
    result.food = food > kFarmFoodCap ? kFarmFoodCap : static_cast<int>(food);
    result.timer = now;
    farm.setInt64("timer", now);
    kv::JsonValue status = data.getObject("status");
    if (!status) status = data.setObject("status");
    const long long total = static_cast<long long>(status.getInt("food", 0)) + result.food;
    status.setInt("food", total > INT_MAX ? INT_MAX : static_cast<int>(total));
    return result;
}

int PlayerStore::dailyTaskScore(int uid) {
    std::lock_guard<std::mutex> lock(mutex_);
    return player(uid).getObject("mark").getInt("daily_task_score", 0);
}

MinePrompt PlayerStore::minePrompt(int uid, int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    MinePrompt prompt;
    kv::JsonValue mine = player(uid).getObject("mine");
    // A missing id reads as -1 and means no mine is held; 0 is a valid mine id.
    if (mine.getObject("occupying").getInt("id", -1) < 0) return prompt;
    prompt.occupyTime = mine.getInt64("occupy_time", 0);
    prompt.harvest = now - prompt.occupyTime >= kMineHarvestSeconds;
    return prompt;
}

// The mutex is not recursive, so fn must not call any method of this store, or it would deadlock.
// It should not keep the reference either, since the lock ends with the call.
void PlayerStore::withPlayer(int uid, const std::function<void(kv::JsonDocument&)>& fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    fn(player(uid));
}

bool loadGemIds(const std::string& dir, PlayerStore& store) {
    kv::JsonDocument gems = readJson(inDir(dir, "gems.json"));
    if (!gems.isObject()) return false;
    std::set<int> ids;
    kv::JsonValue list = gems.getArray("ids");
    for (size_t i = 0; i < list.size(); ++i) {
        if (list.at(i).isInt()) ids.insert(list.intAt(i));
    }
    // A list without integers stores an empty set, which mergeGems takes as every next id being
    // allowed.
    store.setGemIds(std::move(ids));
    return true;
}

}  // namespace kvdev
