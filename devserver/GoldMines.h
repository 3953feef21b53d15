#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devserver/GameProtocol.h"
#include "devserver/PlayerStore.h"
#include "devserver/Replays.h"
#include "devserver/UserHandlers.h"
#include "engine/json/JsonDocument.h"

namespace kvdev {

// The shared gold mine of the world: ten pages of thirteen pits (types 1..4 one page each,
// type 5 the pages 5..10). Simulated lords hold about half of the pits from the start; every
// kMineStepSeconds of the server clock one pit changes (a lord moves into an empty pit, or a
// lord leaves), and a pit held for kMineHoldSeconds is harvested and emptied. Players occupy
// empty pits, plunder the lords' pits in a battle and leave their own. The numbers are the
// server's own (they match the sample pack's tables): a pit of type t held by level L yields
// kMineHourly[t] x (1 + L / 20) gold an hour, up to three hours' worth.
struct MinePit {
    int owner = -1;  // player or lord id; -1 empty
    int level = 0;
    int64_t timer = 0;  // when the occupation started
    int output = 0;     // gold at `timer` (a plunder takes from it)
    std::string name;
    std::string headpic;

    bool empty() const { return owner < 1; }
};

// What the mine keeps of a player besides its pit.
struct MinePlayer {
    int occupied = 0;                     // free occupations used today
    int cashOcc = 0;                      // occupations bought today
    int page = -1, pos = -1, level = -1;  // the pit held
    int pendingGold = 0;                  // harvested gold for the next page answer
};

constexpr int kMinePages = 10;
constexpr int kMinePits = 13;
constexpr int64_t kMineStepSeconds = 4;
constexpr int64_t kMineHoldSeconds = 8 * 3600;
constexpr int kMineFreeOccupations = 3;
constexpr int kMineBuyableOccupations = 2;
constexpr int kMineHourly[] = {0, 360, 540, 720, 900, 1200};
constexpr int kMinePlunderPercent[] = {0, 10, 12, 15, 18, 20};
constexpr int kMineTruceSeconds[] = {0, 1800, 1800, 3600, 3600, 7200};

// Refusals of the mine's requests.
constexpr int kCodeBadPit = 7;          // page or pit out of range, or arguments missing
constexpr int kCodeAlreadyHolding = 9;  // the player holds a pit already
constexpr int kCodeNoOccupations = 10;  // no free or buyable occupation (or too little cash)
constexpr int kCodeUnderTruce = 11;     // the pit cannot be attacked yet
constexpr int kCodeNotEnoughGold = 12;  // a plunder costs more gold than the player has
constexpr int kCodeNotHolding = 13;     // leave without a pit

int MinePageType(int page);

class GoldMineWorld {
public:
    // `players` for gold, names and levels, `accounts` for cash, `replays` to record battles.
    GoldMineWorld(std::shared_ptr<PlayerStore> players, std::shared_ptr<UserAccounts> accounts,
                  std::shared_ptr<ReplayBook> replays);

    // The battle reports plunders are fought with (JSON texts); none: a plunder has no battle.
    void setBattleReports(std::vector<std::string> reports);
    // Where a plunder's news goes: a "mine" entry of "messages" for the raider (flag 1) and,
    // when a player held the pit, one for that player (flag 0). None: plunders make no news.
    // It is called with the mine's lock held, so it must not call back into the mine.
    using NoticeSink = std::function<void(int uid, kv::JsonDocument entry)>;
    void setNoticeSink(NoticeSink sink);

    // Each answer as the handlers send it (the "data" object, or a code).
    kv::JsonDocument getPage(int uid, int page, int64_t now);
    kv::JsonDocument occupy(int uid, int page, int pos, bool cash, bool takeEmpty, int64_t now);
    kv::JsonDocument occupyRandom(int uid, int type, bool cash, int64_t now);
    kv::JsonDocument leave(int uid, int64_t now);
    // The "mine" block of the login data.
    kv::JsonDocument loginRecord(int uid);

    // Settles harvests and world changes up to `now` (every request does this first).
    void advance(int64_t now);
    // For tests.
    MinePit pit(int page, int pos);
    int steps();
    static int holding(const MinePit& pit, int type, int64_t now);

private:
    void populate(int64_t now);
    void step(int64_t now);
    MinePlayer& player(int uid);
    kv::JsonDocument answerFor(int uid, int page, int64_t now);
    void writeRecord(int uid, kv::JsonValue data);
    bool spendOccupation(int uid, bool cash, int* price);
    void mirrorIntoStore(int uid, int64_t now);
    kv::JsonDocument loginRecordLocked(int uid);

    std::mutex mutex_;
    std::shared_ptr<PlayerStore> players_;
    std::shared_ptr<UserAccounts> accounts_;
    std::shared_ptr<ReplayBook> replays_;
    std::vector<std::string> reports_;
    NoticeSink notices_;
    MinePit pits_[kMinePages + 1][kMinePits + 1];
    std::map<int, MinePlayer> minePlayers_;
    int64_t lastStep_ = 0;
    int steps_ = 0;
    uint32_t dice_ = 20261226;  // the first pit of page 1 is a lord's the sample player beats
};

// "get", "occupy", "occupy_rand" and "leave" of mod "mine" (args as the client sends them:
// {"id"}, {"id", "pos", "cash", "occupy"}, {"quality", "cash"}, {}), answering "data".
void registerMineHandlers(GameProtocol& protocol, const std::shared_ptr<GoldMineWorld>& world);

// Reads the sample battle reports (<dir>/battles/short.json and boss.json) for the plunders.
void loadMineBattles(const std::string& dir, GoldMineWorld& world);

}  // namespace kvdev
