#include "Classes/data/ItemTables.h"

#include "Classes/data/CfgTools.h"
#include "Classes/data/StringUtil.h"

using VX_TOOLS::GetTextForCfg;

namespace {

// Col 2 of equips.dat: comma-separated soldier types. Numbers outside 1..5 are ignored;
// they have no flag of their own.
void readSoldierFlags(std::string_view cell, SequipsCfg& rec) {
    for (;;) {
        size_t comma = cell.find(',');
        int type = CellToInt(cell.substr(0, comma));
        if (type >= 1 && type <= SequipsCfg::kSoldierTypes) rec.soldierFlags[type - 1] = 1;
        if (comma == std::string_view::npos) return;
        cell.remove_prefix(comma + 1);
    }
}

}  // namespace

void SequipsCfgContainer::FillRecord(const CTableRow& row, SequipsCfg& rec) const {
    rec.id = row.Int(0);
    rec.name = row.Cell(1);
    readSoldierFlags(row.Cell(2), rec);
    rec.requiredLevel = row.Int(3);
    rec.equipLevel = row.Int(4);
    rec.slot = row.Cell(5);
    rec.field10 = row.Int(6);
    ParseEquipStatCell(row.Cell(7), rec.baseStats);
    rec.extraStatFactor = row.Float(8);
    rec.field18 = row.Int(9);
    rec.field19 = row.FloatAsInt(10);
    rec.field20 = row.Int(11);
    rec.field21 = row.Int(12);
    rec.field22 = row.Int(13);
    rec.gemSockets = row.Int(14);
    rec.field24 = row.Int(15);
    rec.field25 = row.Int(16);
    rec.field26 = row.Cell(17);
    rec.picture = row.Cell(18);
    rec.field28 = row.Cell(19);
    rec.baseStatRank = row.Int(20);
}

void SequipextrastatCfgContainer::FillRecord(const CTableRow& row, SequipextrastatCfg& rec) const {
    rec.id = row.Int(0);
    rec.field1 = row.Int(1);
    rec.extraValue2 = row.Int(2);
    rec.extraValue3 = row.Int(3);
    rec.extraValue4 = row.Int(4);
    rec.field5 = row.Int(5);
}

void SgemCfgContainer::FillRecord(const CTableRow& row, SgemCfg& rec) const {
    rec.id = row.Int(0);
    rec.name = GetTextForCfg(row.Cell(1));
    rec.qualityColor = row.Cell(2);
    rec.qualityLevel = row.Int(3);
    rec.field4 = row.Cell(4);
    rec.attrValue = row.Int(5);
    rec.field6 = row.Int(6);
    rec.picture = row.Cell(7);
    rec.description = GetTextForCfg(row.Cell(8));
    rec.sellPrice = row.Int(9);
    rec.field10 = row.Int(10);
}

void SgemOpenCfgContainer::FillRecord(const CTableRow& row, SgemOpenCfg& rec) const {
    rec.key = row.Int(0);
    rec.maxGemLevel = row.Int(1);
    rec.openDays = row.Int(2);
}

void SmaterialCfgContainer::FillRecord(const CTableRow& row, SmaterialCfg& rec) const {
    rec.id = row.Int(0);
    rec.name = GetTextForCfg(row.Cell(1));
    rec.field2 = row.Cell(2);
    rec.qualityColor = row.Cell(3);
    rec.sellPrice = row.Int(4);
    rec.field5 = row.Int(5);
    rec.picture = row.Cell(6);
    rec.description = GetTextForCfg(row.Cell(7));
    rec.usable = row.Int(8);
    rec.sellable = row.Int(9);
    rec.showInBag = row.Int(10);
    rec.kind = CutAtCarriageReturn(row.Cell(11));
    rec.useEffect = row.Float(12);
    rec.mergeCount = row.Int(13);
    rec.field14 = row.Int(14);
    rec.field15 = row.Int(15);
}
