// Battle reports come from the game server, from scripts and from archive files: any bytes
// must parse into a report whose indexes stay on the grid and in their rounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Classes/battle/BattleEntry.h"
#include "Classes/battle/BattleReport.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/Log.h"

namespace {

void checkTeam(const BattleTeamMap& team) {
    for (const auto& [pos, legion] : team) {
        if (!IsBattleGridPos(pos)) __builtin_trap();
        (void)legion;
    }
}

void checkStatus(const std::map<int, UnitStatus>& status) {
    for (const auto& [pos, s] : status)
        if (!IsBattleGridPos(pos)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (kv::setLogEcho(false), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    kv::JsonDocument doc = kv::JsonDocument::parseQuiet(text);
    CBattleReport report;
    report.FillData(doc, E_BATTLE_FROM_DEFAULT, false);
    checkTeam(report.atk_team);
    checkTeam(report.def_team);
    size_t turns = 0;
    for (const BattleRound& round : report.rounds) {
        for (const SSingleAtkInfo& turn : round) {
            ++turns;
            for (int pos : turn.def_pos)
                if (!IsBattleGridPos(pos)) __builtin_trap();
            checkStatus(turn.atk_status);
            checkStatus(turn.def_status);
            for (size_t i = 0; i < turn.talks.size(); ++i)
                if (turn.talks[i].shown != 0) __builtin_trap();
        }
    }
    if (turns != report.TurnCount()) __builtin_trap();
    // The copy the field keeps is the same report.
    CBattleReport copy = report;
    copy.ResetTalks();
    if (copy.TurnCount() != turns) __builtin_trap();
    // With no field installed the entry only checks and logs.
    (void)LoadBattleForLuaPlay(text, 0, E_BATTLE_FROM_DEFAULT);
    return 0;
}
