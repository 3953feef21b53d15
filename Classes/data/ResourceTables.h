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

class SmultiLanguageCfgContainer : public CTableContainer<SmultiLanguageCfg> {
public:
    SmultiLanguageCfgContainer() : CTableContainer(E_TABLE_INDEX_TEXT_KEY, 2) {}

protected:
    void FillRecord(const CTableRow& row, SmultiLanguageCfg& rec) const override;
    std::string_view TextKeyOf(const SmultiLanguageCfg& rec) const override { return rec.key; }
};

class SlocaltextDataContainer : public CTableContainer<SlocaltextData> {
public:
    SlocaltextDataContainer() : CTableContainer(E_TABLE_INDEX_TEXT_KEY, 2) {}

protected:
    void FillRecord(const CTableRow& row, SlocaltextData& rec) const override;
    std::string_view TextKeyOf(const SlocaltextData& rec) const override { return rec.key; }
};

class SresourceCfgContainer : public CTableContainer<SresourceCfg> {
public:
    SresourceCfgContainer() : CTableContainer(E_TABLE_INDEX_TEXT_KEY, 3) {}

protected:
    void FillRecord(const CTableRow& row, SresourceCfg& rec) const override;
    std::string_view TextKeyOf(const SresourceCfg& rec) const override { return rec.key; }
};

class SserverListPaltformContainer : public CTableContainer<SserverListPlatformCfg> {
public:
    SserverListPaltformContainer()
        : CTableContainer(E_TABLE_INDEX_LIST | E_TABLE_INDEX_INT_KEY, 4, 4) {}

protected:
    void FillRecord(const CTableRow& row, SserverListPlatformCfg& rec) const override;
};

class SglobalCfgContainer : public CTableContainer<SglobalCfg> {
public:
    SglobalCfgContainer() : CTableContainer(E_TABLE_INDEX_LIST, 3) {}

protected:
    void FillRecord(const CTableRow& row, SglobalCfg& rec) const override;
};

class SsoundCfgContainer : public CTableContainer<SsoundCfg> {
public:
    SsoundCfgContainer() : CTableContainer(E_TABLE_INDEX_LIST | E_TABLE_INDEX_INT_KEY, 3) {}

protected:
    void FillRecord(const CTableRow& row, SsoundCfg& rec) const override;
};
