#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "Classes/data/EconomyTables.h"
#include "Classes/data/ItemTables.h"
#include "Classes/data/ResourceTables.h"
#include "Classes/data/RoleTables.h"
#include "Classes/data/StageTables.h"

// Owner of every table and the only reader of static game data. The first GetInst() loads all
// tables from "data" through the engine's file search; lookups hand out pointers into records
// that stay valid until purge(). Main thread only.
class CGameDataMgr {
public:
    static CGameDataMgr* GetInst();
    // Discards the manager with every record; the next GetInst() loads the files again.
    static void purge();

    // An empty manager (no tables registered). The game uses GetInst(); tools and tests that
    // load a folder of their own make one of these.
    CGameDataMgr();
    ~CGameDataMgr();
    CGameDataMgr(const CGameDataMgr&) = delete;
    CGameDataMgr& operator=(const CGameDataMgr&) = delete;

    // Creates the containers and maps each table file name to its container.
    void RegistrationData();
    // Reads "data/multilanguage.dat", then every registered table as "<dir>/<file>" (at most
    // 255 characters). A missing file gives an empty table. Returns 1.
    int LoadConfigData(const char* dir);
    // The same with the multilanguage file given (a tool loading a folder of its own).
    int LoadConfigData(const char* dir, const char* multiLanguageFile);

    // By integer key; null on a miss.
    const SroleCfg* GetRoleData(int id) const;
    const SmonsterCfg* GetMonsterData(int id) const;
    const SbattlesCfg* getBattlesData(int id) const;
    const SactivityBattlesCfg* getActivityBattleData(int id) const;
    const StowerCfg* getTowerData(int id) const;
    const SmaterialCfg* GetMaterialData(int id) const;
    const SequipsCfg* GetEquipsData(int id) const;
    const SequipextrastatCfg* GetEquipExtraStatData(int id) const;
    const SrolelevelCfg* GetRolelevelData(int level) const;
    const SmineCfg* GetGoldmineData(int id) const;
    const SsoundCfg* GetSoundCfg(int id) const;
    const SbuyCfg* GetBuyData(int id) const;
    const SGoldminePos* GetGoldminePosData(int slot) const;
    const SgemCfg* GetGemData(int id) const;
    const SopenCfg* GetOpenData(int id) const;
    // The exact level, else the highest level of the table (null only when it is empty).
    const SlevelCfg* GetLevelData(int level) const;

    // By composite key: the first row in file order that matches; null on a miss.
    const SsoldierCfg* GetSoldierData(int type, int level) const;
    const SskillCfg* GetSkillData(int type, int number) const;
    const SskilleffectCfg* GetSkillEffectData(int a, int b, int c) const;
    // The soldier's model name, or null.
    const char* getSoldierModelUrl(int type, int level) const;

    // By text key.
    const char* GetResourcePath(const char* key) const;    // "" on a miss
    std::string GetServerListUrl(int platform) const;      // "" on a miss
    std::string GetResourceUri(int platform) const;        // "" on a miss
    const char* GetLocalTextValue(const char* key) const;  // the key itself on a miss
    const SActivityCfg* GetActivityData(std::string_view key) const;
    // Display texts of the tables pass through here on loading; they are kept as written.
    static std::string GetTextForCfg(std::string_view text) { return std::string(text); }

    // Values derived from the tables.
    // Hero experience from `heroLevel` to the next: the level's cumulative experience minus
    // the level below's (0 when the level has no row).
    int GetLevUpExp(int heroLevel) const;
    // Ids up to 1000 are heroes, larger ids monsters.
    int GetSoldierTypeByID(int id) const;            // 1 when the row is missing
    int GetSoldierGodByID(int id) const;             // 0 when missing
    const char* GetSoldierGodUrlByID(int id) const;  // null when missing
    int GetMaxFightersCount(int playerLevel) const;  // level.dat field 2, 0 when missing
    int GetMaxRoleSeatCount(int playerLevel) const;  // level.dat field 8, 0 when missing

    // Whole tables, for the few readers that walk them (file order or key order).
    const SglobalCfgContainer& GetGlobalTable() const { return *global_; }
    const SlevelCfgContainer& GetLevelTable() const { return *level_; }
    const SrolelevelCfgContainer& GetRolelevelTable() const { return *rolelevel_; }
    const SgemOpenCfgContainer& GetGemOpenTable() const { return *gemOpen_; }
    const SequipsCfgContainer& GetEquipsTable() const { return *equips_; }
    const SroleCfgContainer& GetRoleTable() const { return *role_; }
    const SmaterialCfgContainer& GetMaterialTable() const { return *material_; }
    const SgemCfgContainer& GetGemTable() const { return *gem_; }
    const SserverListPaltformContainer& GetServerListTable() const { return *serverList_; }
    const SmultiLanguageCfgContainer& GetMultiLanguageTable() const { return *multiLanguage_; }

    // Every loaded table with its file name ("data/multilanguage.dat" first, then the
    // registry in order), for the table checker.
    void ForEachTable(const std::function<void(const std::string&, const IBaseData&)>& fn) const;
    // The registered container of a table file name (as listed in the registry), or null.
    IBaseData* FindTable(const std::string& file) const;

private:
    static std::unique_ptr<CGameDataMgr>& instanceSlot();
    void CreateContainers();

    std::map<std::string, IBaseData*> registry_;
    std::string multiLanguageFile_;

    std::unique_ptr<SmultiLanguageCfgContainer> multiLanguage_;
    std::unique_ptr<SlocaltextDataContainer> localText_;
    std::unique_ptr<SresourceCfgContainer> resource_;
    std::unique_ptr<SserverListPaltformContainer> serverList_;
    std::unique_ptr<SglobalCfgContainer> global_;
    std::unique_ptr<SnewBattlesCfgContainer> battles_;
    std::unique_ptr<SActivityBattlesCfgContainer> activityBattles_;
    std::unique_ptr<STowerCfgContainer> tower_;
    std::unique_ptr<SbuyCfgContainer> buy_;
    std::unique_ptr<SequipsCfgContainer> equips_;
    std::unique_ptr<SequipextrastatCfgContainer> equipExtraStat_;
    std::unique_ptr<SgemCfgContainer> gem_;
    std::unique_ptr<SgemOpenCfgContainer> gemOpen_;
    std::unique_ptr<SlevelCfgContainer> level_;
    std::unique_ptr<SmaterialCfgContainer> material_;
    std::unique_ptr<SmineCfgContainer> mine_;
    std::unique_ptr<SmonsterCfgContainer> monster_;
    std::unique_ptr<SopenCfgContainer> open_;
    std::unique_ptr<SroleCfgContainer> role_;
    std::unique_ptr<SrolelevelCfgContainer> rolelevel_;
    std::unique_ptr<SskillCfgContainer> skill_;
    std::unique_ptr<SskilleffectCfgContainer> skillEffect_;
    std::unique_ptr<SsoldierCfgContainer> soldier_;
    std::unique_ptr<SsoundCfgContainer> sound_;
    std::unique_ptr<SGoldminePosDataContainer> goldminePos_;
    std::unique_ptr<SActivityCfgContainer> activity_;
};
