#pragma once

// Hero, monster, skill and soldier tables. Each record lists its fields in column order;
// "text" fields passed the display-text hook (VX_TOOLS::GetTextForCfg).
#include <string>
#include <vector>

#include "Classes/data/CfgStatMap.h"
#include "Classes/data/TableContainer.h"

// "role.dat": heroes. Rows whose id (col 0) reads as 0 are not loaded.
struct SroleCfg {
    static constexpr int kMinSoldierGrade = 2;  // cols 31..44 hold grades 2..15
    static constexpr int kMaxSoldierGrade = 15;
    static constexpr int kMinStrengthLevel = 1;  // cols 45..54 hold levels 1..10
    static constexpr int kMaxStrengthLevel = 10;

    int id = 0;           // field 0 (key)
    std::string name;     // field 1
    int quality = 0;      // field 2, VX_TOOLS::TransferQuality of the colour name
    int soldierType = 0;  // field 3
    int field4 = 0;
    int baseHealth = 0;            // field 5
    int healthPerLevel = 0;        // field 6
    int baseAttack = 0;            // field 7
    int attackPerLevel = 0;        // field 8
    int baseDefence = 0;           // field 9
    int defencePerLevel = 0;       // field 10
    int baseMagicDefence = 0;      // field 11
    int magicDefencePerLevel = 0;  // field 12
    int block = 0;                 // field 13
    int fortitude = 0;             // field 14
    int hit = 0;                   // field 15
    int unblock = 0;               // field 16
    int critDamage = 0;            // field 17
    int miss = 0;                  // field 18
    int attackGrowth = 0;          // field 19
    int defenceGrowth = 0;         // field 20
    int healthGrowth = 0;          // field 21
    std::string picture;           // field 22
    int field23 = 0;
    int field24 = 0;
    int receiveMode = 0;     // field 25, the hero source plus 1
    int soul = 0;            // field 26
    int exchangeSoul = 0;    // field 27
    int soulExp = 0;         // field 28
    int godMark = 0;         // field 29
    std::string godPicture;  // field 30

    // The bonuses of one soldier-level grade (2..15) or strengthening level (1..10); empty
    // outside those ranges.
    CCfgStatView SoldierLevelBonus(int grade) const;
    CCfgStatView StrengthBonus(int level) const;

    // Cols 31..54, one run per cell in column order (one allocation per hero, not per cell).
    static constexpr int kBonusCells = 24;
    std::vector<SCfgStat> bonusStats;
    unsigned bonusRunStart[kBonusCells + 1] = {};

private:
    CCfgStatView BonusRun(int cell) const;
};

// "rolelevel.dat": hero levels.
struct SrolelevelCfg {
    int level = 0;          // field 0 (key)
    int cumulativeExp = 0;  // field 1, hero experience that completes this level
    int field2 = 0;
};

// "monsters.dat".
struct SmonsterCfg {
    int id = 0;            // field 0 (key)
    std::string name;      // field 1, text
    int level = 0;         // field 2
    int soldierType = 0;   // field 3
    int soldierLevel = 0;  // field 4
    int skill = 0;         // field 5, skill number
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
    std::string picture;     // field 18
    int godMark = 0;         // field 19
    std::string godPicture;  // field 20
    int quality = 0;         // field 21, VX_TOOLS::TransferQuality of col 21
};

// "skill.dat": looked up by (soldier type, skill number).
struct SskillCfg {
    int soldierType = 0;  // field 0
    int skillNumber = 0;  // field 1
    int openLevel = 0;    // field 2, hero level at which the skill opens
    int field3 = 0;
    std::string field4;
    std::string name;  // field 5, text
    std::string field6;
    int field7 = 0;
};

// "skilleffect.dat": looked up by (field 0, field 1, field 3).
struct SskilleffectCfg {
    int soldierType = 0;  // field 0
    int skillNumber = 0;  // field 1
    int field2 = 0;
    int field3 = 0;
    int field4 = 0;
    std::string effectKind;  // field 5, e.g. "rehurt"
    int field6 = 0;
    int field7 = 0;
    std::string field8;  // text
    int field9 = 0;
    int field10 = 0;
    std::string field11;  // text
    int field12 = 0;
};

// "soldier.dat": 11 fields from 13 columns (cols 5 and 9 are not read).
struct SsoldierCfg {
    int soldierType = 0;   // field 0 = col 0
    int soldierLevel = 0;  // field 1 = col 1
    int field2 = 0;
    int field3 = 0;
    int field4 = 0;
    std::string field5;     // col 6
    std::string field6;     // col 7, text
    int field7 = 0;         // col 8
    std::string field8;     // col 10, text
    std::string title;      // field 9 = col 11, text
    std::string modelName;  // field 10 = col 12, trailing "\r"/"\n" removed
};

// Each table's rows fill its records column by column (RoleTables.cpp).
void FillRecord(const CTableRow& row, SroleCfg& rec);
void FillRecord(const CTableRow& row, SrolelevelCfg& rec);
void FillRecord(const CTableRow& row, SmonsterCfg& rec);
void FillRecord(const CTableRow& row, SskillCfg& rec);
void FillRecord(const CTableRow& row, SskilleffectCfg& rec);
void FillRecord(const CTableRow& row, SsoldierCfg& rec);

using SroleCfgContainer =
    CTableContainer<SroleCfg, &SroleCfg::id, 55, E_TABLE_LIST | E_TABLE_SKIP_ZERO_KEY>;
using SrolelevelCfgContainer =
    CTableContainer<SrolelevelCfg, &SrolelevelCfg::level, 3, E_TABLE_LIST>;
using SmonsterCfgContainer = CTableContainer<SmonsterCfg, &SmonsterCfg::id, 22, E_TABLE_LIST>;
using SskillCfgContainer = CTableContainer<SskillCfg, nullptr, 8, E_TABLE_LIST>;
using SskilleffectCfgContainer = CTableContainer<SskilleffectCfg, nullptr, 13, E_TABLE_LIST>;
using SsoldierCfgContainer = CTableContainer<SsoldierCfg, nullptr, 13, E_TABLE_LIST>;
