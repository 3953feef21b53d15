// Every record layout: a row whose cell i reads 100 + i shows which column each field took.
#include <gtest/gtest.h>

#include "Classes/data/EconomyTables.h"
#include "Classes/data/ItemTables.h"
#include "Classes/data/ResourceTables.h"
#include "Classes/data/RoleTables.h"
#include "Classes/data/StageTables.h"
#include "tests/data/TableText.h"

using kvtest::Cells;
using kvtest::Load;
using kvtest::NumberedRow;
using kvtest::only;

namespace {

TEST(TableLayout, Battles) {
    // Cells count from 0, so 25 cells read 100 to 124 and column 0 supplies the key 100.
    auto c = Load<SnewBattlesCfgContainer>({NumberedRow(25)});
    const SbattlesCfg& r = only(c);
    // Both ways lead to the same record inside the container, not to a copy, so c must stay alive
    // while r is used.
    EXPECT_EQ(c.Find(100), &r);
    EXPECT_EQ(r.name, "101");
    EXPECT_EQ(r.field2, 102);
    EXPECT_EQ(r.field3, 103);
    EXPECT_EQ(r.background, "104");
    EXPECT_EQ(r.field5, 105);
    EXPECT_EQ(r.field16, 116);
    EXPECT_EQ(r.starRound1, 117);
    EXPECT_EQ(r.starRound2, 118);
    EXPECT_EQ(r.field19, "119");
    EXPECT_FLOAT_EQ(r.position.x, 120.0f);
    EXPECT_FLOAT_EQ(r.position.y, 121.0f);
    EXPECT_EQ(r.field22, "122");
    EXPECT_EQ(r.field23, 123);
    EXPECT_EQ(r.field24, 124);
    EXPECT_TRUE(c.GetList().empty());  // int key only

    // The point's cells are read as integers, then stored as floats.
    Cells row = NumberedRow(25);
    // Integer reading stops at the point and drops the fraction towards zero: 12.75 becomes 12 and
    // -3.5 becomes -3, not -4.
    row[20] = "12.75";
    row[21] = "-3.5";
    auto d = Load<SnewBattlesCfgContainer>({row});
    EXPECT_FLOAT_EQ(d.Find(100)->position.x, 12.0f);
    EXPECT_FLOAT_EQ(d.Find(100)->position.y, -3.0f);
}

TEST(TableLayout, ActivityBattlesTakeTheStarLimitsFromCols25And26) {
    // Two cells longer than a plain battle row, which takes its star limits from columns 17 and
    // 18. Copying that layout here would give 117 and 118.
    auto c = Load<SActivityBattlesCfgContainer>({NumberedRow(27)});
    const SactivityBattlesCfg& r = *c.Find(100);
    EXPECT_EQ(r.name, "101");
    EXPECT_EQ(r.background, "104");
    EXPECT_EQ(r.field16, 116);
    EXPECT_EQ(r.starRound1, 125);
    EXPECT_EQ(r.starRound2, 126);
}

TEST(TableLayout, TowerOpenAndActivities) {
    // For this table 18 cells are enough, as the last field read is column 17.
    auto tower = Load<STowerCfgContainer>({NumberedRow(18)});
    EXPECT_EQ(tower.Find(100)->field1, 101);
    EXPECT_EQ(tower.Find(100)->background, "102");
    EXPECT_EQ(tower.Find(100)->field17, 117);

    auto open = Load<SopenCfgContainer>({NumberedRow(5)});
    const SopenCfg& o = only(open);
    EXPECT_EQ(o.field1, "101");
    EXPECT_EQ(o.field3, "103");
    EXPECT_EQ(o.field4, 104);

    Cells row = NumberedRow(13);
    // Activities are keyed by text, so the first cell gets a real name.
    row[0] = "sevendays";
    auto acts = Load<SActivityCfgContainer>({row});
    const SActivityCfg* a = acts.Find(std::string_view("sevendays"));
    ASSERT_NE(a, nullptr);
    // The list and the text index must hand out the same record.
    EXPECT_EQ(acts.GetList().front(), a);
    EXPECT_EQ(a->field1, 101);
    EXPECT_EQ(a->field2, "102");
    EXPECT_EQ(a->field4, "104");
    EXPECT_EQ(a->field10, 110);
    EXPECT_EQ(a->field11, "111");
    EXPECT_EQ(a->field12, 112);
}

TEST(TableLayout, BuyReadsScatteredColumns) {
    auto c = Load<SbuyCfgContainer>({NumberedRow(10)});
    const SbuyCfg& r = only(c);
    // The key column is also stored as a field of the record.
    EXPECT_EQ(r.purchase, 100);
    EXPECT_EQ(r.mineOccupyPrice, 103);
    EXPECT_EQ(r.field2, 107);
    EXPECT_EQ(r.field3, 108);
    EXPECT_EQ(r.field4, 109);
    // Field numbers do not follow the columns: field5 comes from column 6, before the columns of
    // field2 to field4. Reordering the reads by field name would break this.
    EXPECT_EQ(r.field5, 106);
}

TEST(TableLayout, Equipment) {
    Cells row = NumberedRow(21);
    // Cells whose syntax matters are replaced: a list of soldier types, a stat list and two
    // decimal numbers. The others keep their column number.
    row[2] = "1,3";
    row[7] = "attack:10;defence:5;";
    row[8] = "0.5";
    row[10] = "15.8";
    auto c = Load<SequipsCfgContainer>({row});
    const SequipsCfg& r = only(c);
    EXPECT_EQ(r.name, "101");
    // Types 0 and 6 lie just outside the valid range 1 to 5 and must read as 0.
    for (int type = 0; type <= 6; ++type)
        EXPECT_EQ(r.SoldierFlag(type), type == 1 || type == 3 ? 1 : 0) << type;
    EXPECT_EQ(r.requiredLevel, 103);
    EXPECT_EQ(r.equipLevel, 104);
    EXPECT_EQ(r.slot, "105");
    EXPECT_EQ(r.field10, 106);
    EXPECT_EQ(r.baseStats.size(), 2u);
    EXPECT_EQ(r.baseStats.Get("attack"), 10);
    EXPECT_EQ(r.baseStats.Get("defence"), 5);
    EXPECT_FLOAT_EQ(r.extraStatFactor, 0.5f);
    EXPECT_EQ(r.field18, 109);
    EXPECT_EQ(r.field19, 15);  // float truncated
    EXPECT_EQ(r.field20, 111);
    // Columns 12 and 13 are passed over here, so the field after column 11 reads 114.
    EXPECT_EQ(r.gemSockets, 114);
    EXPECT_EQ(r.field25, 116);
    EXPECT_EQ(r.field26, "117");
    EXPECT_EQ(r.picture, "118");
    EXPECT_EQ(r.field28, "119");
    EXPECT_EQ(r.baseStatRank, 120);
}

TEST(TableLayout, EquipmentSoldierTypeCell) {
    struct Case {
        const char* cell;
        // flags[0] belongs to soldier type 1, hence the t - 1 below.
        int flags[5];
    };
    // The list includes both ends of the int range, since computing an index as number - 1 would
    // overflow for the lowest int. A leading space before a number is accepted.
    const Case cases[] = {
        {"1,3", {1, 0, 1, 0, 0}},
        {"5", {0, 0, 0, 0, 1}},
        {"1,2,3,4,5", {1, 1, 1, 1, 1}},
        {" 2, 4", {0, 1, 0, 1, 0}},
        {"", {0, 0, 0, 0, 0}},
        // Numbers outside 1..5 have no flag and must not touch the fields around the flags.
        {"0,6,-1,99,2147483647,-2147483648,5", {0, 0, 0, 0, 1}},
    };
    for (const auto& k : cases) {
        Cells row = NumberedRow(21);
        row[2] = k.cell;
        auto c = Load<SequipsCfgContainer>({row});
        const SequipsCfg& r = only(c);
        for (int t = 1; t <= 5; ++t)
            EXPECT_EQ(r.SoldierFlag(t), k.flags[t - 1]) << k.cell << " " << t;
        // A write outside the flags would probably hit a neighbour, so the fields read before and
        // after them are checked for every cell.
        EXPECT_EQ(r.name, "101") << k.cell;
        EXPECT_EQ(r.requiredLevel, 103) << k.cell;
    }
}

TEST(TableLayout, EquipmentBaseStatCell) {
    struct Case {
        const char* cell;
        std::vector<std::pair<std::string, int>> stats;
    };
    // Pairs are separated by ';' and the last one may be left out. A value that is not a number,
    // as in "miss:x;", counts as 0 but keeps its name.
    const Case cases[] = {
        {"attack:10;defence:5;", {{"attack", 10}, {"defence", 5}}},
        {"attack:10", {{"attack", 10}}},
        {"attack:10;defence:5", {{"attack", 10}, {"defence", 5}}},
        {"attack:10;attack:99;", {{"attack", 10}}},  // a repeated name keeps its first value
        {"junk;hit:3;;", {{"hit", 3}}},              // a piece without ':' is no pair
        {"miss:x;", {{"miss", 0}}},
        {"", {}},
    };
    for (const auto& k : cases) {
        Cells row = NumberedRow(21);
        row[7] = k.cell;
        auto c = Load<SequipsCfgContainer>({row});
        const CCfgStatMap& m = only(c).baseStats;
        // Compares the complete contents in order, so an extra, missing or misplaced entry fails.
        EXPECT_EQ(std::vector<CCfgStatMap::Entry>(m.begin(), m.end()), k.stats) << k.cell;
    }
}

TEST(TableLayout, ExtraStatsGemsAndGemOpening) {
    auto extra = Load<SequipextrastatCfgContainer>({NumberedRow(6)});
    const SequipextrastatCfg& e = only(extra);
    EXPECT_EQ(e.id, 100);
    EXPECT_EQ(e.extraValue2, 102);
    EXPECT_EQ(e.extraValue3, 103);
    EXPECT_EQ(e.extraValue4, 104);
    EXPECT_EQ(e.field5, 105);

    // Eleven cells are needed, because field10 is read from column 10.
    auto gems = Load<SgemCfgContainer>({NumberedRow(11)});
    const SgemCfg& g = only(gems);
    EXPECT_EQ(g.name, "101");
    EXPECT_EQ(g.qualityColor, "102");
    EXPECT_EQ(g.qualityLevel, 103);
    EXPECT_EQ(g.field4, "104");
    EXPECT_EQ(g.attrValue, 105);
    // Column 6 is not among the checked fields: attrValue comes from column 5 and picture from
    // column 7.
    EXPECT_EQ(g.picture, "107");
    EXPECT_EQ(g.description, "108");
    EXPECT_EQ(g.sellPrice, 109);
    EXPECT_EQ(g.field10, 110);

    auto open = Load<SgemOpenCfgContainer>({NumberedRow(3)});
    EXPECT_EQ(only(open).maxGemLevel, 101);
    EXPECT_EQ(only(open).openDays, 102);
}

TEST(TableLayout, Materials) {
    Cells row = NumberedRow(16);
    row[11] = "pill\rjunk";
    // This column is read as a float, and the fraction must survive, unlike the truncated numbers
    // of the equipment table.
    row[12] = "2.5";
    auto c = Load<SmaterialCfgContainer>({row});
    const SmaterialCfg& m = only(c);
    EXPECT_EQ(m.name, "101");
    EXPECT_EQ(m.field2, "102");
    EXPECT_EQ(m.qualityColor, "103");
    EXPECT_EQ(m.sellPrice, 104);
    EXPECT_EQ(m.picture, "106");
    EXPECT_EQ(m.description, "107");
    EXPECT_EQ(m.usable, 108);
    EXPECT_EQ(m.sellable, 109);
    EXPECT_EQ(m.showInBag, 110);
    EXPECT_EQ(m.kind, "pill");  // cut at its first '\r'
    EXPECT_FLOAT_EQ(m.useEffect, 2.5f);
    EXPECT_EQ(m.mergeCount, 113);
    EXPECT_EQ(m.field15, 115);
}

TEST(TableLayout, LevelsMinesAndMinePositions) {
    Cells row = NumberedRow(9);
    // Column 7 holds a decimal factor, while the other checked columns of this table are whole
    // numbers.
    row[7] = "1.25";
    auto levels = Load<SlevelCfgContainer>({row});
    const SlevelCfg& l = only(levels);
    EXPECT_EQ(l.cumulativeExp, 101);
    EXPECT_EQ(l.maxFighters, 102);
    EXPECT_EQ(l.foodCapacity, 103);
    EXPECT_EQ(l.foodPerHour, 104);
    EXPECT_FLOAT_EQ(l.mineOutputFactor, 1.25f);
    EXPECT_EQ(l.maxRoleSeats, 108);

    auto mines = Load<SmineCfgContainer>({NumberedRow(5)});
    const SmineCfg& m = only(mines);
    EXPECT_EQ(m.hourlyOutput, 101);
    EXPECT_EQ(m.plunderRate, 102);
    EXPECT_EQ(m.field3, "103");
    EXPECT_EQ(m.truceSeconds, 104);

    auto pos = Load<SGoldminePosDataContainer>({NumberedRow(3)});
    EXPECT_EQ(pos.Find(100)->x, 101);
    EXPECT_EQ(pos.Find(100)->y, 102);
}

TEST(TableLayout, Heroes) {
    // A hero row holds 24 bonus cells from column 31 on. Soldier grade g is in column 29 + g, so
    // grades 2 to 15 fill columns 31 to 44. Strengthening level n is in column 44 + n, so levels 1
    // to 10 fill columns 45 to 54. The first and last cell of both runs are set below to catch a
    // shift by one.
    Cells row = NumberedRow(55);
    // The colour name is stored as its quality number, 2 for purple.
    row[2] = "purple";
    row[31] = "\"attack:5,health:20\"";  // grade 2
    row[44] = "attack:70";               // grade 15
    row[45] = "\"defence:3\"";           // strengthening level 1
    row[54] = "\"attack\":\"9\",\"x\"";  // level 10: quotes anywhere, a piece without ':'
    auto c = Load<SroleCfgContainer>({row});
    const SroleCfg& r = only(c);
    EXPECT_EQ(r.id, 100);
    EXPECT_EQ(r.name, "101");
    EXPECT_EQ(r.quality, 2);
    EXPECT_EQ(r.soldierType, 103);
    EXPECT_EQ(r.baseHealth, 105);
    EXPECT_EQ(r.healthPerLevel, 106);
    EXPECT_EQ(r.baseAttack, 107);
    EXPECT_EQ(r.attackPerLevel, 108);
    EXPECT_EQ(r.baseDefence, 109);
    EXPECT_EQ(r.defencePerLevel, 110);
    EXPECT_EQ(r.baseMagicDefence, 111);
    EXPECT_EQ(r.magicDefencePerLevel, 112);
    EXPECT_EQ(r.block, 113);
    EXPECT_EQ(r.fortitude, 114);
    EXPECT_EQ(r.hit, 115);
    EXPECT_EQ(r.unblock, 116);
    EXPECT_EQ(r.critDamage, 117);
    EXPECT_EQ(r.miss, 118);
    EXPECT_EQ(r.attackGrowth, 119);
    EXPECT_EQ(r.defenceGrowth, 120);
    EXPECT_EQ(r.healthGrowth, 121);
    EXPECT_EQ(r.picture, "122");
    EXPECT_EQ(r.field24, 124);
    EXPECT_EQ(r.receiveMode, 125);
    EXPECT_EQ(r.soul, 126);
    EXPECT_EQ(r.exchangeSoul, 127);
    EXPECT_EQ(r.soulExp, 128);
    EXPECT_EQ(r.godMark, 129);
    EXPECT_EQ(r.godPicture, "130");

    EXPECT_EQ(r.SoldierLevelBonus(2).Get("attack"), 5);
    EXPECT_EQ(r.SoldierLevelBonus(2).Get("health"), 20);
    EXPECT_EQ(r.SoldierLevelBonus(2).size(), 2u);
    // A cell without a ':' (the numbered cells) holds nothing.
    EXPECT_TRUE(r.SoldierLevelBonus(3).empty());
    // The last grade must read column 44 and not run into the strengthening cells, which start at
    // column 45.
    EXPECT_EQ(r.SoldierLevelBonus(15).Get("attack"), 70);
    EXPECT_EQ(r.StrengthBonus(1).Get("defence"), 3);
    EXPECT_EQ(r.StrengthBonus(10).Get("attack"), 9);
    // Without its quotes the cell reads attack:9,x. The piece x has no ':' and is dropped, leaving
    // one entry.
    EXPECT_EQ(r.StrengthBonus(10).size(), 1u);
    // Grade 1 has no column of its own: the cells start at grade 2. Numbers outside the range give
    // an empty result and must not read a neighbouring cell, such as level 1 for grade 16.
    for (int outside : {-1, 0, 1, 16, 1000}) EXPECT_TRUE(r.SoldierLevelBonus(outside).empty());
    for (int outside : {-1, 0, 11}) EXPECT_TRUE(r.StrengthBonus(outside).empty());
}

TEST(TableLayout, HeroBonusCellKeepsTheFirstOfARepeatedName) {
    Cells row = NumberedRow(55);
    // Five pieces give three entries. The second attack is ignored, ":7" is a valid pair with an
    // empty name, and the last health has no ':' and is dropped.
    row[31] = "\"attack:5,attack:50,health:20,:7,health\"";
    auto c = Load<SroleCfgContainer>({row});
    const CCfgStatView m = only(c).SoldierLevelBonus(2);
    // The empty name sorts first, so this comparison checks the order as well as the values.
    EXPECT_EQ(std::vector<CCfgStatMap::Entry>(m.begin(), m.end()),
              (std::vector<CCfgStatMap::Entry>{{"", 7}, {"attack", 5}, {"health", 20}}));
}

// Cells with many pairs: sorted by name, the first of a repeated name kept, for both syntaxes.
TEST(TableLayout, StatCellsWithManyPairs) {
    std::string bonus = "\"", stats;
    std::vector<CCfgStatMap::Entry> expected;
    // Counts down so that the cell lists the names in reverse, which shows that reading sorts
    // them. Names run from s100 to s159, all of one length, so text order equals number order.
    for (int i = 59; i >= 0; --i) {
        const std::string name = "s" + std::to_string(100 + i);
        bonus += name + ":" + std::to_string(i) + ",";
        stats += name + ":" + std::to_string(i) + ";";
        // Inserting at the front turns the descending loop into the ascending order expected from
        // the container.
        expected.insert(expected.begin(), {name, i});
    }
    // Repeats nine names, 0, 7 and so on up to 56, with the value 999. They come last in the cell
    // and must all lose to the earlier value: 69 pairs go in, 60 entries remain.
    for (int i = 0; i < 60; i += 7) {
        bonus += "s" + std::to_string(100 + i) + ":999,";
        stats += "s" + std::to_string(100 + i) + ":999;";
    }
    // The comma before the closing quote leaves an empty last piece, which must not become an
    // entry.
    bonus += "\"";

    Cells hero = NumberedRow(55);
    hero[31] = bonus;
    auto roles = Load<SroleCfgContainer>({hero});
    const CCfgStatView run = only(roles).SoldierLevelBonus(2);
    EXPECT_EQ(std::vector<CCfgStatMap::Entry>(run.begin(), run.end()), expected);

    // The same pairs in the ';' syntax without quotes must give exactly the same entries as the
    // hero cell.
    Cells equip = NumberedRow(21);
    equip[7] = stats;
    auto equips = Load<SequipsCfgContainer>({equip});
    const CCfgStatMap& m = only(equips).baseStats;
    EXPECT_EQ(std::vector<CCfgStatMap::Entry>(m.begin(), m.end()), expected);
}

TEST(TableLayout, MonstersAndTheirQuality) {
    struct Case {
        const char* cell;
        int quality;
    };
    // The cell is cut at its first '\r' before the colour is looked up: "green\rjunk" becomes
    // green, while "\rred" becomes empty and so gives -1. Spaces are not removed, so "blue " is no
    // known colour.
    const Case cases[] = {{"red", 4}, {"green\rjunk", 0}, {"\rred", -1}, {"", -1}, {"blue ", -1}};
    for (const auto& k : cases) {
        Cells row = NumberedRow(22);
        // Quality comes from the last of the 22 cells, and the other fields must stay the same
        // whatever it holds.
        row[21] = k.cell;
        auto c = Load<SmonsterCfgContainer>({row});
        const SmonsterCfg& m = only(c);
        EXPECT_EQ(m.quality, k.quality) << k.cell;
        EXPECT_EQ(m.name, "101");
        EXPECT_EQ(m.level, 102);
        EXPECT_EQ(m.soldierType, 103);
        EXPECT_EQ(m.soldierLevel, 104);
        EXPECT_EQ(m.skill, 105);
        EXPECT_EQ(m.field17, 117);
        EXPECT_EQ(m.picture, "118");
        EXPECT_EQ(m.godMark, 119);
        EXPECT_EQ(m.godPicture, "120");
    }
}

TEST(TableLayout, HeroLevelsSkillsAndSkillEffects) {
    auto levels = Load<SrolelevelCfgContainer>({NumberedRow(3)});
    EXPECT_EQ(only(levels).cumulativeExp, 101);
    EXPECT_EQ(only(levels).field2, 102);

    auto skills = Load<SskillCfgContainer>({NumberedRow(8)});
    const SskillCfg& s = only(skills);
    // Soldier type and skill number together identify a skill, and one soldier type can have
    // several, so column 0 alone would not be a unique key.
    EXPECT_EQ(s.soldierType, 100);
    EXPECT_EQ(s.skillNumber, 101);
    EXPECT_EQ(s.openLevel, 102);
    EXPECT_EQ(s.field4, "104");
    EXPECT_EQ(s.name, "105");
    EXPECT_EQ(s.field6, "106");
    EXPECT_EQ(s.field7, 107);
    EXPECT_TRUE(skills.GetIntIndex().empty());  // list only

    auto effects = Load<SskilleffectCfgContainer>({NumberedRow(13)});
    const SskilleffectCfg& e = only(effects);
    EXPECT_EQ(e.field3, 103);
    EXPECT_EQ(e.field4, 104);
    // The kind of effect stays text, unlike the quality names, which are turned into numbers.
    EXPECT_EQ(e.effectKind, "105");
    EXPECT_EQ(e.field7, 107);
    EXPECT_EQ(e.field8, "108");
    EXPECT_EQ(e.field10, 110);
    EXPECT_EQ(e.field11, "111");
    EXPECT_EQ(e.field12, 112);
}

TEST(TableLayout, SoldiersSkipCols5And9) {
    Cells row = NumberedRow(13);
    // Line ends at the end of the last cell must go, however many there are, or the model name
    // would not match.
    row[12] = "soldier_qiang_3\r\r";
    auto c = Load<SsoldierCfgContainer>({row});
    const SsoldierCfg& s = only(c);
    EXPECT_EQ(s.soldierType, 100);
    EXPECT_EQ(s.soldierLevel, 101);
    // From here on the field number and the column drift apart: field4 is column 4, but field5 is
    // column 6 because column 5 is passed over.
    EXPECT_EQ(s.field4, 104);
    EXPECT_EQ(s.field5, "106");
    EXPECT_EQ(s.field6, "107");
    EXPECT_EQ(s.field7, 108);
    EXPECT_EQ(s.field8, "110");
    EXPECT_EQ(s.title, "111");
    EXPECT_EQ(s.modelName, "soldier_qiang_3");
}

TEST(TableLayout, SoundSkipsCol1) {
    auto c = Load<SsoundCfgContainer>({NumberedRow(3)});
    EXPECT_EQ(c.Find(100)->fileName, "102");
}

TEST(TableLayout, TextTables) {
    // The line end belongs to the last cell of a row and must not become part of the text.
    auto ml = Load<SmultiLanguageCfgContainer>({{"en", "English\r\n"}});
    EXPECT_EQ(ml.Find(std::string_view("en"))->value, "English");

    auto texts = Load<SlocaltextDataContainer>({{"E_STR_GOLD", "Gold\r"}, {"E_STR_FOOD", "Grain"}});
    EXPECT_EQ(texts.Find(std::string_view("E_STR_GOLD"))->value, "Gold");
    EXPECT_EQ(texts.Find(std::string_view("E_STR_FOOD"))->value, "Grain");
    EXPECT_EQ(texts.Find(std::string_view("E_STR_NONE")), nullptr);

    // The two cells are treated differently: the path is cut at its first '\r' with all that
    // follows, while the name loses the line end after it.
    auto res = Load<SresourceCfgContainer>({{"cash_icon", "icon/cash.png\rx", "Ingots\r\n"}});
    const SresourceCfg* r = res.Find(std::string_view("cash_icon"));
    EXPECT_EQ(r->path, "icon/cash.png");
    EXPECT_EQ(r->name, "Ingots");

    // Spaces around the name are removed so that a lookup by the plain name finds it.
    auto globals = Load<SglobalCfgContainer>({{"1", "  MineOccupyTime ", " 8 "}});
    EXPECT_EQ(only(globals).field0, "1");
    EXPECT_EQ(only(globals).name, "MineOccupyTime");
    EXPECT_EQ(only(globals).value, " 8 ");  // as written
}

TEST(TableLayout, ServerListRowsNeedFourCells) {
    // A row counts by its number of cells, not by their contents: the third row has two empty
    // cells but is kept because there are four.
    auto c = Load<SserverListPaltformContainer>({
        {"0", "http://list", "http://res", "desktop"},
        {"1", "http://list1", "http://res1"},  // three cells: skipped
        {"2", " http://list2 ", "", ""},
    });
    EXPECT_EQ(c.GetList().size(), 2u);
    EXPECT_EQ(c.Find(0)->serverListUrl, "http://list");
    EXPECT_EQ(c.Find(0)->resourceUrl, "http://res");
    EXPECT_EQ(c.Find(0)->field3, "desktop");
    // A skipped row leaves no record behind, and the rows after it are still read under their own
    // keys.
    EXPECT_EQ(c.Find(1), nullptr);
    EXPECT_EQ(c.Find(2)->serverListUrl, " http://list2 ");  // stored without trimming
    EXPECT_EQ(c.GetLoadStats().rowsSkipped, 1);
}

}  // namespace
