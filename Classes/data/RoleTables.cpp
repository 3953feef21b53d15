#include "Classes/data/RoleTables.h"

#include <algorithm>

#include "Classes/data/CfgTools.h"
#include "Classes/data/StringUtil.h"

using VX_TOOLS::GetTextForCfg;

namespace {

constexpr int kBonusFirstCol = 31;  // grade 2 of the soldier-level bonus; strengthening from 45

}  // namespace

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
    return BonusRun(kMaxSoldierGrade - kMinSoldierGrade + 1 + level - kMinStrengthLevel);
}

void SroleCfgContainer::FillRecord(const CTableRow& row, SroleCfg& rec) const {
    rec.id = row.Int(0);
    rec.name = row.Cell(1);
    rec.quality = VX_TOOLS::TransferQuality(row.Cell(2));
    rec.soldierType = row.Int(3);
    rec.field4 = row.Int(4);
    rec.baseHealth = row.Int(5);
    rec.healthPerLevel = row.Int(6);
    rec.baseAttack = row.Int(7);
    rec.attackPerLevel = row.Int(8);
    rec.baseDefence = row.Int(9);
    rec.defencePerLevel = row.Int(10);
    rec.baseMagicDefence = row.Int(11);
    rec.magicDefencePerLevel = row.Int(12);
    rec.block = row.Int(13);
    rec.fortitude = row.Int(14);
    rec.hit = row.Int(15);
    rec.unblock = row.Int(16);
    rec.critDamage = row.Int(17);
    rec.miss = row.Int(18);
    rec.attackGrowth = row.Int(19);
    rec.defenceGrowth = row.Int(20);
    rec.healthGrowth = row.Int(21);
    rec.picture = row.Cell(22);
    rec.field23 = row.Int(23);
    rec.field24 = row.Int(24);
    rec.receiveMode = row.Int(25);
    rec.soul = row.Int(26);
    rec.exchangeSoul = row.Int(27);
    rec.soulExp = row.Int(28);
    rec.godMark = row.Int(29);
    rec.godPicture = row.Cell(30);
    size_t pairs = 0;
    for (int k = 0; k < SroleCfg::kBonusCells; ++k) {
        std::string_view cell = row.Cell(kBonusFirstCol + k);
        pairs += static_cast<size_t>(std::count(cell.begin(), cell.end(), ':'));
    }
    rec.bonusStats.reserve(pairs);
    for (int k = 0; k < SroleCfg::kBonusCells; ++k) {
        rec.bonusRunStart[k] = static_cast<unsigned>(rec.bonusStats.size());
        AppendRoleBonusCell(row.Cell(kBonusFirstCol + k), rec.bonusStats);
    }
    rec.bonusRunStart[SroleCfg::kBonusCells] = static_cast<unsigned>(rec.bonusStats.size());
}

void SrolelevelCfgContainer::FillRecord(const CTableRow& row, SrolelevelCfg& rec) const {
    rec.level = row.Int(0);
    rec.cumulativeExp = row.Int(1);
    rec.field2 = row.Int(2);
}

void SmonsterCfgContainer::FillRecord(const CTableRow& row, SmonsterCfg& rec) const {
    rec.id = row.Int(0);
    rec.name = GetTextForCfg(row.Cell(1));
    rec.level = row.Int(2);
    rec.soldierType = row.Int(3);
    rec.soldierLevel = row.Int(4);
    rec.skill = row.Int(5);
    rec.field6 = row.Int(6);
    rec.field7 = row.Int(7);
    rec.field8 = row.Int(8);
    rec.field9 = row.Int(9);
    rec.field10 = row.Int(10);
    rec.field11 = row.Int(11);
    rec.field12 = row.Int(12);
    rec.field13 = row.Int(13);
    rec.field14 = row.Int(14);
    rec.field15 = row.Int(15);
    rec.field16 = row.Int(16);
    rec.field17 = row.Int(17);
    rec.picture = row.Cell(18);
    rec.godMark = row.Int(19);
    rec.godPicture = row.Cell(20);
    // Cut at a '\r' only when something stands before it.
    std::string_view quality = row.Cell(21);
    size_t cr = quality.find('\r');
    if (cr != std::string_view::npos && cr != 0) quality = quality.substr(0, cr);
    rec.quality = VX_TOOLS::TransferQuality(quality);
}

void SskillCfgContainer::FillRecord(const CTableRow& row, SskillCfg& rec) const {
    rec.soldierType = row.Int(0);
    rec.skillNumber = row.Int(1);
    rec.openLevel = row.Int(2);
    rec.field3 = row.Int(3);
    rec.field4 = row.Cell(4);
    rec.name = GetTextForCfg(row.Cell(5));
    rec.field6 = row.Cell(6);
    rec.field7 = row.Int(7);
}

void SskilleffectCfgContainer::FillRecord(const CTableRow& row, SskilleffectCfg& rec) const {
    rec.soldierType = row.Int(0);
    rec.skillNumber = row.Int(1);
    rec.field2 = row.Int(2);
    rec.field3 = row.Int(3);
    rec.field4 = row.Int(4);
    rec.effectKind = row.Cell(5);
    rec.field6 = row.Int(6);
    rec.field7 = row.Int(7);
    rec.field8 = GetTextForCfg(row.Cell(8));
    rec.field9 = row.Int(9);
    rec.field10 = row.Int(10);
    rec.field11 = GetTextForCfg(row.Cell(11));
    rec.field12 = row.Int(12);
}

void SsoldierCfgContainer::FillRecord(const CTableRow& row, SsoldierCfg& rec) const {
    rec.soldierType = row.Int(0);
    rec.soldierLevel = row.Int(1);
    rec.field2 = row.Int(2);
    rec.field3 = row.Int(3);
    rec.field4 = row.Int(4);
    rec.field5 = row.Cell(6);
    rec.field6 = GetTextForCfg(row.Cell(7));
    rec.field7 = row.Int(8);
    rec.field8 = GetTextForCfg(row.Cell(10));
    rec.title = GetTextForCfg(row.Cell(11));
    rec.modelName = TrimWasteView(row.Cell(12));
}
