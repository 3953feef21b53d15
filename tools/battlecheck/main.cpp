// kelvora-battlecheck: reads a battle report the way the game does and prints its teams,
// rounds and turns. It names every key the game does not know, every square off the grid,
// every round or dialogue line out of order, and every soldier type and skill that the battle
// tables have no rows for; exit status 1 when it names anything.
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/battle/BattleDatabase.h"
#include "Classes/battle/BattleReport.h"
#include "Classes/battle/EffectDatabase.h"
#include "Classes/data/GameDataMgr.h"
#include "engine/files/FileSystem.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/Log.h"

namespace {

// Returns 2 so that main can end with "return usage()". The same status covers an unreadable
// report, which keeps 1 free for reports that were checked and have problems.
int usage() {
    std::fprintf(stderr,
                 "usage: kelvora-battlecheck [--content DIR] FILE\n"
                 "  FILE     a battle report (JSON)\n"
                 "  DIR      the content folder whose data/ tables the report is checked\n"
                 "           against (default: content)\n");
    return 2;
}

// Counts the problems while printing them at once on stdout, so they appear in between the listing
// lines they belong to. The count alone decides the exit status; a check that prints without going
// through problem() would not be counted.
class Checker {
public:
    void problem(const std::string& text) {
        std::printf("  problem: %s\n", text.c_str());
        ++problems_;
    }
    int problems() const { return problems_; }

    // Compares member names only; the values under known names are not looked at. `where` goes
    // unchanged into the message, so callers put the round, turn or square in it.
    void keys(const kv::JsonValue& object, const std::set<std::string_view>& known,
              const std::string& where) {
        for (const kv::JsonMember m : object.members())
            if (!known.count(m.name))
                problem("unknown key \"" + std::string(m.name) + "\" in " + where);
    }

    // Member names must be decimal numbers in [lo, hi].
    void names(const kv::JsonValue& object, int lo, int hi, const std::string& what) {
        for (const kv::JsonMember m : object.members()) {
            // The limit of nine characters keeps std::stoi inside int: the largest name let
            // through is 999999999. A name that is empty, longer or not purely digits becomes -1,
            // which is below the lo of 0 or 1 that the callers pass, so "1a" is reported by the
            // same range test as "99".
            bool digits = !m.name.empty() && m.name.size() < 10;
            for (char c : m.name) digits = digits && c >= '0' && c <= '9';
            int v = digits ? std::stoi(std::string(m.name)) : -1;
            if (v < lo || v > hi)
                problem(what + " \"" + std::string(m.name) + "\" is outside " + std::to_string(lo) +
                        ".." + std::to_string(hi));
        }
    }

private:
    int problems_ = 0;
};

// The sets hold views of string literals, which live for the whole run. A view of a temporary
// string must not be added here.
const std::set<std::string_view> kTopKeys = {
    "over_rounds",     "success",         "guide",           "battleId",    "atk_name",
    "atk_headpic",     "atk_team_health", "atk_team",        "def_headpic", "def_name",
    "def_team_health", "boss_blood",      "def_total_blood", "def_team",    "rounds"};
const std::set<std::string_view> kTeamKeys = {
    "id", "level", "soldier_level", "power", "total_blood", "health", "skill", "awake", "visible"};
const std::set<std::string_view> kTurnKeys = {"talk",    "atk",        "atk_pos",  "atk_status",
                                              "def_pos", "def_status", "isself",   "skill",
                                              "bomb",    "atk_succ",   "def_succ", "visible"};
const std::set<std::string_view> kTalkKeys = {"direction", "role_url", "role_name", "content"};

// Needs the content search path to be set already, because the soldier type is looked up in the
// game's tables and is not part of the report. Any `visible` value other than 1 prints as hidden.
void printTeam(const char* side, const std::string& name, const BattleTeamMap& team) {
    std::printf("%s team \"%s\": %zu legions\n", side, name.c_str(), team.size());
    for (const auto& [pos, l] : team) {
        const int type = CGameDataMgr::GetInst()->GetSoldierTypeByID(l.id);
        std::printf(
            "  square %d: id %d, soldier type %d, level %d, soldier level %d, health "
            "%d/%d, power %d, skill %d%s\n",
            pos, l.id, type, l.level, l.soldier_level, l.health, l.total_blood, l.power, l.skill,
            l.visible == 1 ? "" : ", hidden");
    }
}

}  // namespace

// Checks the report twice: first the raw JSON, where unknown keys and bad names can still be seen,
// then the filled CBattleReport, which holds what the game would play.
int main(int argc, char** argv) {
    std::string content = "content";
    std::string file;
    for (int i = 1; i < argc; ++i) {
        // The test for a following argument keeps argv[++i] in range. A second FILE argument ends
        // in usage() through the branch below.
        if (!std::strcmp(argv[i], "--content") && i + 1 < argc) {
            content = argv[++i];
        } else if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h") ||
                   !file.empty()) {
            return usage();
        } else {
            file = argv[i];
        }
    }
    if (file.empty()) return usage();
    kv::setLogEcho(false);
    auto text = kv::FileSystem::readFile(file);
    if (!text) {
        std::fprintf(stderr, "kelvora-battlecheck: cannot read %s\n", file.c_str());
        return 2;
    }
    // Set before the first use of the three tables, so that the files they open are looked for
    // under the chosen content folder.
    kv::FileSystem::instance().setSearchPaths({content});
    CGameDataMgr::GetInst();
    BattleDatabase* actions = BattleDatabase::sharedDb();
    EffectDatabase* effects = EffectDatabase::sharedDb();

    std::printf("report %s\n", file.c_str());
    Checker check;
    std::string error;
    // The view points into the bytes of `text`, which stays in scope until main returns. `error`
    // is only printed when the document is not valid.
    kv::JsonDocument doc = kv::JsonDocument::parseQuiet(
        std::string_view(reinterpret_cast<const char*>(text->data()), text->size()), &error);
    // Without an object there are no teams or rounds to walk, so the run ends here with its one
    // problem and the summary line is written out directly.
    if (!doc.isObject()) {
        check.problem(doc.isValid() ? "the report is not an object"
                                    : "the report does not parse: " + error);
        std::printf("1 problem\n");
        return 1;
    }
    CBattleReport report;
    report.FillData(doc, E_BATTLE_FROM_DEFAULT, false);

    check.keys(doc, kTopKeys, "the report");
    for (const char* key : {"atk_team", "def_team"}) {
        kv::JsonValue team = doc.getObject(key);
        check.names(team, 0, kBattleGridSize - 1, std::string(key) + " square");
        for (const kv::JsonMember m : team.members())
            check.keys(m.value, kTeamKeys, std::string(key) + " square " + std::string(m.name));
    }
    // One empty team alone is not reported here; turns that act from it are caught in the second
    // pass.
    if (report.atk_team.empty() && report.def_team.empty())
        check.problem("no team has a legion: the game treats the report as missing");
    printTeam("first", report.atk_name, report.atk_team);
    printTeam("second", report.def_name, report.def_team);

    kv::JsonValue rounds = doc.getObject("rounds");
    if (!rounds) std::printf("no rounds: the field opens and no turn plays\n");
    // The upper limit is the number of rounds, so a gap shows up as a name above it: rounds "1",
    // "2" and "4" make a size of 3, and "4" is outside 1..3. The talk lines below use the same
    // rule.
    check.names(rounds, 1, static_cast<int>(rounds.size()), "round");
    std::printf("%zu rounds, %zu turns\n", report.rounds.size(), report.TurnCount());
    for (const kv::JsonMember r : rounds.members()) {
        const size_t n = r.value.size();
        for (size_t i = 0; i < n; ++i) {
            kv::JsonValue t = r.value.at(i);
            const std::string where =
                "round " + std::string(r.name) + " turn " + std::to_string(i + 1);
            // Skipped after the report, since the key checks below need an object. Turns are
            // numbered from 1 in messages while the index starts at 0.
            if (!t.isObject()) {
                check.problem(where + " is not an object");
                continue;
            }
            check.keys(t, kTurnKeys, where);
            kv::JsonValue talk = t.getObject("talk");
            check.names(talk, 1, static_cast<int>(talk.size()), where + " talk line");
            for (const kv::JsonMember line : talk.members())
                check.keys(line.value, kTalkKeys, where + " talk line " + std::string(line.name));
            check.names(t.getObject("atk_status"), 0, kBattleGridSize - 1,
                        where + " atk_status square");
            check.names(t.getObject("def_status"), 0, kBattleGridSize - 1,
                        where + " def_status square");
            // The fallback -1 is not a square, so an entry that yields no number is reported too,
            // and toString() shows it as it stands in the report.
            kv::JsonValue targets = t.getArray("def_pos");
            for (size_t k = 0; k < targets.size(); ++k)
                if (!IsBattleGridPos(targets.intAt(k, -1)))
                    check.problem(where + " target " + targets.at(k).toString() +
                                  " is off the grid");
        }
    }

    // The second pass numbers rounds by their place in the filled report, which can differ from
    // the JSON name used in the first pass when names are out of order.
    for (size_t r = 0; r < report.rounds.size(); ++r) {
        std::printf("round %zu: %zu turns\n", r + 1, report.rounds[r].size());
        for (size_t i = 0; i < report.rounds[r].size(); ++i) {
            const SSingleAtkInfo& turn = report.rounds[r][i];
            const BattleTeamMap& side = turn.fromAttackerTeam ? report.atk_team : report.def_team;
            std::string line = "  turn " + std::to_string(i + 1) + ": " +
                               (turn.fromAttackerTeam ? "first" : "second") + " team square " +
                               std::to_string(turn.atk_pos) + ", skill " +
                               std::to_string(turn.skill) + ", targets";
            for (int p : turn.def_pos) line += " " + std::to_string(p);
            if (!turn.talks.empty()) line += ", " + std::to_string(turn.talks.size()) + " lines";
            std::printf("%s\n", line.c_str());
            const std::string where =
                "round " + std::to_string(r + 1) + " turn " + std::to_string(i + 1);
            // An off-grid square cannot lead to a legion, so the remaining checks of this turn are
            // skipped.
            if (!IsBattleGridPos(turn.atk_pos)) {
                check.problem(where + " acts from square " + std::to_string(turn.atk_pos) +
                              ", off the grid");
                continue;
            }
            // Does not skip the turn: the effect lookup below still uses the raw skill number, so
            // one bad skill can give two problems.
            if (turn.skill < 0 || turn.skill > 6)
                check.problem(where + " has skill " + std::to_string(turn.skill) +
                              " (skills are 0..6; the game plays it as element 0)");
            auto actor = side.find(turn.atk_pos);
            if (actor == side.end()) {
                // A turn that carries dialogue may name a square without a legion. Either way
                // there is no id to look up, so the table checks are skipped.
                if (turn.talks.empty())
                    check.problem(where + " acts from square " + std::to_string(turn.atk_pos) +
                                  " where its team has no legion");
                continue;
            }
            const SBattleTeam& l = actor->second;
            CGameDataMgr* data = CGameDataMgr::GetInst();
            // The id picks the table: 1000 is looked up as a hero, 1001 as a monster.
            const bool known = l.id <= 1000 ? data->GetRoleData(l.id) != nullptr
                                            : data->GetMonsterData(l.id) != nullptr;
            if (!known)
                check.problem(where + ": id " + std::to_string(l.id) +
                              " has no hero or monster row");
            const int type = data->GetSoldierTypeByID(l.id);
            // A monster's god value comes from the tables, a hero's from `awake` in the report,
            // with negative values taken as 0: awake 2 gives 2, awake -1 gives 0. A value other
            // than 0 also adds the id to the message below.
            const int god =
                l.id > 1000 ? data->GetSoldierGodByID(l.id) : (l.awake > 0 ? l.awake : 0);
            if (!actions->GetItem(god, l.id, l.soldier_level, type))
                check.problem(where + ": soldier type " + std::to_string(type) + " rank " +
                              std::to_string(l.soldier_level) +
                              (god ? " (god " + std::to_string(l.id) + ")" : std::string()) +
                              " has no row in " + BattleDatabase::kFileName);
            if (!effects->GetElement(type, turn.skill))
                check.problem(where + ": soldier type " + std::to_string(type) + " skill " +
                              std::to_string(turn.skill) + " has no row in " +
                              EffectDatabase::kFileName);
        }
    }
    std::printf("%d problem%s\n", check.problems(), check.problems() == 1 ? "" : "s");
    return check.problems() ? 1 : 0;
}
