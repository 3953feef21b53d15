// Table files ship beside the game and arrive in resource updates: any bytes must load into
// every table without a crash, and the loaded records must agree with the load figures.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Classes/data/GameDataMgr.h"
#include "engine/log/Log.h"

namespace {

// For tables with a list and an integer key: every kept row is listed, and every kept row is
// either in the index or was replaced by a later one.
template <class Container>
void checkCounts(const Container& c) {
    const STableLoadStats& s = c.GetLoadStats();
    if (static_cast<int>(c.GetList().size()) != s.rowsLoaded) __builtin_trap();
    if (static_cast<int>(c.GetIntIndex().size()) + s.duplicateKeys != s.rowsLoaded)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (kv::setLogEcho(false), true);
    (void)quiet;
    const std::string content(reinterpret_cast<const char*>(data), size);

    CGameDataMgr mgr;
    mgr.RegistrationData();
    mgr.ForEachTable([&](const std::string& file, const IBaseData&) {
        if (IBaseData* table = mgr.FindTable(file)) table->InitData(content);
    });
    SmultiLanguageCfgContainer multiLanguage;
    multiLanguage.InitData(content);

    checkCounts(mgr.GetRoleTable());
    checkCounts(mgr.GetEquipsTable());
    checkCounts(mgr.GetLevelTable());
    for (const SroleCfg* hero : mgr.GetRoleTable().GetList()) {
        if (hero->id == 0) __builtin_trap();
        for (int grade = 0; grade <= 16; ++grade) (void)hero->SoldierLevelBonus(grade).size();
    }
    for (const SequipsCfg* e : mgr.GetEquipsTable().GetList())
        for (int t = 1; t <= 5; ++t)
            if (e->SoldierFlag(t) != 0 && e->SoldierFlag(t) != 1) __builtin_trap();

    // The lookups over whatever loaded.
    (void)mgr.GetLevelData(3);
    (void)mgr.GetSoldierData(1, 1);
    (void)mgr.GetSkillEffectData(1, 1, 1);
    (void)mgr.GetLocalTextValue("E_STR_GOLD");
    (void)mgr.GetResourcePath("cash_icon");
    (void)mgr.GetServerListUrl(0);
    (void)mgr.GetLevUpExp(2);
    return 0;
}
