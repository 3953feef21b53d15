/*
 * Fills the stage, tower, feature-opening and event records, one overload per record type.
 * Campaign and event stages share their first 17 columns, which one template reads for both; each
 * overload then adds the columns that are its own.
 */
#include "Classes/data/StageTables.h"

#include "Classes/data/CfgTools.h"

using VX_TOOLS::GetTextForCfg;

namespace {

// Cols 0 to 16, laid out alike in campaign and event stages.
template <class Stage>
void fillStageHead(const CTableRow& row, Stage& rec) {
    // The template relies on both stage structs naming these members alike, so renaming one in a
    // single struct stops the build.
    rec.id = row.Int(0);
    rec.name = GetTextForCfg(row.Cell(1));
    rec.field2 = row.Int(2);
    rec.field3 = row.Int(3);
    rec.background = row.Cell(4);
    // Twelve consecutive columns, 5 to 16, in argument order.
    row.Ints(5, rec.field5, rec.field6, rec.field7, rec.field8, rec.field9, rec.field10,
             rec.field11, rec.field12, rec.field13, rec.field14, rec.field15, rec.field16);
}

}  // namespace

void FillRecord(const CTableRow& row, SbattlesCfg& rec) {
    fillStageHead(row, rec);
    rec.starRound1 = row.Int(17);
    rec.starRound2 = row.Int(18);
    rec.field19 = row.Cell(19);
    rec.position.x = static_cast<float>(row.Int(20));
    rec.position.y = static_cast<float>(row.Int(21));
    rec.field22 = row.Cell(22);
    rec.field23 = row.Int(23);
    rec.field24 = row.Int(24);
}

void FillRecord(const CTableRow& row, SactivityBattlesCfg& rec) {
    fillStageHead(row, rec);
    // Event stages keep their round limits in cols 25 and 26, where campaign stages use 17 and 18.
    // Cols 17 to 24 are not read, yet they count towards the 27 cells of a complete row.
    rec.starRound1 = row.Int(25);
    rec.starRound2 = row.Int(26);
}

void FillRecord(const CTableRow& row, StowerCfg& rec) {
    rec.id = row.Int(0);
    rec.field1 = row.Int(1);
    rec.background = row.Cell(2);
    // The fifteen numbers of cols 3 to 17, which end the row.
    row.Ints(3, rec.field3, rec.field4, rec.field5, rec.field6, rec.field7, rec.field8, rec.field9,
             rec.field10, rec.field11, rec.field12, rec.field13, rec.field14, rec.field15,
             rec.field16, rec.field17);
}

void FillRecord(const CTableRow& row, SopenCfg& rec) {
    rec.id = row.Int(0);
    rec.field1 = GetTextForCfg(row.Cell(1));
    rec.field2 = GetTextForCfg(row.Cell(2));
    rec.field3 = GetTextForCfg(row.Cell(3));
    rec.field4 = row.Int(4);
}

void FillRecord(const CTableRow& row, SActivityCfg& rec) {
    rec.key = row.Cell(0);
    rec.field1 = row.Int(1);
    rec.field2 = GetTextForCfg(row.Cell(2));
    rec.field3 = row.Cell(3);
    rec.field4 = row.Cell(4);
    row.Ints(5, rec.field5, rec.field6, rec.field7, rec.field8, rec.field9, rec.field10);
    rec.field11 = row.Cell(11);
    rec.field12 = row.Int(12);
}
