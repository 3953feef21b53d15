/*
 * Fills the hero, monster, skill and soldier records from their rows, and hands out a hero's
 * bonuses. The 24 bonus cells of a hero are parsed once at load into one shared vector, with an
 * index array marking where each cell's run starts. The two public lookups turn a grade or level
 * into a cell number and return a view of that run, so a view is valid only while its record lives
 * and its vector is unchanged.
 */
#include "Classes/data/RoleTables.h"

#include <algorithm>

#include "Classes/data/CfgTools.h"
#include "Classes/data/StringUtil.h"

using VX_TOOLS::GetTextForCfg;

namespace {

constexpr int kBonusFirstCol = 31;  // grade 2 of the soldier-level bonus; strengthening from 45

}  // namespace

// Cell k owns the pairs from bonusRunStart[k] up to, but not including, bonusRunStart[k + 1];
// equal bounds give an empty view. There is no range check here, so callers must pass 0 to 23.
CCfgStatView SroleCfg::BonusRun(int cell) const {
    const SCfgStat* base = bonusStats.data();
    return CCfgStatView(base + bonusRunStart[cell], base + bonusRunStart[cell + 1]);
}

CCfgStatView SroleCfg::SoldierLevelBonus(int grade) const {
    if (grade < kMinSoldierGrade || grade > kMaxSoldierGrade) return {};
    return BonusRun(grade - kMinSoldierGrade);
}

CCfgStatView SroleCfg::StrengthBonus(int level) const {
    if (level < kMinStrengthLevel || level > kMaxStrengthLevel) return {};
    // The strengthening runs follow the 14 grade runs: level 1 gives 15 - 2 + 1 + 1 - 1 = 14,
    // which is col 45, and level 10 gives 23, the last cell.
    return BonusRun(kMaxSoldierGrade - kMinSoldierGrade + 1 + level - kMinStrengthLevel);
}

void FillRecord(const CTableRow& row, SroleCfg& rec) {
    rec.id = row.Int(0);
    rec.name = row.Cell(1);
    rec.quality = VX_TOOLS::TransferQuality(row.Cell(2));
    // Ints fills its arguments from consecutive columns, here 3 to 21, so the argument order is
    // the column order and inserting one shifts all that follow.
    row.Ints(3, rec.soldierType, rec.field4, rec.baseHealth, rec.healthPerLevel, rec.baseAttack,
             rec.attackPerLevel, rec.baseDefence, rec.defencePerLevel, rec.baseMagicDefence,
             rec.magicDefencePerLevel, rec.block, rec.fortitude, rec.hit, rec.unblock,
             rec.critDamage, rec.miss, rec.attackGrowth, rec.defenceGrowth, rec.healthGrowth);
    rec.picture = row.Cell(22);
    row.Ints(23, rec.field23, rec.field24, rec.receiveMode, rec.soul, rec.exchangeSoul, rec.soulExp,
             rec.godMark);
    rec.godPicture = row.Cell(30);
    size_t pairs = 0;
    for (int k = 0; k < SroleCfg::kBonusCells; ++k) {
        std::string_view cell = row.Cell(kBonusFirstCol + k);
        // The colons only size the reserve below; the run bounds come from what is really
        // appended.
        pairs += static_cast<size_t>(std::count(cell.begin(), cell.end(), ':'));
    }
    rec.bonusStats.reserve(pairs);
    for (int k = 0; k < SroleCfg::kBonusCells; ++k) {
        // Taken before the cell is appended, and kept as an index rather than a pointer, so it
        // stays right if the vector moves.
        rec.bonusRunStart[k] = static_cast<unsigned>(rec.bonusStats.size());
        AppendRoleBonusCell(row.Cell(kBonusFirstCol + k), rec.bonusStats);
    }
    // The closing entry gives the last cell an end, which is why the array has one element more
    // than there are cells.
    rec.bonusRunStart[SroleCfg::kBonusCells] = static_cast<unsigned>(rec.bonusStats.size());
}

void FillRecord(const CTableRow& row, SrolelevelCfg& rec) {
    row.Ints(0, rec.level, rec.cumulativeExp, rec.field2);
}

void FillRecord(const CTableRow& row, SmonsterCfg& rec) {
    rec.id = row.Int(0);
    rec.name = GetTextForCfg(row.Cell(1));
    row.Ints(2, rec.level, rec.soldierType, rec.soldierLevel, rec.skill, rec.field6, rec.field7,
             rec.field8, rec.field9, rec.field10, rec.field11, rec.field12, rec.field13,
             rec.field14, rec.field15, rec.field16, rec.field17);
    rec.picture = row.Cell(18);
    rec.godMark = row.Int(19);
    rec.godPicture = row.Cell(20);
    // Cut at a '\r' only when something stands before it.
    std::string_view quality = row.Cell(21);
    size_t cr = quality.find('\r');
    if (cr != std::string_view::npos && cr != 0) quality = quality.substr(0, cr);
    rec.quality = VX_TOOLS::TransferQuality(quality);
}

void FillRecord(const CTableRow& row, SskillCfg& rec) {
    row.Ints(0, rec.soldierType, rec.skillNumber, rec.openLevel, rec.field3);
    rec.field4 = row.Cell(4);
    rec.name = GetTextForCfg(row.Cell(5));
    rec.field6 = row.Cell(6);
    rec.field7 = row.Int(7);
}

void FillRecord(const CTableRow& row, SskilleffectCfg& rec) {
    row.Ints(0, rec.soldierType, rec.skillNumber, rec.field2, rec.field3, rec.field4);
    rec.effectKind = row.Cell(5);
    rec.field6 = row.Int(6);
    rec.field7 = row.Int(7);
    rec.field8 = GetTextForCfg(row.Cell(8));
    rec.field9 = row.Int(9);
    rec.field10 = row.Int(10);
    rec.field11 = GetTextForCfg(row.Cell(11));
    rec.field12 = row.Int(12);
}

void FillRecord(const CTableRow& row, SsoldierCfg& rec) {
    row.Ints(0, rec.soldierType, rec.soldierLevel, rec.field2, rec.field3, rec.field4);
    // Col 5 is passed over here and col 9 further down, so field numbers trail the columns by one
    // and then by two.
    rec.field5 = row.Cell(6);
    rec.field6 = GetTextForCfg(row.Cell(7));
    rec.field7 = row.Int(8);
    rec.field8 = GetTextForCfg(row.Cell(10));
    rec.title = GetTextForCfg(row.Cell(11));
    rec.modelName = TrimWasteView(row.Cell(12));
}
