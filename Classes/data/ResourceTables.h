#pragma once

// Text, resource, server-list, global-value and sound tables. Each record lists its fields in
// column order; "text" fields passed the display-text hook (VX_TOOLS::GetTextForCfg).
#include <string>

#include "Classes/data/TableContainer.h"

// "data/multilanguage.dat": kept for the whole run; nothing reads it yet.
struct SmultiLanguageCfg {
    std::string key;    // col 0
    std::string value;  // col 1, trailing "\r"/"\n" removed
};

// "local/localtext.dat": the texts behind the E_STR_ keys.
struct SlocaltextData {
    std::string key;    // col 0, e.g. "E_STR_NET_ABNORMAL"
    std::string value;  // col 1, trailing "\r"/"\n" removed
};

// "local/resource.dat": picture paths and names by key.
struct SresourceCfg {
    std::string key;   // col 0
    std::string path;  // col 1, cut at its first '\r'
    std::string name;  // col 2, text (trailing "\r"/"\n" removed first)
};

// "local/serverlistplatform.dat": addresses per platform number (rows need 4 cells).
struct SserverListPlatformCfg {
    int platform = 0;           // field 0 (key)
    std::string serverListUrl;  // field 1
    std::string resourceUrl;    // field 2
    std::string field3;         // field 3
};

// "global.dat": named global values, searched by name.
struct SglobalCfg {
    std::string field0;  // col 0, not used by lookups
    std::string name;    // col 1, leading and trailing spaces removed
    std::string value;   // col 2, as written
};

// "sound.dat": sound ids (the numbers of the sound manager) to file names below "Music/".
struct SsoundCfg {
    int id = 0;            // field 0 = col 0 (key)
    std::string fileName;  // field 1 = col 2 (col 1 is not read)
};

// Each table's rows fill its records column by column (ResourceTables.cpp).
void FillRecord(const CTableRow& row, SmultiLanguageCfg& rec);
void FillRecord(const CTableRow& row, SlocaltextData& rec);
void FillRecord(const CTableRow& row, SresourceCfg& rec);
void FillRecord(const CTableRow& row, SserverListPlatformCfg& rec);
void FillRecord(const CTableRow& row, SglobalCfg& rec);
void FillRecord(const CTableRow& row, SsoundCfg& rec);

using SmultiLanguageCfgContainer = CTableContainer<SmultiLanguageCfg, &SmultiLanguageCfg::key, 2>;
using SlocaltextDataContainer = CTableContainer<SlocaltextData, &SlocaltextData::key, 2>;
using SresourceCfgContainer = CTableContainer<SresourceCfg, &SresourceCfg::key, 3>;
// Rows need all 4 cells.
using SserverListPaltformContainer =
    CTableContainer<SserverListPlatformCfg, &SserverListPlatformCfg::platform, 4,
                    E_TABLE_LIST | E_TABLE_FULL_ROWS>;
using SglobalCfgContainer = CTableContainer<SglobalCfg, nullptr, 3, E_TABLE_LIST>;
using SsoundCfgContainer = CTableContainer<SsoundCfg, &SsoundCfg::id, 3, E_TABLE_LIST>;
