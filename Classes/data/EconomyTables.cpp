/*
 * Copies the cells of one level, buy, mine or mine-position row into its record; the record type
 * picks the overload, and the numbers are zero-based columns.
 */
#include "Classes/data/EconomyTables.h"

#include "Classes/data/CfgTools.h"

void FillRecord(const CTableRow& row, SlevelCfg& rec) {
    row.Ints(0, rec.level, rec.cumulativeExp, rec.maxFighters, rec.foodCapacity, rec.foodPerHour,
             rec.field5, rec.field6);
    rec.mineOutputFactor = row.Float(7);
    rec.maxRoleSeats = row.Int(8);
}

// Columns 1, 2, 4 and 5 are not read, and field5 comes from column 6.
void FillRecord(const CTableRow& row, SbuyCfg& rec) {
    rec.purchase = row.Int(0);
    rec.mineOccupyPrice = row.Int(3);
    row.Ints(7, rec.field2, rec.field3, rec.field4);
    rec.field5 = row.Int(6);
}

void FillRecord(const CTableRow& row, SmineCfg& rec) {
    row.Ints(0, rec.mineType, rec.hourlyOutput, rec.plunderRate);
    rec.field3 = VX_TOOLS::GetTextForCfg(row.Cell(3));
    rec.truceSeconds = row.Int(4);
}

void FillRecord(const CTableRow& row, SGoldminePos& rec) {
    row.Ints(0, rec.slot, rec.x, rec.y);
}
