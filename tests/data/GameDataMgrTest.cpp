/*
 * Runs the data manager against real table files and checks lookups by integer, composite and text
 * key, the global settings, and values worked out from several tables. The manager is a shared
 * instance that loads the files found through the search paths and keeps them until purge(). A
 * test that needs other files therefore calls useRoot(), which purges first and then switches the
 * path, and asks mgr() again afterwards. Three roots are used: the sample content, a fixture
 * folder of edge cases, and temporary folders.
 */
#include <gtest/gtest.h>

#include "Classes/data/GameConfig.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/data/LocalText.h"
#include "Classes/data/MonsterInfo.h"
#include "engine/files/FileSystem.h"
#include "engine/log/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

// Points the file search at one content root and starts every test with a fresh manager.
class DataMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be read before useRoot() replaces the paths, or TearDown would restore the wrong
        // ones.
        saved_ = fs().searchPaths();
        useRoot(KV_SOURCE_DIR "/content");
    }
    void TearDown() override {
        CGameDataMgr::purge();
        fs().setSearchPaths(saved_);
    }
    static kv::FileSystem& fs() { return kv::FileSystem::instance(); }
    static void useRoot(const std::string& root) {
        // Without the purge the tables of the previous root would stay in memory and the new path
        // would have no effect on lookups.
        CGameDataMgr::purge();
        fs().setSearchPaths({root});
    }
    static CGameDataMgr* mgr() { return CGameDataMgr::GetInst(); }

    std::vector<std::string> saved_;
};

TEST_F(DataMgrTest, LoadsEveryTableOfTheSampleOnce) {
    // Created before the first mgr() call, so that messages written during loading are captured
    // too.
    kv::LogCapture logs;
    CGameDataMgr* m = mgr();
    EXPECT_EQ(CGameDataMgr::GetInst(), m);
    int tables = 0;
    m->ForEachTable([&](const std::string& file, const IBaseData& t) {
        ++tables;
        // Every table needs at least one row, and none may be skipped, short or repeated. The file
        // name in the message tells which table broke the rule.
        EXPECT_GT(t.GetLoadStats().rowsLoaded, 0) << file;
        EXPECT_EQ(t.GetLoadStats().rowsSkipped, 0) << file;
        EXPECT_EQ(t.GetLoadStats().rowsShort, 0) << file;
        EXPECT_EQ(t.GetLoadStats().duplicateKeys, 0) << file;
    });
    // A table added to or removed from the registration changes this count.
    EXPECT_EQ(tables, 26);
    EXPECT_TRUE(logs.lines().empty());
    EXPECT_EQ(m->GetMultiLanguageTable().Find(std::string_view("en"))->value, "English");
}

TEST_F(DataMgrTest, LookupsByIntegerKey) {
    CGameDataMgr* m = mgr();
    // The ASSERT stops the test before the lines below dereference a null record.
    ASSERT_NE(m->GetRoleData(1), nullptr);
    EXPECT_EQ(m->GetRoleData(1)->name, "Guan Yu");
    EXPECT_EQ(m->GetRoleData(1)->quality, 3);
    EXPECT_EQ(m->GetRoleData(4)->SoldierLevelBonus(2).Get("mdefence"), 4);
    EXPECT_EQ(m->GetMonsterData(10003)->name, "Zhang Jiao");
    EXPECT_EQ(m->getBattlesData(104)->background, "battle_bg_3.jpg");
    EXPECT_EQ(m->getActivityBattleData(503)->starRound2, 8);
    EXPECT_EQ(m->getTowerData(4)->background, "tower_bg_2.jpg");
    EXPECT_EQ(m->GetMaterialData(4002)->kind, "pill");
    EXPECT_EQ(m->GetEquipsData(2003)->baseStats.Get("attack"), 160);
    EXPECT_EQ(m->GetEquipsData(2003)->SoldierFlag(3), 1);
    EXPECT_EQ(m->GetEquipsData(2003)->SoldierFlag(4), 0);
    EXPECT_EQ(m->GetEquipExtraStatData(3)->extraValue2, 30);
    EXPECT_EQ(m->GetRolelevelData(2)->cumulativeExp, 200);
    EXPECT_EQ(m->GetGoldmineData(3)->truceSeconds, 3600);
    EXPECT_EQ(m->GetSoundCfg(110)->fileName, "effect/e_close_panel_effect.ogg");
    EXPECT_EQ(m->GetSoundCfg(1001)->fileName, "bgm/battle.ogg");
    EXPECT_EQ(m->GetBuyData(3)->mineOccupyPrice, 60);
    // The expression comes to 160.
    EXPECT_EQ(m->GetGoldminePosData(13)->y, 520 - 2 * 180);
    EXPECT_EQ(m->GetGemData(3201)->attrValue, 400);
    EXPECT_EQ(m->GetOpenData(3)->field4, 12);
    EXPECT_EQ(m->GetActivityData("monthcard")->field2, "Monthly Ingot Card");

    // Zero, a negative number and a number far too large all miss. These lookups return nullptr,
    // so callers must check; GetLevelData is left out because it falls back to another row.
    for (int missing : {0, -1, 999999}) {
        EXPECT_EQ(m->GetRoleData(missing), nullptr);
        EXPECT_EQ(m->GetMonsterData(missing), nullptr);
        EXPECT_EQ(m->getBattlesData(missing), nullptr);
        EXPECT_EQ(m->getActivityBattleData(missing), nullptr);
        EXPECT_EQ(m->getTowerData(missing), nullptr);
        EXPECT_EQ(m->GetMaterialData(missing), nullptr);
        EXPECT_EQ(m->GetEquipsData(missing), nullptr);
        EXPECT_EQ(m->GetEquipExtraStatData(missing), nullptr);
        EXPECT_EQ(m->GetRolelevelData(missing), nullptr);
        EXPECT_EQ(m->GetGoldmineData(missing), nullptr);
        EXPECT_EQ(m->GetSoundCfg(missing), nullptr);
        EXPECT_EQ(m->GetBuyData(missing), nullptr);
        EXPECT_EQ(m->GetGoldminePosData(missing), nullptr);
    }
}

TEST_F(DataMgrTest, LevelLookupFallsBackToTheHighestLevel) {
    useRoot(KV_FIXTURES "/edge");
    CGameDataMgr* m = mgr();
    EXPECT_EQ(m->GetLevelData(2)->cumulativeExp, 300);
    EXPECT_EQ(m->GetLevelData(3)->level, 5);  // a gap gives the highest, not the neighbour
    EXPECT_EQ(m->GetLevelData(99)->level, 5);
    EXPECT_EQ(m->GetLevelData(-4)->level, 5);
    EXPECT_EQ(m->GetMaxFightersCount(2), 3);
    // Level 40 lies above the highest level, 5, and still gets a seat count instead of 0.
    EXPECT_EQ(m->GetMaxRoleSeatCount(40), 9);

    // This manager has its tables registered but loads no file. With no highest level to fall back
    // to, the record is null and both counts are 0.
    CGameDataMgr empty;
    empty.RegistrationData();
    EXPECT_EQ(empty.GetLevelData(1), nullptr);
    EXPECT_EQ(empty.GetMaxFightersCount(1), 0);
    EXPECT_EQ(empty.GetMaxRoleSeatCount(1), 0);
}

TEST_F(DataMgrTest, LookupsByCompositeKey) {
    CGameDataMgr* m = mgr();
    // The key has two parts, soldier type and soldier level. Both must match: type 2 exists with
    // level 3, yet (2, 7) below finds nothing.
    EXPECT_EQ(m->GetSoldierData(2, 3)->title, "Spear Rank 3");
    EXPECT_STREQ(m->getSoldierModelUrl(2, 8), "soldier_qiang_3");
    EXPECT_EQ(m->GetSkillData(4, 3)->name, "Eastern Wind");
    EXPECT_EQ(m->GetSkillData(4, 3)->field7, 1);
    EXPECT_EQ(m->GetSkillEffectData(2, 2, 1)->effectKind, "rehurt");
    EXPECT_EQ(m->GetSoldierData(2, 7), nullptr);
    EXPECT_EQ(m->getSoldierModelUrl(9, 1), nullptr);
    EXPECT_EQ(m->GetSkillData(4, 4), nullptr);
    // Two matching parts out of three are not enough: (2, 2, 1) exists, (2, 2, 0) does not.
    EXPECT_EQ(m->GetSkillEffectData(2, 2, 0), nullptr);

    useRoot(KV_FIXTURES "/edge");
    EXPECT_EQ(mgr()->GetSoldierData(1, 1)->title, "First Row");  // the first match wins
}

TEST_F(DataMgrTest, LookupsByTextKey) {
    CGameDataMgr* m = mgr();
    EXPECT_STREQ(m->GetResourcePath("cash_icon"), "uires/ui_3rd/common/icon/cash.png");
    // An unknown or null name gives an empty string rather than nullptr, so the result can be used
    // as text without a check.
    EXPECT_STREQ(m->GetResourcePath("no_icon"), "");
    EXPECT_STREQ(m->GetResourcePath(nullptr), "");
    EXPECT_EQ(m->GetServerListUrl(0), "http://127.0.0.1:8300/serverlist");
    EXPECT_EQ(m->GetResourceUri(1), "http://127.0.0.1:8300/res/");
    EXPECT_EQ(m->GetServerListUrl(7), "");
    EXPECT_EQ(m->GetResourceUri(7), "");
    EXPECT_STREQ(m->GetLocalTextValue("E_STR_GOLD"), "Gold");
    const char* missing = "E_STR_NOT_IN_THE_TABLE";
    // EXPECT_EQ on two char pointers compares addresses. A missing key must come back as the very
    // pointer passed in, so the result lives no longer than the caller's key.
    EXPECT_EQ(m->GetLocalTextValue(missing), missing);
    EXPECT_STREQ(m->GetLocalTextValue(nullptr), "");
    EXPECT_EQ(CGameDataMgr::GetTextForCfg("Zhuge Liang"), "Zhuge Liang");

    EXPECT_STREQ(getLocalStringValue("E_STR_FOOD"), "Grain");
    EXPECT_STREQ(getLocalStringValue(missing), missing);
    // Starts with other text to show that the call replaces it rather than appending.
    std::string out = "old";
    EXPECT_EQ(getLocalString("E_STR_FOOD", out), 1);
    EXPECT_EQ(out, "E_STR_FOOD");  // the key through the display hook, not its text
    EXPECT_STREQ(getResourcePath("gold_icon"), "uires/ui_3rd/common/icon/gold.png");
    EXPECT_EQ(getResourceServerUri(0), "http://127.0.0.1:8300/res/");
    EXPECT_EQ(getResourceServerUri(5), "");
}

TEST_F(DataMgrTest, GlobalValues) {
    // This pointer is used again after useRoot() below. Purging the data manager must leave the
    // config object valid, and its answers must follow the newly loaded tables.
    CGameConfig* cfg = CGameConfig::GetInst();
    EXPECT_EQ(cfg->GetIntValue("SkipFightLevel"), 10);  // written with spaces around the name
    EXPECT_FLOAT_EQ(cfg->GetFloatValue("PlaySpeedHi"), 0.05f);
    EXPECT_STREQ(cfg->GetStrValue("level"), "Lv");
    // The class reports an unknown name with nullptr or -1. The free functions further down return
    // the caller's default, or "" for text.
    EXPECT_EQ(cfg->GetStrValue("X"), nullptr);
    EXPECT_EQ(cfg->GetStrValue(nullptr), nullptr);
    EXPECT_EQ(cfg->GetIntValue("X"), -1);
    EXPECT_FLOAT_EQ(cfg->GetFloatValue("X"), -1.0f);
    EXPECT_EQ(getGlobalIntValue("MineOpenLevel", -1), 12);
    EXPECT_EQ(getGlobalIntValue("X", 7), 7);
    EXPECT_FLOAT_EQ(getGlobalFloatValue("X", 0.1f), 0.1f);
    EXPECT_STREQ(getGlobalStrValue("X"), "");
    EXPECT_STREQ(getGlobalStrValue(nullptr), "");

    useRoot(KV_FIXTURES "/edge");
    // The two ways of reading differ for a name that occurs twice: the class takes the first row,
    // the free function the last. Merging them would change results.
    EXPECT_STREQ(cfg->GetStrValue("Repeated"), "first");
    EXPECT_STREQ(getGlobalStrValue("Repeated"), "last");
    // The free functions treat an empty value like a missing one and return the default, 7 here,
    // while the class converts the empty text to 0.
    EXPECT_EQ(getGlobalIntValue("EmptyValue", 7), 7);
    EXPECT_FLOAT_EQ(getGlobalFloatValue("EmptyValue", 0.5f), 0.5f);
    EXPECT_EQ(cfg->GetIntValue("EmptyValue"), 0);
    EXPECT_FLOAT_EQ(getGlobalFloatValue("Floaty", 0), 2.5f);
    // An integer read of 2.5 drops the fraction.
    EXPECT_EQ(getGlobalIntValue("Floaty", 0), 2);
}

TEST_F(DataMgrTest, DerivedValues) {
    CGameDataMgr* m = mgr();
    // The result is the experience for one level, not a running total. The sample grows with the
    // square of the level: 40 * 1 for level 1 and 40 * 9 = 360 for level 3.
    EXPECT_EQ(m->GetLevUpExp(1), 40);
    EXPECT_EQ(m->GetLevUpExp(3), 40 * 9);
    // Levels 0 and 500 give 0 instead of an error.
    EXPECT_EQ(m->GetLevUpExp(0), 0);
    EXPECT_EQ(m->GetLevUpExp(500), 0);
    // One call serves both kinds of id: 4 is a hero and 10005 a monster. An id such as 999 gives
    // soldier type 1, so that answer does not prove the id exists.
    EXPECT_EQ(m->GetSoldierTypeByID(4), 4);
    EXPECT_EQ(m->GetSoldierTypeByID(10005), 3);
    EXPECT_EQ(m->GetSoldierTypeByID(999), 1);
    EXPECT_EQ(m->GetSoldierTypeByID(1001), 1);
    EXPECT_EQ(m->GetSoldierGodByID(4), 1);
    EXPECT_EQ(m->GetSoldierGodByID(10003), 1);
    EXPECT_EQ(m->GetSoldierGodByID(999), 0);
    EXPECT_STREQ(m->GetSoldierGodUrlByID(6), "caocao_god.png");
    EXPECT_STREQ(m->GetSoldierGodUrlByID(10003), "zhangjiao_god.png");
    // Unlike the monster text functions below, this one returns nullptr for an unknown id.
    EXPECT_EQ(m->GetSoldierGodUrlByID(20000), nullptr);

    EXPECT_NE(getMonsterCfgByID(10001), nullptr);
    // Id 1 is a hero and not a monster, so the monster lookup must not find it.
    EXPECT_EQ(getMonsterCfgByID(1), nullptr);
    // The second argument picks the picture: 0 gives the icon, 1 the big one.
    EXPECT_EQ(getMonsterRes(10001, 0), "uires/ui_3rd/icon/huangjin_icon.png");
    EXPECT_EQ(getMonsterRes(10001, 1), "uires/ui_3rd/icon/huangjin_big.png");
    EXPECT_EQ(getMonsterRes(1, 0), "");
    EXPECT_STREQ(getMonsterSkillName(10003), "Thunder Stratagem");
    EXPECT_STREQ(getMonsterSkillName(1), "");
    EXPECT_STREQ(getMosterSoldierTitle(10003), "Strategist Rank 4");
    EXPECT_STREQ(getMosterSoldierTitle(10006), "Cavalry Rank 8");
    EXPECT_STREQ(getMosterSoldierTitle(1), "");
}

TEST_F(DataMgrTest, LevelUpExperienceWithAGapBelow) {
    // The value is a step between two neighbouring rows, so a hole in the table changes the result
    // of the level above it.
    useRoot(KV_FIXTURES "/edge");
    EXPECT_EQ(mgr()->GetLevUpExp(1), 50);
    EXPECT_EQ(mgr()->GetLevUpExp(2), 100);
    EXPECT_EQ(mgr()->GetLevUpExp(4), 700);  // level 3 is missing: the whole value
}

TEST_F(DataMgrTest, MissingFilesGiveEmptyTablesWithoutMessages) {
    kvtest::TempDir dir;
    // The folder is empty. Lookups must then act as for unknown keys: null record, key as text, -1
    // as number.
    useRoot(dir.path());
    kv::LogCapture logs;
    CGameDataMgr* m = mgr();
    EXPECT_EQ(m->GetRoleData(1), nullptr);
    EXPECT_STREQ(m->GetLocalTextValue("E_STR_GOLD"), "E_STR_GOLD");
    EXPECT_EQ(CGameConfig::GetInst()->GetIntValue("SkipFightLevel"), -1);
    EXPECT_TRUE(logs.lines().empty());
}

TEST_F(DataMgrTest, PurgeReloadsUpdatedFiles) {
    kvtest::TempDir dir;
    // Two heading lines come before the first data row.
    dir.write("data/global.dat", "id\tname\tvalue\nr\tn\tv\n1\tDialogLimit\t30\n");
    useRoot(dir.path());
    EXPECT_EQ(getGlobalIntValue("DialogLimit", -1), 30);
    dir.write("data/global.dat", "id\tname\tvalue\nr\tn\tv\n1\tDialogLimit\t45\n");
    EXPECT_EQ(getGlobalIntValue("DialogLimit", -1), 30);  // loaded once
    // Purging the data manager is enough for the free functions to read the file again.
    CGameDataMgr::purge();
    EXPECT_EQ(getGlobalIntValue("DialogLimit", -1), 45);
}

TEST_F(DataMgrTest, LoadsAFolderGivenByPath) {
    // The table checker loads a folder of its own, multilanguage file included.
    CGameDataMgr m;
    // Registration comes first, because loading fills the tables that are already registered.
    m.RegistrationData();
    EXPECT_EQ(m.LoadConfigData(KV_SOURCE_DIR "/content/data",
                               KV_SOURCE_DIR "/content/data/multilanguage.dat"),
              1);
    EXPECT_EQ(m.GetRoleData(7)->name, "Lu Bu");
    EXPECT_EQ(m.GetMultiLanguageTable().GetLoadStats().rowsLoaded, 3);
    // Tables are found by bare file name. The name with a folder in front finds nothing, even
    // though the multilanguage rows were loaded above.
    EXPECT_NE(m.FindTable("role.dat"), nullptr);
    EXPECT_EQ(m.FindTable("data/multilanguage.dat"), nullptr);
}

}  // namespace
