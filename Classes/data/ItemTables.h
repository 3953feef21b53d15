#pragma once

// Equipment, gem and material tables. Each record lists its fields in column order; "text"
// fields passed the display-text hook (VX_TOOLS::GetTextForCfg).
#include <string>

#include "Classes/data/CfgStatMap.h"
#include "Classes/data/TableContainer.h"

// "equips.dat": equipment pieces.
struct SequipsCfg {
    static constexpr int kSoldierTypes = 5;

    int id = 0;                            // field 0 (key)
    std::string name;                      // field 1
    int soldierFlags[kSoldierTypes] = {};  // fields 2..6: 1 when soldier type 1..5 may wear it
    int requiredLevel = 0;                 // field 7, player level required
    int equipLevel = 0;                    // field 8
    std::string slot;  // field 9: "weapon", "armor", "hat", "belt", "shoes", "hufu"
    int field10 = 0;
    CCfgStatMap baseStats;      // field 11 (col 7), e.g. attack 10, defence 5
    float extraStatFactor = 0;  // field 17 (col 8)
    int field18 = 0;            // col 9
    int field19 = 0;            // col 10, read as float and truncated
    int field20 = 0;            // col 11
    int field21 = 0;
    int field22 = 0;
    int gemSockets = 0;  // field 23 (col 14)
    int field24 = 0;
    int field25 = 0;       // col 16
    std::string field26;   // col 17
    std::string picture;   // field 27 (col 18)
    std::string field28;   // col 19
    int baseStatRank = 0;  // field 29 (col 20), used for sorting

    // Flag field (type + 1): non-zero when soldier type 1..5 may wear the piece; 0 otherwise.
    int SoldierFlag(int soldierType) const {
        return soldierType >= 1 && soldierType <= kSoldierTypes ? soldierFlags[soldierType - 1] : 0;
    }
};

// "equipextrastat.dat": extra values weighed into the equipment fight force.
struct SequipextrastatCfg {
    int id = 0;  // field 0 (key)
    int field1 = 0;
    int extraValue2 = 0;
    int extraValue3 = 0;
    int extraValue4 = 0;
    int field5 = 0;
};

// "gem.dat".
struct SgemCfg {
    int id = 0;                // field 0 (key)
    std::string name;          // field 1, text
    std::string qualityColor;  // field 2, a quality colour name
    int qualityLevel = 0;      // field 3
    std::string field4;
    int attrValue = 0;  // field 5
    int field6 = 0;
    std::string picture;      // field 7
    std::string description;  // field 8, text
    int sellPrice = 0;        // field 9
    int field10 = 0;
};

// "gemopen.dat": from which server day a gem level is allowed.
struct SgemOpenCfg {
    int key = 0;          // field 0 (key)
    int maxGemLevel = 0;  // field 1
    int openDays = 0;     // field 2, days since the server opened
};

// "material.dat".
struct SmaterialCfg {
    int id = 0;        // field 0 (key)
    std::string name;  // field 1, text
    std::string field2;
    std::string qualityColor;  // field 3
    int sellPrice = 0;         // field 4
    int field5 = 0;
    std::string picture;      // field 6
    std::string description;  // field 7, text
    int usable = 0;           // field 8
    int sellable = 0;         // field 9
    int showInBag = 0;        // field 10
    std::string kind;         // field 11, cut at its first '\r'; "pill" and "merge" combine
    float useEffect = 0;      // field 12
    int mergeCount = 0;       // field 13
    int field14 = 0;
    int field15 = 0;
};

// Each table's rows fill its records column by column (ItemTables.cpp).
void FillRecord(const CTableRow& row, SequipsCfg& rec);
void FillRecord(const CTableRow& row, SequipextrastatCfg& rec);
void FillRecord(const CTableRow& row, SgemCfg& rec);
void FillRecord(const CTableRow& row, SgemOpenCfg& rec);
void FillRecord(const CTableRow& row, SmaterialCfg& rec);

using SequipsCfgContainer = CTableContainer<SequipsCfg, &SequipsCfg::id, 21, E_TABLE_LIST>;
using SequipextrastatCfgContainer =
    CTableContainer<SequipextrastatCfg, &SequipextrastatCfg::id, 6, E_TABLE_LIST>;
using SgemCfgContainer = CTableContainer<SgemCfg, &SgemCfg::id, 11, E_TABLE_LIST>;
using SgemOpenCfgContainer = CTableContainer<SgemOpenCfg, &SgemOpenCfg::key, 3, E_TABLE_LIST>;
using SmaterialCfgContainer = CTableContainer<SmaterialCfg, &SmaterialCfg::id, 16, E_TABLE_LIST>;
