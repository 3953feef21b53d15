#include "Classes/data/StageTables.h"

#include "Classes/data/CfgTools.h"

using VX_TOOLS::GetTextForCfg;

void SnewBattlesCfgContainer::FillRecord(const CTableRow& row, SbattlesCfg& rec) const {
    rec.id = row.Int(0);
    rec.name = GetTextForCfg(row.Cell(1));
    rec.field2 = row.Int(2);
    rec.field3 = row.Int(3);
    rec.background = row.Cell(4);
    rec.field5 = row.Int(5);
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
    rec.starRound1 = row.Int(17);
    rec.starRound2 = row.Int(18);
    rec.field19 = row.Cell(19);
    rec.position.x = static_cast<float>(row.Int(20));
    rec.position.y = static_cast<float>(row.Int(21));
    rec.field22 = row.Cell(22);
    rec.field23 = row.Int(23);
    rec.field24 = row.Int(24);
}

void SActivityBattlesCfgContainer::FillRecord(const CTableRow& row,
                                              SactivityBattlesCfg& rec) const {
    rec.id = row.Int(0);
    rec.name = GetTextForCfg(row.Cell(1));
    rec.field2 = row.Int(2);
    rec.field3 = row.Int(3);
    rec.background = row.Cell(4);
    rec.field5 = row.Int(5);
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
    rec.starRound1 = row.Int(25);
    rec.starRound2 = row.Int(26);
}

void STowerCfgContainer::FillRecord(const CTableRow& row, StowerCfg& rec) const {
    rec.id = row.Int(0);
    rec.field1 = row.Int(1);
    rec.background = row.Cell(2);
    rec.field3 = row.Int(3);
    rec.field4 = row.Int(4);
    rec.field5 = row.Int(5);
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
}

void SopenCfgContainer::FillRecord(const CTableRow& row, SopenCfg& rec) const {
    rec.id = row.Int(0);
    rec.field1 = GetTextForCfg(row.Cell(1));
    rec.field2 = GetTextForCfg(row.Cell(2));
    rec.field3 = GetTextForCfg(row.Cell(3));
    rec.field4 = row.Int(4);
}

void SActivityCfgContainer::FillRecord(const CTableRow& row, SActivityCfg& rec) const {
    rec.key = row.Cell(0);
    rec.field1 = row.Int(1);
    rec.field2 = GetTextForCfg(row.Cell(2));
    rec.field3 = row.Cell(3);
    rec.field4 = row.Cell(4);
    rec.field5 = row.Int(5);
    rec.field6 = row.Int(6);
    rec.field7 = row.Int(7);
    rec.field8 = row.Int(8);
    rec.field9 = row.Int(9);
    rec.field10 = row.Int(10);
    rec.field11 = row.Cell(11);
    rec.field12 = row.Int(12);
}
