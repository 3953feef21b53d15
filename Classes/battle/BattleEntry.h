#pragma once

#include <functional>
#include <string>

namespace kv {
class JsonValue;
}

// How a battle report reaches the battle field. The field's manager installs the loader
// (`BattleMan::LoadBattleFromJson`); until it does, a playable report is logged and dropped.
using BattleFieldLoader =
    std::function<void(const kv::JsonValue& report, int skippable, int fromPlace, bool unreal)>;
void SetBattleFieldLoader(BattleFieldLoader loader);

// A report the field can open: an object with at least one legion on a square 0..8 in either
// team. Anything else is a missing report.
bool IsPlayableBattleReport(const kv::JsonValue& report);

// Hands the report to the battle field. False (and a log line) for a missing report: no field
// opens.
bool LoadBattleForPlay(const kv::JsonValue* dictionary, int skippable, int fromPlace, bool unreal);
// Parses the text, then LoadBattleForPlay(..., false). Scripts call it.
bool LoadBattleForLuaPlay(const std::string& json, int skippable, int fromPlace);
// Reads the whole file through the file search (an unreadable file is empty text), then
// LoadBattleForPlay(..., 2, 999, unreal). Scripts call it.
bool PlayBattleFromArchive(const std::string& fileName, bool unreal);
