#pragma once

// Player level, purchase-price and gold-mine tables. Each record lists its fields in
// column order; "text" fields passed the display-text hook (VX_TOOLS::GetTextForCfg).
#include <string>

#include "Classes/data/TableContainer.h"

// "level.dat": player levels.
struct SlevelCfg {
    int level = 0;          // field 0 (key)
    int cumulativeExp = 0;  // field 1, experience that completes this level
    int maxFighters = 0;    // field 2, heroes on the battle line
    int foodCapacity = 0;   // field 3
    int foodPerHour = 0;    // field 4
    int field5 = 0;
    int field6 = 0;
    float mineOutputFactor = 0;  // field 7
    int maxRoleSeats = 0;        // field 8
};

// "buy.dat": price steps by purchase number, from scattered columns.
struct SbuyCfg {
    int purchase = 0;         // field 0 = col 0 (key)
    int mineOccupyPrice = 0;  // field 1 = col 3, price of a paid gold-mine occupation
    int field2 = 0;           // col 7
    int field3 = 0;           // col 8
    int field4 = 0;           // col 9
    int field5 = 0;           // col 6
};

// "mine.dat": gold-mine types.
struct SmineCfg {
    int mineType = 0;      // field 0 (key)
    int hourlyOutput = 0;  // field 1, base output per hour
    int plunderRate = 0;   // field 2, percent
    std::string field3;    // text
    int truceSeconds = 0;  // field 4
};

// "goldminePos.dat": where each mine slot sits on the field.
struct SGoldminePos {
    int slot = 0;  // field 0 (key)
    int x = 0;     // field 1
    int y = 0;     // field 2
};

// Each table's rows fill its records column by column (EconomyTables.cpp).
void FillRecord(const CTableRow& row, SlevelCfg& rec);
void FillRecord(const CTableRow& row, SbuyCfg& rec);
void FillRecord(const CTableRow& row, SmineCfg& rec);
void FillRecord(const CTableRow& row, SGoldminePos& rec);

using SlevelCfgContainer = CTableContainer<SlevelCfg, &SlevelCfg::level, 9, E_TABLE_LIST>;
using SbuyCfgContainer = CTableContainer<SbuyCfg, &SbuyCfg::purchase, 10, E_TABLE_LIST>;
using SmineCfgContainer = CTableContainer<SmineCfg, &SmineCfg::mineType, 5, E_TABLE_LIST>;
using SGoldminePosDataContainer = CTableContainer<SGoldminePos, &SGoldminePos::slot, 3>;
