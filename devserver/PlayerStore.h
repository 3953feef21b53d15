#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "engine/json/JsonDocument.h"

namespace kvdev {

// What a gem merge did.
struct GemMerge {
    int code = 0;  // 0, or one of the kCode* refusals below
    std::string desc;
    int left = 0;  // gems of the merged id afterwards
    int made = 0;  // gems of the next id afterwards
};

constexpr int kCodeBadMerge = 7;        // "gid" or "count" missing or below 1
constexpr int kCodeNotEnoughGems = 8;   // fewer than three per merge in the bag
constexpr int kCodeNoNextGemLevel = 9;  // the next id is no gem of the world

// What a farm harvest did.
struct FarmHarvest {
    int code = 0;  // 0, or kCodeNothingToHarvest
    std::string desc;
    int food = 0;       // food harvested (added to the player's)
    int64_t timer = 0;  // the farm's new harvest time
};

constexpr int kCodeNothingToHarvest = 10;  // the farm grew nothing since the last harvest
// The farm grows one food every kFarmSecondsPerFood seconds since its last harvest, up to
// kFarmFoodCap; nothing can be taken in the first kFarmGrowSeconds.
constexpr int64_t kFarmSecondsPerFood = 6;
constexpr int kFarmFoodCap = 600;
constexpr int64_t kFarmGrowSeconds = 360;
// A gold mine can be harvested once it has been held this long.
constexpr int64_t kMineHarvestSeconds = 8 * 3600;

// The state the city's buildings show.
struct MinePrompt {
    bool harvest = false;
    int64_t occupyTime = 0;
};

// The players' accounts as the login hands them out ("data" of the login answer). A user seen
// for the first time starts as a copy of the template (the world's sample player), with "_id"
// set to the user id; merges change that copy. Thread-safe.
class PlayerStore {
public:
    void setTemplate(kv::JsonDocument data);
    // Gem ids that exist ("gems.json"); empty: any positive id.
    void setGemIds(std::set<int> ids);

    // A copy of the player's login data.
    kv::JsonDocument loginData(int uid);
    // Three gems of `gid` become one of `gid` + 1, `count` times.
    GemMerge mergeGems(int uid, int gid, int count);
    // The count of a gem in the player's inventory.
    int gemCount(int uid, int gid);
    // Takes what the farm grew: the food goes to "status"."food", "farm"."timer" becomes `now`.
    FarmHarvest harvestFarm(int uid, int64_t now);
    // Uses up one of the player's material `id` ("inventory"."material"): false (nothing
    // changed) when the player holds none.
    bool useMaterial(int uid, int id);
    int materialCount(int uid, int id);
    // "mark"."daily_task_score" (0 when missing).
    int dailyTaskScore(int uid);
    // The occupied mine ("mine"."occupying" with an id of 0 or more, held since
    // "mine"."occupy_time"): harvestable after kMineHarvestSeconds. Not occupying: nothing.
    MinePrompt minePrompt(int uid, int64_t now);
    // Runs `fn` on the player's own login data with the store locked (what it changes stays).
    void withPlayer(int uid, const std::function<void(kv::JsonDocument&)>& fn);

private:
    kv::JsonDocument& player(int uid);  // with the lock held

    std::mutex mutex_;
    kv::JsonDocument template_ = kv::JsonDocument::object();
    std::set<int> gemIds_;
    std::map<int, kv::JsonDocument> players_;
};

// Reads <dir>/gems.json ({"ids": [...]}, the gem ids of the game's gem table) into the store.
// False when it is missing or not a JSON object.
bool loadGemIds(const std::string& dir, PlayerStore& store);

}  // namespace kvdev
