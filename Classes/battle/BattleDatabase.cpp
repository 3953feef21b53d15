/*
 * Keeps the battle action table in memory and answers questions about timing, direction and
 * animation names from it. The shared database is built and filled on its first use. Getters go
 * through GetElement, which finds a row by the integer from GetMapKey and then picks one of its
 * four elements by skill number; without a row, each getter has its own fallback. The free
 * functions at the end turn an action number into an animation name and then into a path.
 */
#include "Classes/battle/BattleDatabase.h"

#include <cstdio>
#include <memory>

#include "Classes/app/base/ScriptBridge.h"
#include "Classes/battle/BattleTableText.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/data/StringUtil.h"
#include "Classes/data/TableRow.h"
#include "Classes/player/PlayerCore.h"
#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"

std::string ReadBattleTableFile(const char* name) {
    return kv::FileSystem::instance().readText(name).value_or(std::string());
}

namespace {

// Sole owner of the shared database. It starts empty, and purge empties it again, so the next
// sharedDb call builds a new one.
std::unique_ptr<BattleDatabase>& Instance() {
    static std::unique_ptr<BattleDatabase> db;
    return db;
}

// Soldier types 4 and 5 fight from where they stand: no walk.
bool StandsStill(int soldierType) {
    return soldierType == 4 || soldierType == 5;
}

}  // namespace

BattleDatabase* BattleDatabase::sharedDb() {
    std::unique_ptr<BattleDatabase>& db = Instance();
    if (!db) {
        db = std::make_unique<BattleDatabase>();
        db->Reload();
    }
    return db.get();
}

// Pointers taken from sharedDb, and the rows, elements and path names reached through them, are
// dead after this call.
void BattleDatabase::purge() {
    Instance().reset();
}

// Clearing comes first because InitData keeps a key that is already there: without it the old rows
// would win over the new ones. Row and element pointers handed out before are no longer valid.
void BattleDatabase::Reload() {
    items_.clear();
    InitData(ReadBattleTableFile(kFileName));
}

// Soldier type 3 of rank 2 gives 3 x 256 + 2 = 770; god role 7 gives 100007, whatever its rank.
// Ordinary keys stay distinct while ranks are 0..255, and below the god range while types are
// under 390 (389 x 256 + 255 = 99839).
int BattleDatabase::GetMapKey(int godFlag, int index, int rank) {
    // Unsigned arithmetic: keys from a damaged file wrap instead of overflowing.
    if (godFlag != 0) return static_cast<int>(static_cast<unsigned>(index) + 100000u);
    return static_cast<int>(static_cast<unsigned>(index) * 256u + static_cast<unsigned>(rank));
}

// Integer division puts two skills on one element: 1 and 2 give 1, 3 and 4 give 2, 5 and 6 give 3.
// The result is within 0..3 for any input, so callers index the elements without a check.
int BattleDatabase::GetElementIndex(int skill) {
    if (skill < 1 || skill > 6) return 0;
    return (skill + 1) / 2;
}

// Adds to what the table already holds, so the count returned covers only rows new to it. A row
// has 35 cells: god flag, index, rank, then 4 elements of 8 cells.
int BattleDatabase::InitData(std::string_view text) {
    int kept = 0;
    ForEachBattleTableLine(text, kFieldCount, [&](const std::vector<std::string_view>& c) {
        int god = CellToInt(c[0]);
        BattleItem item;
        item.index = CellToInt(c[1]);
        item.rank = CellToInt(c[2]);
        int key = GetMapKey(god, item.index, item.rank);
        // Leaves the lambda, not InitData: this line is dropped and reading goes on with the next
        // one.
        if (items_.count(key)) return;
        for (int e = 0; e < BattleItem::kElements; ++e) {
            // Elements start at cells 3, 11, 19 and 27.
            const size_t base = 3 + static_cast<size_t>(e) * 8;
            SkillElement& s = item.elements[e];
            s.forOpposite_ = CellToInt(c[base]) > 0;
            s.forward_ = CellToFloat(c[base + 1]);
            s.attackDelay_ = CellToFloat(c[base + 2]);
            s.attackEffectDelay_ = CellToFloat(c[base + 3]);
            s.attackSoundDelay_ = CellToFloat(c[base + 4]);
            s.hitDelay_ = CellToFloat(c[base + 5]);
            s.attackPostDelay_ = CellToFloat(c[base + 6]);
            std::string_view path = c[base + 7];
            // True only for the last element (27 + 7 = 34), whose path ends the line. A file with
            // CR LF line ends would otherwise leave the carriage return in the animation name.
            if (base + 7 == kFieldCount - 1) path = CutAtCarriageReturn(path);
            // The cell is only a view, and Reload passes a temporary string, so the row must own
            // its copy.
            s.skillPath_ = std::string(path);
        }
        items_.emplace(key, std::move(item));
        ++kept;
    });
    return kept;
}

// A god row is found by role id alone, with rank and soldier type ignored; an ordinary row by
// soldier type and rank, with the role id ignored.
const BattleItem* BattleDatabase::GetItem(int godType, int roleId, int rank,
                                          int soldierType) const {
    int key = godType != 0 ? GetMapKey(1, roleId, 0) : GetMapKey(0, soldierType, rank);
    auto it = items_.find(key);
    return it == items_.end() ? nullptr : &it->second;
}

// The pointer leads into the map's row, so it must not be kept across Reload or purge.
const SkillElement* BattleDatabase::GetElement(int godType, int roleId, int rank, int soldierType,
                                               int skill) const {
    const BattleItem* item = GetItem(godType, roleId, rank, soldierType);
    return item ? &item->elements[GetElementIndex(skill)] : nullptr;
}

bool BattleDatabase::IsForOpposite(int godType, int roleId, int rank, int soldierType,
                                   int skill) const {
    const SkillElement* e = GetElement(godType, roleId, rank, soldierType, skill);
    return e ? e->IsForOpposite() : true;
}

// A row decides even for soldier types 4 and 5; only when it is missing do they get 0 and the
// others the logged 0.15.
float BattleDatabase::GetForward(int godType, int roleId, int rank, int soldierType,
                                 int skill) const {
    if (const SkillElement* e = GetElement(godType, roleId, rank, soldierType, skill))
        return e->GetForward() * GetUnitTime();
    if (StandsStill(soldierType)) return 0;
    kv::log("No move info !");
    return 0.15f;
}

float BattleDatabase::GetAttackDelay(int godType, int roleId, int rank, int soldierType,
                                     int skill) const {
    const SkillElement* e = GetElement(godType, roleId, rank, soldierType, skill);
    return e ? e->GetAttackDelay() * GetUnitTime() : 0;
}

float BattleDatabase::GetAttackEffectDelay(int godType, int roleId, int rank, int soldierType,
                                           int skill) const {
    const SkillElement* e = GetElement(godType, roleId, rank, soldierType, skill);
    return e ? e->GetAttackEffectDelay() * GetUnitTime() : 0;
}

float BattleDatabase::GetAttackSoundDelay(int godType, int roleId, int rank, int soldierType,
                                          int skill) const {
    const SkillElement* e = GetElement(godType, roleId, rank, soldierType, skill);
    return e ? e->GetAttackSoundDelay() * GetUnitTime() : 0.1f;
}

float BattleDatabase::GetHitDelay(int godType, int roleId, int rank, int soldierType,
                                  int skill) const {
    const SkillElement* e = GetElement(godType, roleId, rank, soldierType, skill);
    return e ? e->GetHitDelay() * GetUnitTime() : 0.5f;
}

float BattleDatabase::GetAttackPostDelay(int godType, int roleId, int rank, int soldierType,
                                         int skill) const {
    const SkillElement* e = GetElement(godType, roleId, rank, soldierType, skill);
    return e ? e->GetAttackPostDelay() * GetUnitTime() : 0;
}

// The text belongs to the row and lasts until Reload or purge. A row with an empty path returns an
// empty string; the fallback is for a missing row only.
const char* BattleDatabase::GetSkillPathName(int godType, int roleId, int rank, int soldierType,
                                             int skill) const {
    const SkillElement* e = GetElement(godType, roleId, rank, soldierType, skill);
    return e ? e->GetSkillPathName().c_str() : "attack";
}

// Skills 1, 3 and 5 land on elements 1, 2 and 3. Element 0 is not consulted for action 1, which
// has a fixed name.
const char* GetActionNameFromTable(int godType, int roleId, int rank, int soldierType,
                                   int actionId) {
    BattleDatabase* db = BattleDatabase::sharedDb();
    switch (actionId) {
        case 1:
            return "attack";
        case 4:
            return db->GetSkillPathName(godType, roleId, rank, soldierType, 1);
        case 5:
            return db->GetSkillPathName(godType, roleId, rank, soldierType, 3);
        case 6:
            return db->GetSkillPathName(godType, roleId, rank, soldierType, 5);
        default:
            return "stand";
    }
}

// Copy the result before asking for another path: two results held at once point to the same text.
const char* GetActFullName(int godType, int roleId, int rank, int soldierType, int actionId) {
    static char buffer[1024];
    const char* action = GetActionNameFromTable(godType, roleId, rank, soldierType, actionId);
    if (godType != 0) {
        const std::string god = PlayerCore::getSoldierGodUrlByID(roleId);
        std::snprintf(buffer, sizeof buffer, "animation/%s/%s", god.c_str(), action);
    } else if (roleId > 100000) {
        // The 1 is a literal character before the rank: rank 2, soldier type 3 and action "stand"
        // give "animation/ours/12/3/stand".
        std::snprintf(buffer, sizeof buffer, "animation/ours/1%d/%d/%s", rank, soldierType, action);
    } else {
        const char* model = CGameDataMgr::GetInst()->getSoldierModelUrl(soldierType, rank);
        // Passing null for %s is undefined, so a missing model becomes an empty path part.
        std::snprintf(buffer, sizeof buffer, "animation/%s/%s", model ? model : "", action);
    }
    return buffer;
}
