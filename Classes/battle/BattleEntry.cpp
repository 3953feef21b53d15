/*
 * Checks battle reports and passes the playable ones to an installed loader, so this code needs no
 * knowledge of the field itself. Script text and archive files are parsed first and then join the
 * direct route in LoadBattleForPlay.
 */
#include "Classes/battle/BattleEntry.h"

#include <utility>

#include "Classes/battle/BattleReport.h"
#include "engine/files/FileSystem.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/Log.h"

namespace {

BattleFieldLoader& Loader() {
    static BattleFieldLoader loader;
    return loader;
}

// The name must be a single digit below the grid size, so "10" or "00" does not count, and neither
// does a square whose value is not an object.
bool HasLegion(const kv::JsonValue& team) {
    for (const kv::JsonMember m : team.members()) {
        if (!m.value.isObject()) continue;
        if (m.name.size() == 1 && m.name[0] >= '0' && m.name[0] < '0' + kBattleGridSize)
            return true;
    }
    return false;
}

}  // namespace

void SetBattleFieldLoader(BattleFieldLoader loader) {
    Loader() = std::move(loader);
}

bool IsPlayableBattleReport(const kv::JsonValue& report) {
    if (!report.isObject()) return false;
    return HasLegion(report.getObject("atk_team")) || HasLegion(report.getObject("def_team"));
}

bool LoadBattleForPlay(const kv::JsonValue* dictionary, int skippable, int fromPlace, bool unreal) {
    if (!dictionary || !dictionary->isValid()) {
        kv::log("Battle report missing: no battle is played");
        return false;
    }
    if (!IsPlayableBattleReport(*dictionary)) {
        kv::log("Battle report has no teams: no battle is played");
        return false;
    }
    const BattleFieldLoader& loader = Loader();
    if (!loader) {
        kv::log("battle field: not available yet (report of %zu rounds from place %d)",
                dictionary->getObject("rounds").size(), fromPlace);
        // True says that the report was playable, not that a field opened.
        return true;
    }
    loader(*dictionary, skippable, fromPlace, unreal);
    return true;
}

bool LoadBattleForLuaPlay(const std::string& json, int skippable, int fromPlace) {
    kv::JsonDocument doc = kv::JsonDocument::parse(json);
    // A parse failure is passed on as null, so it ends in the same log line and false as a missing
    // report. The document lives only until this function returns.
    return LoadBattleForPlay(doc.isValid() ? &doc : nullptr, skippable, fromPlace, false);
}

bool PlayBattleFromArchive(const std::string& fileName, bool unreal) {
    std::string text = kv::FileSystem::instance().readText(fileName).value_or(std::string());
    // No early return: the empty text goes on to the parser and is then handled like any other
    // unparsable report.
    if (text.empty()) kv::log("Battle archive \"%s\" cannot be read", fileName.c_str());
    kv::JsonDocument doc = kv::JsonDocument::parse(text);
    return LoadBattleForPlay(doc.isValid() ? &doc : nullptr, 2, E_BATTLE_FROM_DEFAULT, unreal);
}
