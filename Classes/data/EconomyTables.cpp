#include "Classes/data/EconomyTables.h"

#include "Classes/data/CfgTools.h"

void SlevelCfgContainer::FillRecord(const CTableRow& row, SlevelCfg& rec) const {
    rec.level = row.Int(0);
    rec.cumulativeExp = row.Int(1);
    rec.maxFighters = row.Int(2);
    rec.foodCapacity = row.Int(3);
    rec.foodPerHour = row.Int(4);
    rec.field5 = row.Int(5);
    rec.field6 = row.Int(6);
    rec.mineOutputFactor = row.Float(7);
    rec.maxRoleSeats = row.Int(8);
}

void SbuyCfgContainer::FillRecord(const CTableRow& row, SbuyCfg& rec) const {
    rec.purchase = row.Int(0);
    rec.mineOccupyPrice = row.Int(3);
    rec.field2 = row.Int(7);
    rec.field3 = row.Int(8);
    rec.field4 = row.Int(9);
    rec.field5 = row.Int(6);
}

void SmineCfgContainer::FillRecord(const CTableRow& row, SmineCfg& rec) const {
    rec.mineType = row.Int(0);
    rec.hourlyOutput = row.Int(1);
    rec.plunderRate = row.Int(2);
    rec.field3 = VX_TOOLS::GetTextForCfg(row.Cell(3));
    rec.truceSeconds = row.Int(4);
}

void SGoldminePosDataContainer::FillRecord(const CTableRow& row, SGoldminePos& rec) const {
    rec.slot = row.Int(0);
    rec.x = row.Int(1);
    rec.y = row.Int(2);
}
