/*
 * Turns rows of the equipment, extra-stat, gem, gem-opening and material tables into records. Most
 * cells are copied one to one by column number, but two equipment cells are spread over several
 * values: the soldier list becomes flags and the stat cell goes to its own parser. Gem and
 * material names and descriptions pass the display-text hook, while equipment names are stored as
 * read.
 */
#include "Classes/data/ItemTables.h"

#include "Classes/data/CfgTools.h"
#include "Classes/data/StringUtil.h"

using VX_TOOLS::GetTextForCfg;

namespace {

// Col 2 of equips.dat: comma-separated soldier types. Numbers outside 1..5 are ignored;
// they have no flag of their own.
void readSoldierFlags(std::string_view cell, SequipsCfg& rec) {
    // Each pass takes the number before the next comma: "1,3" sets soldierFlags[0], then
    // soldierFlags[2]. Repeated numbers just set the same flag again.
    for (;;) {
        size_t comma = cell.find(',');
        int type = CellToInt(cell.substr(0, comma));
        if (type >= 1 && type <= SequipsCfg::kSoldierTypes) rec.soldierFlags[type - 1] = 1;
        // No comma left means that the last number has been handled.
        if (comma == std::string_view::npos) return;
        cell.remove_prefix(comma + 1);
    }
}

}  // namespace

// Columns 2 and 7 stand for several fields each, so column and field numbers drift apart: from
// column 8 on, the field number is the column plus 9, as with gemSockets in column 14, field 23.
void FillRecord(const CTableRow& row, SequipsCfg& rec) {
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
    row.Ints(11, rec.field20, rec.field21, rec.field22, rec.gemSockets, rec.field24, rec.field25);
    rec.field26 = row.Cell(17);
    rec.picture = row.Cell(18);
    rec.field28 = row.Cell(19);
    rec.baseStatRank = row.Int(20);
}

void FillRecord(const CTableRow& row, SequipextrastatCfg& rec) {
    row.Ints(0, rec.id, rec.field1, rec.extraValue2, rec.extraValue3, rec.extraValue4, rec.field5);
}

void FillRecord(const CTableRow& row, SgemCfg& rec) {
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

void FillRecord(const CTableRow& row, SgemOpenCfg& rec) {
    row.Ints(0, rec.key, rec.maxGemLevel, rec.openDays);
}

void FillRecord(const CTableRow& row, SmaterialCfg& rec) {
    rec.id = row.Int(0);
    rec.name = GetTextForCfg(row.Cell(1));
    rec.field2 = row.Cell(2);
    rec.qualityColor = row.Cell(3);
    rec.sellPrice = row.Int(4);
    rec.field5 = row.Int(5);
    rec.picture = row.Cell(6);
    rec.description = GetTextForCfg(row.Cell(7));
    row.Ints(8, rec.usable, rec.sellable, rec.showInBag);
    // Cutting turns "pill\r" into "pill", so the kind can be compared with plain words.
    rec.kind = CutAtCarriageReturn(row.Cell(11));
    rec.useEffect = row.Float(12);
    row.Ints(13, rec.mergeCount, rec.field14, rec.field15);
}
