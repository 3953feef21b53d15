/*
 * Turns a battle report in JSON into teams, rounds and turns that the field can play, and weaves
 * in dialogue supplied by scripts. FillData reads the header and both teams and then the rounds;
 * each round's turns go through RetrieveSingleAtkInfo, and the script lines, parsed into turns of
 * their own, are put before them. Members with an unusable index are logged and skipped, so one
 * bad entry does not lose the battle.
 */
#include "Classes/battle/BattleReport.h"

#include <string_view>

#include "Classes/app/base/ScriptBridge.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/Log.h"
#include "engine/script/ScriptHost.h"

namespace {

// A member name that is a plain decimal number (digits only, no sign) in [lo, hi]; -1 otherwise.
// The server writes squares, rounds and dialogue lines so; anything else is not an index.
int NameInRange(std::string_view name, int lo, int hi) {
    // Nine digits at most keep the sum below within int; a tenth could overflow it.
    if (name.empty() || name.size() > 9) return -1;
    int v = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    // Since callers pass a lower bound of 0 or 1, -1 cannot be mistaken for an index. Leading
    // zeros are accepted: "07" reads as 7.
    return v >= lo && v <= hi ? v : -1;
}

// The view need not end in a zero byte, so the length is passed along, cut to 32 bytes to keep the
// log line short.
void LogSkipped(const char* what, std::string_view name) {
    kv::log("Battle report: %s \"%.*s\" skipped", what,
            static_cast<int>(name.size() > 32 ? 32 : name.size()), name.data());
}

// Each accepted square gets all kCount values, so a square named twice ("3" and "03") ends up with
// the later entry alone. Squares already in the map and not named here stay.
void FillStatusMap(const kv::JsonValue& object, int hitBackDefault, std::map<int, UnitStatus>& out,
                   const char* what) {
    if (!object.isObject()) return;
    for (const kv::JsonMember m : object.members()) {
        int pos = NameInRange(m.name, 0, kBattleGridSize - 1);
        if (pos < 0) {
            LogSkipped(what, m.name);
            continue;
        }
        UnitStatus& status = out[pos];
        // Entries past the array's end (or of anything not an array) read their defaults.
        auto def = [hitBackDefault](int i) {
            return i == UnitStatus::kHitBack ? hitBackDefault : 0;
        };
        int i = 0;
        for (const kv::JsonValue e : m.value.elements()) {
            if (i == UnitStatus::kCount) break;
            status[i] = e.asInt(def(i));
            ++i;
        }
        // Goes on from where the array ended: an array of two values sets entries 0 and 1, and the
        // rest come from the defaults.
        for (; i < UnitStatus::kCount; ++i) status[i] = def(i);
    }
}

// The keys of a turn object; a turn is read in one pass over its members (the first member of
// a name counts, as in a lookup).
enum TurnKey {
    kTalk,
    kAtk,
    kIsSelf,
    kAtkPos,
    kSkill,
    kBomb,
    kAtkSucc,
    kDefSucc,
    kVisible,
    kDefPos,
    kAtkStatus,
    kDefStatus,
    // Sizes the field array that the other values index, so it must stay last and the values above
    // must run from 0 without gaps.
    kTurnKeys,
};

// Choosing by length first leaves at most three comparisons per name. A new key has to go under
// the case of its own length, or it is ignored like an unknown one.
int TurnKeyOf(std::string_view n) {
    switch (n.size()) {
        case 3:
            return n == "atk" ? kAtk : -1;
        case 4:
            if (n == "talk") return kTalk;
            return n == "bomb" ? kBomb : -1;
        case 5:
            return n == "skill" ? kSkill : -1;
        case 6:
            return n == "isself" ? kIsSelf : -1;
        case 7:
            if (n == "atk_pos") return kAtkPos;
            if (n == "def_pos") return kDefPos;
            return n == "visible" ? kVisible : -1;
        case 8:
            if (n == "atk_succ") return kAtkSucc;
            return n == "def_succ" ? kDefSucc : -1;
        case 10:
            if (n == "atk_status") return kAtkStatus;
            return n == "def_status" ? kDefStatus : -1;
        default:
            return -1;
    }
}

}  // namespace

// Meant for a new report: the team maps are added to, not cleared, and a report without usable
// rounds leaves the old rounds in place.
void CBattleReport::FillData(const kv::JsonValue& dictionary, int fromPlace, bool flag) {
    (void)flag;
    over_rounds = dictionary.getInt("over_rounds") != 0;
    success = dictionary.getInt("success") != 0;
    guide = dictionary.getInt("guide") != 0;
    // Must be set before FillRoundsData, which uses it to ask the scripts for this battle's
    // dialogue.
    battleId = dictionary.getInt("battleId");
    atk_name = dictionary.getString("atk_name");
    atk_headpic = dictionary.getString("atk_headpic");
    atk_team_health = dictionary.getInt("atk_team_health");
    FillTeamMap(dictionary, "atk_team", atk_team);
    def_headpic = dictionary.getIntLenient("def_headpic");
    def_name = dictionary.getString("def_name");
    def_team_health = dictionary.getInt("def_team_health");
    boss_blood = dictionary.getInt("boss_blood");
    def_total_blood = dictionary.getInt("def_total_blood");
    FillTeamMap(dictionary, "def_team", def_team);
    FillRoundsData(dictionary.get("rounds"), fromPlace, false);
}

// A missing team leaves the map as it is. Members that are not objects are passed over without a
// log line, while objects with a bad square name are logged.
void CBattleReport::FillTeamMap(const kv::JsonValue& dictionary, const char* key,
                                BattleTeamMap& map) {
    kv::JsonValue team = dictionary.getObject(key);
    if (!team) return;
    for (const kv::JsonMember m : team.members()) {
        if (!m.value.isObject()) continue;
        int pos = NameInRange(m.name, 0, kBattleGridSize - 1);
        if (pos < 0) {
            LogSkipped("team square", m.name);
            continue;
        }
        const kv::JsonValue& v = m.value;
        SBattleTeam& e = map[pos];
        e.id = v.getInt("id");
        // The cast keeps the low 8 bits: 300 would be stored as 44.
        e.level = static_cast<uint8_t>(v.getInt("level"));
        e.soldier_level = static_cast<uint8_t>(v.getInt("soldier_level"));
        e.power = v.getInt("power");
        e.total_blood = v.getInt("total_blood");
        // A total below 1 is replaced by the current health: total 0 with health 500 gives 500, so
        // the legion starts with full blood.
        if (e.total_blood < 1) e.total_blood = v.getInt("health");
        e.health = v.getInt("health");
        e.skill = static_cast<uint8_t>(v.getInt("skill"));
        e.awake = v.getInt("awake");
        // A legion is visible unless the report says otherwise.
        e.visible = v.getInt("visible", 1);
    }
}

// Gathers the members by key first, then reads them in a fixed order, so their order in the report
// does not matter. Only the talks are cleared; targets and statuses are added, so the turn passed
// in should be a new one.
void CBattleReport::RetrieveSingleAtkInfo(const kv::JsonValue& d, int teamValue,
                                          SSingleAtkInfo& info) {
    kv::JsonValue field[kTurnKeys];
    for (const kv::JsonMember m : d.members()) {
        int key = TurnKeyOf(m.name);
        if (key >= 0 && !field[key]) field[key] = m.value;
    }

    info.talks.clear();
    if (const kv::JsonValue& talk = field[kTalk]; talk.isObject()) {
        const int count = static_cast<int>(talk.size());
        // Lines are numbered from 1 and the list is as long as the member count. With "1", "2" and
        // "5" there are three lines: the first two are filled, "5" is skipped and the third keeps
        // its defaults.
        info.talks.resize(count);
        for (const kv::JsonMember m : talk.members()) {
            int index = NameInRange(m.name, 1, count);
            if (index < 0) {
                LogSkipped("talk line", m.name);
                continue;
            }
            STalks& line = info.talks[index - 1];
            line.direction = m.value.getInt("direction", 1);
            line.role_url = m.value.getString("role_url");
            line.role_name = m.value.getString("role_name");
            line.content = m.value.getString("content");
            line.shown = 0;
        }
    }
    // A turn without this member reads 0, which is the attackers' value when FillRoundsData passes
    // 0.
    info.fromAttackerTeam = field[kAtk].asInt(0) == teamValue;
    info.isself = field[kIsSelf].asInt(0) == 1;
    info.atk_pos = field[kAtkPos].asInt(0);
    // The square is only logged and still stored, so code that uses it as an index has to check it
    // first. Target squares off the grid are dropped instead.
    if (!IsBattleGridPos(info.atk_pos))
        kv::log("Battle report: acting square %d is off the grid", info.atk_pos);
    info.skill = field[kSkill].asInt(0);
    info.bomb = field[kBomb].asInt(0);
    info.atk_succ = field[kAtkSucc].asInt(0);
    info.def_succ = field[kDefSucc].asInt(0);
    info.visible = field[kVisible].asInt(1);

    if (const kv::JsonValue& targets = field[kDefPos]; targets.isArray()) {
        info.def_pos.reserve(info.def_pos.size() + targets.size());
        for (const kv::JsonValue t : targets.elements()) {
            int pos = t.asInt(0);
            if (!IsBattleGridPos(pos)) {
                kv::log("Battle report: target square %d skipped", pos);
                continue;
            }
            // Targets keep the report's order, and a square listed twice stays in twice.
            info.def_pos.push_back(pos);
        }
    }
    // The two sides differ in what a missing hit-back entry means: -1 for the acting side, 0 for
    // the targets.
    FillStatusMap(field[kAtkStatus], -1, info.atk_status, "atk_status square");
    FillStatusMap(field[kDefStatus], 0, info.def_status, "def_status square");
}

// The member count fixes the number of rounds. Members "1", "2", "2" and "9" make four: the first
// two are filled, the second "2" and the "9" are skipped, and rounds 3 and 4 stay empty.
void CBattleReport::FillRoundsData(const kv::JsonValue& roundsObject, int fromPlace, bool flag) {
    if (!roundsObject.isObject()) return;
    const int count = static_cast<int>(roundsObject.size());
    rounds.clear();
    rounds.resize(count);
    std::vector<bool> seen(count, false);
    const int team = flag ? 1 : 0;
    for (const kv::JsonMember m : roundsObject.members()) {
        int k = NameInRange(m.name, 1, count);
        // Without the seen check, a repeated round would be read into turns that already hold
        // data, doubling their targets, and its dialogue would be inserted again.
        if (k < 0 || seen[k - 1]) {
            LogSkipped("round", m.name);
            continue;
        }
        seen[k - 1] = true;
        BattleRound& round = rounds[k - 1];
        if (const kv::JsonValue& list = m.value; list.isArray()) {
            // One slot per list element: an element that is not an object leaves a default turn,
            // so the later ones keep their positions.
            round.resize(list.size());
            size_t i = 0;
            for (const kv::JsonValue turn : list.elements()) {
                if (turn.isObject()) RetrieveSingleAtkInfo(turn, team, round[i]);
                ++i;
            }
        }
        // Fetched only after the turns are in place: they are written by position from 0, so
        // dialogue inserted earlier would be overwritten.
        std::vector<SSingleAtkInfo> lines =
            ParseScriptBattleTalk(FetchScriptBattleTalk(fromPlace, battleId, k));
        if (!lines.empty()) round.insert(round.begin(), lines.begin(), lines.end());
    }
    // Round 0 asks for the closing dialogue. It goes behind the last slot's turns, even if that
    // round itself stayed empty.
    std::vector<SSingleAtkInfo> closing =
        ParseScriptBattleTalk(FetchScriptBattleTalk(fromPlace, battleId, 0));
    if (!closing.empty()) {
        if (rounds.empty()) {
            kv::log("Battle report: closing dialogue dropped, the battle has no rounds");
        } else {
            rounds.back().insert(rounds.back().end(), closing.begin(), closing.end());
        }
    }
}

// Dialogue turns from the scripts are counted too, as they are ordinary entries of a round.
size_t CBattleReport::TurnCount() const {
    size_t n = 0;
    for (const BattleRound& r : rounds) n += r.size();
    return n;
}

// Marks every line as not yet shown, so that a replay can present the dialogue again; nothing else
// in the turns changes.
void CBattleReport::ResetTalks() {
    for (BattleRound& r : rounds)
        for (SSingleAtkInfo& turn : r)
            for (STalks& line : turn.talks) line.shown = 0;
}

// Returns the dialogue as JSON text for ParseScriptBattleTalk, or empty text when there is none.
// Each origin first asks the scripts whether dialogue is due, and loads the talk data only then.
// It runs once per round, but Lua's require executes a module only the first time.
std::string FetchScriptBattleTalk(int fromPlace, int battleId, int round) {
    kv::ScriptHost& host = kv::ScriptHost::instance();
    switch (fromPlace) {
        case E_BATTLE_FROM_ONE_RIDE: {
            host.executeString("require ('ceremony/data/user_data')");
            kv::JsonDocument data =
                kv::JsonDocument::parseQuiet(executeStringFunc("getUserDataOneRideAPI", ""));
            // Only progress 0 gets dialogue; the default of -1 makes missing progress count as no.
            if (data.getIntLenient("progress", -1) != 0) return std::string();
            host.executeString("require ('ceremony/data/battle_talk')");
            return executeStringFunc("getBattleTalkOneRideData", "d", round);
        }
        case E_BATTLE_FROM_PROTECT:
            host.executeString("require ('ceremony/data/user_data')");
            if (executeIntegerFunc("isUserDataProtectFirstAPI", "") == 0) return std::string();
            host.executeString("require ('ceremony/data/battle_talk')");
            return executeStringFunc("getBattleTalkProtectData", "d", round);
        case E_BATTLE_FROM_COPY_SCENE:
            host.executeString("require ('ceremony/data/battle_data')");
            if (executeIntegerFunc("isDuplicateFirstKill", "") == 0) return std::string();
            host.executeString("require ('ceremony/data/battle_talk')");
            // Only this origin chooses its dialogue by battle as well as by round.
            return executeStringFunc("getBattleTalkDuplicateData", "dd", battleId, round);
        default:
            return std::string();
    }
}

// Each line becomes a turn of its own with a single talk, its other fields left at their defaults.
// Scripts name the speaker's members "url" and "name", where the report has "role_url" and
// "role_name".
std::vector<SSingleAtkInfo> ParseScriptBattleTalk(const std::string& text) {
    std::vector<SSingleAtkInfo> turns;
    if (text.empty()) return turns;
    kv::JsonDocument doc = kv::JsonDocument::parse(text);
    if (!doc.isArray()) {
        kv::log("Battle report: script dialogue is not a list of lines");
        return turns;
    }
    const size_t n = doc.size();
    turns.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        kv::JsonValue v = doc.at(i);
        // Skipped entries leave no gap, so the result can be shorter than the list.
        if (!v.isObject()) continue;
        STalks line;
        line.direction = v.getInt("direction", 1);
        line.role_url = v.getString("url");
        line.role_name = v.getString("name");
        line.content = v.getString("content");
        turns.emplace_back();
        turns.back().talks.push_back(std::move(line));
    }
    return turns;
}
