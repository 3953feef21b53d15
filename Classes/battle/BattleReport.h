#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kv {
class JsonValue;
}

// A battle as the game server decided it: both teams at the start and every turn, round by
// round. A value: parsed into a temporary, copied whole into the battle field.

// Grid squares per team (index = 3 x column + row).
constexpr int kBattleGridSize = 9;
inline bool IsBattleGridPos(int pos) {
    return pos >= 0 && pos < kBattleGridSize;
}

// The battle's origins that the playback tells apart (any other value plays as an ordinary
// battle).
enum E_BATTLE_FROM_PLACE {
    E_BATTLE_FROM_COPY_SCENE = 0,
    E_BATTLE_FROM_RANKING = 1,
    E_BATTLE_FROM_BOSS = 2,
    E_BATTLE_FROM_ACTIVITY = 3,
    E_BATTLE_FROM_ONE_RIDE = 4,
    E_BATTLE_FROM_PROTECT = 5,
    E_BATTLE_FROM_ACTIVITY_2 = 6,
    E_BATTLE_FROM_TOWER = 7,
    E_BATTLE_FROM_TOTAL_BLOOD = 10,
    E_BATTLE_FROM_DEFAULT = 999,
};

// One legion at the start of the battle.
struct SBattleTeam {
    int id = 0;
    uint8_t level = 0;
    uint8_t soldier_level = 0;
    int power = 0;
    int total_blood = 0;
    int health = 0;
    uint8_t skill = 0;
    int awake = 0;
    int visible = 1;
};

// The status of one legion after a turn (see the index constants).
struct UnitStatus {
    enum {
        kFlags = 0,      // bit 0: dies; bit n: debuff n on after the turn
        kHitBack = 1,    // 0..8: knocked to that square; anything else: stays
        kHealth = 2,     // health after the turn
        kFlyNumber = 3,  // shown number: negative damage, otherwise heal, 0 none
        kPower = 4,      // anger after the turn (400 or more: in anger)
        kHitKind = 5,    // 2 dodge, 3 critical, 4 block, 5 reflect, 6 immune
        kBarDelta = 6,   // health change for the team bar, cleared once applied
        kSuckBlood = 7,  // health drained by a suck-blood effect
        kCount = 8,
    };
    int values[kCount] = {0, 0, 0, 0, 0, 0, 0, 0};

    int& operator[](int i) { return values[i]; }
    int operator[](int i) const { return values[i]; }
    bool Dies() const { return (values[kFlags] & 1) != 0; }
};

// One dialogue line shown before a turn acts.
struct STalks {
    int direction = 1;  // 1: speaker on the left; anything else: on the right
    std::string role_url;
    std::string role_name;
    std::string content;
    int shown = 0;  // set once displayed; reset when the battle is replayed
};

// One turn: the acting legion and the legions it affects.
struct SSingleAtkInfo {
    std::vector<STalks> talks;
    bool fromAttackerTeam = false;
    int atk_pos = 0;
    std::map<int, UnitStatus> atk_status;
    std::vector<int> def_pos;
    std::map<int, UnitStatus> def_status;
    bool isself = false;
    int skill = 0;
    int bomb = 0;
    int atk_succ = 0;
    int def_succ = 0;
    // 1 shows a hidden actor, 0 hides a shown one. A parsed turn defaults to 1; a turn made
    // empty (padding, script dialogue) is all zeros, as the playback expects.
    int visible = 0;
};

using BattleRound = std::vector<SSingleAtkInfo>;
using BattleTeamMap = std::map<int, SBattleTeam>;

class CBattleReport {
public:
    std::string atk_headpic;
    std::string atk_name;
    BattleTeamMap atk_team;
    int atk_team_health = 0;
    int def_headpic = 0;
    std::string def_name;
    BattleTeamMap def_team;
    int def_team_health = 0;
    int boss_blood = 0;
    int def_total_blood = 0;
    bool over_rounds = false;
    bool success = false;
    bool guide = false;
    int battleId = 0;
    std::vector<BattleRound> rounds;

    // Fills the report from the top-level object, then the rounds with the script dialogue of
    // `fromPlace`. `flag` is not read (the rounds always take team value 0).
    void FillData(const kv::JsonValue& dictionary, int fromPlace, bool flag);
    // Parses the team object under `key` into `map` (existing entries overwritten field by
    // field). Members whose name is not a square 0..8 are skipped with a log line.
    static void FillTeamMap(const kv::JsonValue& dictionary, const char* key, BattleTeamMap& map);
    // All rounds, with the dialogue spliced in; nothing when `rounds` is not an object. Round
    // names outside 1..N are skipped with a log line.
    void FillRoundsData(const kv::JsonValue& rounds, int fromPlace, bool flag);
    // One turn from a turn object; fromAttackerTeam is ("atk" == teamValue).
    static void RetrieveSingleAtkInfo(const kv::JsonValue& dictionary, int teamValue,
                                      SSingleAtkInfo& info);

    // Turns over all rounds.
    size_t TurnCount() const;
    // Clears the shown flag of every dialogue line (a replay shows them again).
    void ResetTalks();
};

// The dialogue lines the scripts add to round `round` for a battle from `fromPlace`, as the
// script returns them (a JSON array text), or "" when that origin has none.
std::string FetchScriptBattleTalk(int fromPlace, int battleId, int round);
// Parses a script dialogue text into turns of their own, one line each, in the array's order.
std::vector<SSingleAtkInfo> ParseScriptBattleTalk(const std::string& text);
