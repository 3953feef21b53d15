/*
 * Builds the containers for the static game tables, fills them from files and answers lookups from
 * them. The order is fixed: containers are created, then registered by file name, then loaded, and
 * GetInst() runs these steps on first use. Loading and FindTable() go through the registry, while
 * the typed getters use the containers directly. Getters returning record or text pointers expose
 * the tables' own memory, so those pointers end with the manager or with a new registration.
 */
#include "Classes/data/GameDataMgr.h"

#include <cstdio>

#include "engine/files/FileSystem.h"

namespace {

constexpr const char* kMultiLanguageFile = "data/multilanguage.dat";

// A file that cannot be read gives the same empty string as an empty file, so loading goes on with
// the next table.
std::string readWholeFile(const std::string& path) {
    auto bytes = kv::FileSystem::instance().readBytes(path);
    if (!bytes) return std::string();
    return std::string(bytes->begin(), bytes->end());
}

// Serves keys made of several columns, for which the single-key Find() is not enough. It walks the
// list from the front on each call, so the cost grows with the table and the earliest of several
// matching rows wins.
template <class Table, class Pred>
const typename Table::Record* firstMatch(const Table& table, Pred matches) {
    for (const auto* rec : table.GetList())
        if (matches(*rec)) return rec;
    return nullptr;
}

}  // namespace

// The one slot shared by GetInst() and purge(); it is created empty on the first call.
std::unique_ptr<CGameDataMgr>& CGameDataMgr::instanceSlot() {
    static std::unique_ptr<CGameDataMgr> inst;
    return inst;
}

CGameDataMgr* CGameDataMgr::GetInst() {
    auto& slot = instanceSlot();
    if (!slot) {
        // The slot is filled before loading starts, so a GetInst() call made during the load
        // returns this manager instead of starting a second one.
        slot = std::make_unique<CGameDataMgr>();
        // Must come before loading: the constructor leaves the registry empty, and
        // LoadConfigData() would then read only the multilanguage file.
        slot->RegistrationData();
        slot->LoadConfigData("data");
    }
    return slot.get();
}

void CGameDataMgr::purge() {
    // Record and text pointers obtained earlier dangle after this, so callers must look them up
    // again.
    instanceSlot().reset();
}

CGameDataMgr::CGameDataMgr() {
    // The getters dereference the containers without a null check, so these must exist even in a
    // manager that never registers or loads anything.
    CreateContainers();
}

CGameDataMgr::~CGameDataMgr() = default;

// Assigning a new container destroys the previous one with its records. The registry's raw
// pointers then refer to freed objects until they are refilled, which RegistrationData() does
// straight after this call.
void CGameDataMgr::CreateContainers() {
    multiLanguage_ = std::make_unique<SmultiLanguageCfgContainer>();
    localText_ = std::make_unique<SlocaltextDataContainer>();
    resource_ = std::make_unique<SresourceCfgContainer>();
    serverList_ = std::make_unique<SserverListPaltformContainer>();
    global_ = std::make_unique<SglobalCfgContainer>();
    battles_ = std::make_unique<SnewBattlesCfgContainer>();
    activityBattles_ = std::make_unique<SActivityBattlesCfgContainer>();
    tower_ = std::make_unique<STowerCfgContainer>();
    buy_ = std::make_unique<SbuyCfgContainer>();
    equips_ = std::make_unique<SequipsCfgContainer>();
    equipExtraStat_ = std::make_unique<SequipextrastatCfgContainer>();
    gem_ = std::make_unique<SgemCfgContainer>();
    gemOpen_ = std::make_unique<SgemOpenCfgContainer>();
    level_ = std::make_unique<SlevelCfgContainer>();
    material_ = std::make_unique<SmaterialCfgContainer>();
    mine_ = std::make_unique<SmineCfgContainer>();
    monster_ = std::make_unique<SmonsterCfgContainer>();
    open_ = std::make_unique<SopenCfgContainer>();
    role_ = std::make_unique<SroleCfgContainer>();
    rolelevel_ = std::make_unique<SrolelevelCfgContainer>();
    skill_ = std::make_unique<SskillCfgContainer>();
    skillEffect_ = std::make_unique<SskilleffectCfgContainer>();
    soldier_ = std::make_unique<SsoldierCfgContainer>();
    sound_ = std::make_unique<SsoundCfgContainer>();
    goldminePos_ = std::make_unique<SGoldminePosDataContainer>();
    activity_ = std::make_unique<SActivityCfgContainer>();
}

void CGameDataMgr::RegistrationData() {
    // Registering again starts every table empty.
    CreateContainers();
    // The registry borrows its pointers; the unique_ptr members own the containers. Being a
    // std::map, it is walked in file name order, not in the order written here: "activities.dat"
    // comes first and "tower.dat" last. The multilanguage table is left out because its path is
    // not built from the load folder.
    registry_ = {
        {"local/localtext.dat", localText_.get()},
        {"local/resource.dat", resource_.get()},
        {"local/serverlistplatform.dat", serverList_.get()},
        {"global.dat", global_.get()},
        {"battles.dat", battles_.get()},
        {"activitybattle.dat", activityBattles_.get()},
        {"tower.dat", tower_.get()},
        {"buy.dat", buy_.get()},
        {"equips.dat", equips_.get()},
        {"equipextrastat.dat", equipExtraStat_.get()},
        {"gem.dat", gem_.get()},
        {"gemopen.dat", gemOpen_.get()},
        {"level.dat", level_.get()},
        {"material.dat", material_.get()},
        {"mine.dat", mine_.get()},
        {"monsters.dat", monster_.get()},
        {"open.dat", open_.get()},
        {"role.dat", role_.get()},
        {"rolelevel.dat", rolelevel_.get()},
        {"skill.dat", skill_.get()},
        {"skilleffect.dat", skillEffect_.get()},
        {"soldier.dat", soldier_.get()},
        {"sound.dat", sound_.get()},
        {"goldminePos.dat", goldminePos_.get()},
        {"activities.dat", activity_.get()},
    };
}

int CGameDataMgr::LoadConfigData(const char* dir) {
    return LoadConfigData(dir, kMultiLanguageFile);
}

int CGameDataMgr::LoadConfigData(const char* dir, const char* multiLanguageFile) {
    multiLanguageFile_ = multiLanguageFile ? multiLanguageFile : "";
    // InitData() appends, so loading again into the same containers adds the rows a second time;
    // call RegistrationData() first to start from empty tables.
    multiLanguage_->InitData(readWholeFile(multiLanguageFile_));
    for (auto& [file, table] : registry_) {
        char path[256];
        // Names may carry a subfolder: "data" and "local/resource.dat" give
        // "data/local/resource.dat". A null folder counts as empty, which leaves a path starting
        // with a slash.
        std::snprintf(path, sizeof path, "%s/%s", dir ? dir : "", file.c_str());
        table->InitData(readWholeFile(path));
    }
    return 1;
}

void CGameDataMgr::ForEachTable(
    const std::function<void(const std::string&, const IBaseData&)>& fn) const {
    // The stored name is empty before the first load, or after a load given a null name; the
    // default path is reported then.
    fn(multiLanguageFile_.empty() ? kMultiLanguageFile : multiLanguageFile_, *multiLanguage_);
    for (auto& [file, table] : registry_) fn(file, *table);
}

// The name must match the registered text exactly, with its subfolder and letter case. The
// multilanguage table cannot be found this way.
IBaseData* CGameDataMgr::FindTable(const std::string& file) const {
    auto it = registry_.find(file);
    return it == registry_.end() ? nullptr : it->second;
}

// ---- by integer key

const SroleCfg* CGameDataMgr::GetRoleData(int id) const {
    return role_->Find(id);
}
const SmonsterCfg* CGameDataMgr::GetMonsterData(int id) const {
    return monster_->Find(id);
}
const SbattlesCfg* CGameDataMgr::getBattlesData(int id) const {
    return battles_->Find(id);
}
const SactivityBattlesCfg* CGameDataMgr::getActivityBattleData(int id) const {
    return activityBattles_->Find(id);
}
const StowerCfg* CGameDataMgr::getTowerData(int id) const {
    return tower_->Find(id);
}
const SmaterialCfg* CGameDataMgr::GetMaterialData(int id) const {
    return material_->Find(id);
}
const SequipsCfg* CGameDataMgr::GetEquipsData(int id) const {
    return equips_->Find(id);
}
const SequipextrastatCfg* CGameDataMgr::GetEquipExtraStatData(int id) const {
    return equipExtraStat_->Find(id);
}
const SrolelevelCfg* CGameDataMgr::GetRolelevelData(int level) const {
    return rolelevel_->Find(level);
}
const SmineCfg* CGameDataMgr::GetGoldmineData(int id) const {
    return mine_->Find(id);
}
const SsoundCfg* CGameDataMgr::GetSoundCfg(int id) const {
    return sound_->Find(id);
}
const SbuyCfg* CGameDataMgr::GetBuyData(int id) const {
    return buy_->Find(id);
}
const SGoldminePos* CGameDataMgr::GetGoldminePosData(int slot) const {
    return goldminePos_->Find(slot);
}
const SgemCfg* CGameDataMgr::GetGemData(int id) const {
    return gem_->Find(id);
}
const SopenCfg* CGameDataMgr::GetOpenData(int id) const {
    return open_->Find(id);
}

// With rows 1 to 60, level 75 gives row 60. Any other miss falls back the same way, so level 0
// gives row 60 too, not row 1.
const SlevelCfg* CGameDataMgr::GetLevelData(int level) const {
    if (const SlevelCfg* exact = level_->Find(level)) return exact;
    const auto& index = level_->GetIntIndex();
    return index.empty() ? nullptr : index.back().second;
}

// ---- by composite key

const SsoldierCfg* CGameDataMgr::GetSoldierData(int type, int level) const {
    return firstMatch(*soldier_, [&](const SsoldierCfg& r) {
        return r.soldierType == type && r.soldierLevel == level;
    });
}

const SskillCfg* CGameDataMgr::GetSkillData(int type, int number) const {
    return firstMatch(*skill_, [&](const SskillCfg& r) {
        return r.soldierType == type && r.skillNumber == number;
    });
}

const SskilleffectCfg* CGameDataMgr::GetSkillEffectData(int a, int b, int c) const {
    return firstMatch(*skillEffect_, [&](const SskilleffectCfg& r) {
        return r.soldierType == a && r.skillNumber == b && r.field3 == c;
    });
}

const char* CGameDataMgr::getSoldierModelUrl(int type, int level) const {
    const SsoldierCfg* soldier = GetSoldierData(type, level);
    return soldier ? soldier->modelName.c_str() : nullptr;
}

// ---- by text key

const char* CGameDataMgr::GetResourcePath(const char* key) const {
    // The null test comes first because a string_view must not be built from a null pointer.
    const SresourceCfg* rec = key ? resource_->Find(std::string_view(key)) : nullptr;
    return rec ? rec->path.c_str() : "";
}

// Returns a copy, which stays valid after purge().
std::string CGameDataMgr::GetServerListUrl(int platform) const {
    const SserverListPlatformCfg* rec = serverList_->Find(platform);
    return rec ? rec->serverListUrl : std::string();
}

std::string CGameDataMgr::GetResourceUri(int platform) const {
    const SserverListPlatformCfg* rec = serverList_->Find(platform);
    return rec ? rec->resourceUrl : std::string();
}

const char* CGameDataMgr::GetLocalTextValue(const char* key) const {
    if (!key) return "";
    const SlocaltextData* rec = localText_->Find(std::string_view(key));
    // On a miss the caller's own pointer comes back, so the result then lives only as long as the
    // key passed in.
    return rec ? rec->value.c_str() : key;
}

const SActivityCfg* CGameDataMgr::GetActivityData(std::string_view key) const {
    return activity_->Find(key);
}

// ---- derived values

int CGameDataMgr::GetLevUpExp(int heroLevel) const {
    const SrolelevelCfg* row = GetRolelevelData(heroLevel);
    if (!row) return 0;
    if (heroLevel == 1) return row->cumulativeExp;
    const SrolelevelCfg* below = GetRolelevelData(heroLevel - 1);
    return row->cumulativeExp - (below ? below->cumulativeExp : 0);
}

int CGameDataMgr::GetSoldierTypeByID(int id) const {
    // Id 1000 is still a hero and 1001 the first monster; zero and negative ids also go to the
    // hero table. The same limit is repeated in the next two methods, so change all three
    // together.
    if (id <= 1000) {
        const SroleCfg* hero = GetRoleData(id);
        return hero ? hero->soldierType : 1;
    }
    const SmonsterCfg* monster = GetMonsterData(id);
    return monster ? monster->soldierType : 1;
}

int CGameDataMgr::GetSoldierGodByID(int id) const {
    if (id <= 1000) {
        const SroleCfg* hero = GetRoleData(id);
        return hero ? hero->godMark : 0;
    }
    const SmonsterCfg* monster = GetMonsterData(id);
    return monster ? monster->godMark : 0;
}

// Null means that the row is missing; a row with an empty picture cell gives "" instead.
const char* CGameDataMgr::GetSoldierGodUrlByID(int id) const {
    if (id <= 1000) {
        const SroleCfg* hero = GetRoleData(id);
        return hero ? hero->godPicture.c_str() : nullptr;
    }
    const SmonsterCfg* monster = GetMonsterData(id);
    return monster ? monster->godPicture.c_str() : nullptr;
}

// Levels without a row use the highest one through GetLevelData(), so 0 for lack of a row happens
// only when the level table is empty.
int CGameDataMgr::GetMaxFightersCount(int playerLevel) const {
    const SlevelCfg* row = GetLevelData(playerLevel);
    return row ? row->maxFighters : 0;
}

int CGameDataMgr::GetMaxRoleSeatCount(int playerLevel) const {
    const SlevelCfg* row = GetLevelData(playerLevel);
    return row ? row->maxRoleSeats : 0;
}
