/*
 * Loads the debuff display table on first use and answers lookups by bit value from a map held in
 * one shared instance.
 */
#include "Classes/battle/DebuffConfig.h"

#include <memory>

#include "Classes/battle/BattleTableText.h"
#include "Classes/data/TableRow.h"

namespace {
std::unique_ptr<DebuffConfig>& Instance() {
    static std::unique_ptr<DebuffConfig> db;
    return db;
}
}  // namespace

DebuffConfig* DebuffConfig::sharedDb() {
    std::unique_ptr<DebuffConfig>& db = Instance();
    if (!db) {
        db = std::make_unique<DebuffConfig>();
        db->reload();
    }
    return db.get();
}

void DebuffConfig::purge() {
    // Pointers from sharedDb and getDebuff end here; the next sharedDb call reads the file again.
    Instance().reset();
}

void DebuffConfig::reload() {
    // Without this clear the old rows would win, since InitData skips keys already present.
    items_.clear();
    InitData(ReadBattleTableFile(kFileName));
}

int DebuffConfig::InitData(std::string_view text) {
    int kept = 0;
    // The last column keeps a carriage return: nothing reads it.
    ForEachBattleTableLine(text, kFieldCount, [&](const std::vector<std::string_view>& c) {
        DebuffElement e;
        e.key = CellToInt(c[0]);
        if (items_.count(e.key)) return;
        e.name = std::string(c[1]);
        e.effect = std::string(c[2]);
        e.type = CellToInt(c[3]);
        e.offsetX = CellToFloat(c[4]);
        e.offsetY = CellToFloat(c[5]);
        for (int i = 0; i < 3; ++i) e.extra[i] = std::string(c[6 + i]);
        items_.emplace(e.key, std::move(e));
        ++kept;
    });
    return kept;
}

const DebuffElement* DebuffConfig::getDebuff(int bitValue) const {
    // The match is exact: a combined value such as 6 does not find the rows 2 and 4, so ask for
    // one bit at a time.
    auto it = items_.find(bitValue);
    return it == items_.end() ? nullptr : &it->second;
}
