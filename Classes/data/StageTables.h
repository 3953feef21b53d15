#pragma once

// Stage, tower, feature-opening and event tables. Each record lists its fields in column
// order; "text" fields passed the display-text hook (VX_TOOLS::GetTextForCfg).
#include <string>

#include "Classes/data/TableContainer.h"

struct SCfgPoint {
    float x = 0;
    float y = 0;
};

// "battles.dat": campaign stages.
struct SbattlesCfg {
    int id = 0;        // field 0 (key)
    std::string name;  // field 1, text
    int field2 = 0;
    int field3 = 0;
    std::string background;  // field 4, the battle background picture
    int field5 = 0;
    int field6 = 0;
    int field7 = 0;
    int field8 = 0;
    int field9 = 0;
    int field10 = 0;
    int field11 = 0;
    int field12 = 0;
    int field13 = 0;
    int field14 = 0;
    int field15 = 0;
    int field16 = 0;
    int starRound1 = 0;  // field 17, round limit for three stars
    int starRound2 = 0;  // field 18, round limit for two stars
    std::string field19;
    SCfgPoint position;  // fields 20 and 21 (cols 20, 21 read as ints)
    std::string field22;
    int field23 = 0;
    int field24 = 0;
};

// "activitybattle.dat": event stages. Fields 17 and 18 come from cols 25 and 26.
struct SactivityBattlesCfg {
    int id = 0;        // field 0 (key)
    std::string name;  // field 1, text
    int field2 = 0;
    int field3 = 0;
    std::string background;  // field 4
    int field5 = 0;
    int field6 = 0;
    int field7 = 0;
    int field8 = 0;
    int field9 = 0;
    int field10 = 0;
    int field11 = 0;
    int field12 = 0;
    int field13 = 0;
    int field14 = 0;
    int field15 = 0;
    int field16 = 0;
    int starRound1 = 0;  // field 17 = col 25
    int starRound2 = 0;  // field 18 = col 26
};

// "tower.dat": tower floors.
struct StowerCfg {
    int id = 0;  // field 0 (key)
    int field1 = 0;
    std::string background;  // field 2
    int field3 = 0;
    int field4 = 0;
    int field5 = 0;
    int field6 = 0;
    int field7 = 0;
    int field8 = 0;
    int field9 = 0;
    int field10 = 0;
    int field11 = 0;
    int field12 = 0;
    int field13 = 0;
    int field14 = 0;
    int field15 = 0;
    int field16 = 0;
    int field17 = 0;
};

// "open.dat": feature openings.
struct SopenCfg {
    int id = 0;          // field 0 (key)
    std::string field1;  // text
    std::string field2;  // text
    std::string field3;  // text
    int field4 = 0;
};

// "activities.dat": events, by text key.
struct SActivityCfg {
    std::string key;  // field 0 (key)
    int field1 = 0;
    std::string field2;  // text
    std::string field3;
    std::string field4;
    int field5 = 0;
    int field6 = 0;
    int field7 = 0;
    int field8 = 0;
    int field9 = 0;
    int field10 = 0;
    std::string field11;
    int field12 = 0;
};

// Each table's rows fill its records column by column (StageTables.cpp).
void FillRecord(const CTableRow& row, SbattlesCfg& rec);
void FillRecord(const CTableRow& row, SactivityBattlesCfg& rec);
void FillRecord(const CTableRow& row, StowerCfg& rec);
void FillRecord(const CTableRow& row, SopenCfg& rec);
void FillRecord(const CTableRow& row, SActivityCfg& rec);

using SnewBattlesCfgContainer = CTableContainer<SbattlesCfg, &SbattlesCfg::id, 25>;
using SActivityBattlesCfgContainer =
    CTableContainer<SactivityBattlesCfg, &SactivityBattlesCfg::id, 27>;
using STowerCfgContainer = CTableContainer<StowerCfg, &StowerCfg::id, 18>;
using SopenCfgContainer = CTableContainer<SopenCfg, &SopenCfg::id, 5, E_TABLE_LIST>;
using SActivityCfgContainer = CTableContainer<SActivityCfg, &SActivityCfg::key, 13, E_TABLE_LIST>;
