#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devserver/GameProtocol.h"
#include "devserver/PlayerStore.h"

namespace kvdev {

constexpr int kCodeBadTeam = 11;      // "team" is no object of slots "0".."8" with hero ids
constexpr int kCodeNotYourHero = 12;  // a slot names a hero the player does not have
constexpr int kCodeTeamSize = 13;     // nobody on the field, or more than the level allows

// How many heroes may stand on the field from which player level: pairs (level, count) in
// rising level order (<dir>/team.json, {"fighters": [[1, 2], [5, 3], ...]}).
struct TeamRules {
    std::vector<std::pair<int, int>> fighters{{1, 2}, {5, 3}, {10, 4}, {15, 5}, {20, 6}, {25, 7}};
    // The count of the highest level at or below `level` (the first entry's below it).
    int maxFighters(int level) const;
};

// Reads <dir>/team.json; false (the defaults kept) when it is missing or not a JSON object.
bool loadTeamRules(const std::string& dir, TeamRules& out);

// What a save did: the code (0 or one of the kCode* refusals), a reason and the nine ids.
struct TeamSave {
    int code = 0;
    std::string desc;
    int slots[9] = {};
};

// Checks a "team" argument against the player's login data (its "role" heroes and
// "status"."level") and, when it holds, writes it as the player's "team" (slots in order,
// zeros kept).
TeamSave saveTeam(const kv::JsonValue& team, const TeamRules& rules, kv::JsonDocument& player);

// "save_team"/"battle" with args {"team": {"0": id, ..., "8": id}}: the player's line-up, so
// that the next login hands it back; answers {"data": {"team": {...}}} or a refusal (11, 12,
// 13 above).
void registerTeamHandlers(GameProtocol& protocol, const std::shared_ptr<PlayerStore>& players,
                          TeamRules rules);

}  // namespace kvdev
