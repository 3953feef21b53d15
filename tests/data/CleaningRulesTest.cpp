// The loading rules shared by every table.
#include <gtest/gtest.h>

#include "Classes/data/GameDataMgr.h"
#include "tests/data/TableText.h"

using kvtest::Cells;
using kvtest::Load;
using kvtest::NumberedRow;
using kvtest::only;
using kvtest::TableText;

namespace {

// NumberedRow fills cell i with 100 + i, as the checks on 108 and 116 further down show; the id
// and name replace the first two cells.
Cells hero(const std::string& id, const std::string& name) {
    Cells row = NumberedRow(55);
    row[0] = id;
    row[1] = name;
    return row;
}

std::vector<std::string> heroNames(const SroleCfgContainer& c) {
    std::vector<std::string> names;
    for (const SroleCfg* r : c.GetList()) names.push_back(r->name);
    return names;
}

TEST(TableRules, FinalNewlineAndLineEndsLoadTheSameRows) {
    const std::vector<Cells> rows = {hero("1", "Guan Yu"), hero("2", "Zhang Fei")};
    for (const char* eol : {"\n", "\r\n"}) {
        for (bool finalNewline : {true, false}) {
            SroleCfgContainer c;
            c.InitData(TableText(rows, eol, finalNewline));
            EXPECT_EQ(heroNames(c), (std::vector<std::string>{"Guan Yu", "Zhang Fei"}));
            EXPECT_EQ(c.GetLoadStats().rowsSkipped, 0) << finalNewline;
            EXPECT_EQ(c.Find(2)->StrengthBonus(10).size(), 0u);
        }
    }
}

// Room for the rows is made from the first rows of a file: rows much shorter or much longer
// than those still all load, in order, and stay where they are.
TEST(TableRules, RowsLongerOrShorterThanTheFirstOnesAllLoad) {
    const std::string pad(300, 'x');
    for (bool longFirst : {true, false}) {
        std::vector<Cells> rows;
        for (int i = 0; i < 600; ++i) {
            // With longFirst, rows 0 to 39 get the 300-character cell and the other 560 an empty
            // one; without it the two swap.
            const bool longRow = (i < 40) == longFirst;
            rows.push_back({std::to_string(i + 1), "3", "0", longRow ? pad : ""});
        }
        auto c = Load<SgemOpenCfgContainer>(rows);
        // Has to stop the test on failure, since the loop below indexes the list by row.
        ASSERT_EQ(c.GetList().size(), rows.size()) << longFirst;
        for (int i = 0; i < 600; ++i) {
            EXPECT_EQ(c.GetList()[i]->key, i + 1);
            // Compares addresses: the index must point at the listed row itself, so a row that
            // moved after it was indexed would fail here.
            EXPECT_EQ(c.Find(i + 1), c.GetList()[i]);
        }
    }
}

TEST(TableRules, HeaderOnlyAndMissingFilesGiveEmptyTables) {
    // A table file opens with two header lines. These contents end within or right after them, so
    // there is no data row to load or to skip.
    for (const char* content : {"", "id\tname\n", "id\tname\nint\tstring\n", "id\r\nint\r\n"}) {
        CGameDataMgr mgr;
        mgr.RegistrationData();
        int tables = 0;
        mgr.ForEachTable([&](const std::string& file, const IBaseData&) {
            IBaseData* t = mgr.FindTable(file);
            if (!t) return;  // the multilanguage table is not in the registry
            ++tables;
            EXPECT_EQ(t->InitData(content), 0) << file;
            EXPECT_EQ(t->GetLoadStats().rowsLoaded, 0) << file;
            EXPECT_EQ(t->GetLoadStats().rowsSkipped, 0) << file;
        });
        // Without this count, a table missing from the registry would simply go unchecked. Adding
        // a table there means raising the number.
        EXPECT_EQ(tables, 25);
    }
}

TEST(TableRules, CrLfRowsCarryNoCarriageReturn) {
    // The cells that end a "\r\n" row, table by table.
    auto roles = Load<SroleCfgContainer>({hero("7", "Lu Bu")}, "\r\n");
    EXPECT_EQ(roles.Find(7)->name, "Lu Bu");
    EXPECT_EQ(roles.Find(7)->StrengthBonus(10).size(), 0u);

    auto texts = Load<SlocaltextDataContainer>({{"E_STR_GOLD", "Gold"}}, "\r\n");
    EXPECT_EQ(texts.Find(std::string_view("E_STR_GOLD"))->value, "Gold");
    auto ml = Load<SmultiLanguageCfgContainer>({{"en", "English"}}, "\r\n");
    EXPECT_EQ(only(ml).value, "English");

    // Rows of this table may end at the path or at the name, so both lengths are tried.
    auto res = Load<SresourceCfgContainer>({{"k", "a.png"}, {"n", "b.png", "Name"}}, "\r\n");
    EXPECT_EQ(res.Find(std::string_view("k"))->path, "a.png");
    EXPECT_EQ(res.Find(std::string_view("n"))->name, "Name");

    auto globals = Load<SglobalCfgContainer>({{"1", "DialogLimit", "30"}}, "\r\n");
    EXPECT_EQ(only(globals).value, "30");
    auto servers = Load<SserverListPaltformContainer>({{"1", "http://a", "http://b", "x"}}, "\r\n");
    EXPECT_EQ(only(servers).field3, "x");

    Cells soldier = NumberedRow(13);
    soldier[12] = "model";
    auto soldiers = Load<SsoldierCfgContainer>({soldier}, "\r\n");
    EXPECT_EQ(only(soldiers).modelName, "model");

    Cells material = NumberedRow(12);
    material[11] = "merge";
    auto materials = Load<SmaterialCfgContainer>({material}, "\r\n");
    EXPECT_EQ(only(materials).kind, "merge");

    Cells monster = NumberedRow(22);
    // The word maps to quality 3; with a carriage return behind it, it would be a different word.
    monster[21] = "orange";
    auto monsters = Load<SmonsterCfgContainer>({monster}, "\r\n");
    EXPECT_EQ(only(monsters).quality, 3);

    auto levels = Load<SlevelCfgContainer>({NumberedRow(9)}, "\r\n");
    // Cell 8 is the last of nine and holds 100 + 8.
    EXPECT_EQ(only(levels).maxRoleSeats, 108);
}

TEST(TableRules, ALaterDuplicateKeyWinsTheIndexAndBothStayListed) {
    auto c = Load<SroleCfgContainer>(
        {hero("7", "Lu Bu"), hero("3", "Zhao Yun"), hero("7", "Lu Fengxian")});
    EXPECT_EQ(c.Find(7)->name, "Lu Fengxian");
    EXPECT_EQ(heroNames(c), (std::vector<std::string>{"Lu Bu", "Zhao Yun", "Lu Fengxian"}));
    // Two index entries stand against three listed rows; duplicateKeys counts the one row that met
    // a key already taken.
    EXPECT_EQ(c.GetIntIndex().size(), 2u);
    EXPECT_EQ(c.GetIntIndex().begin()->first, 3);  // key order
    EXPECT_EQ(c.GetLoadStats().duplicateKeys, 1);

    auto texts = Load<SlocaltextDataContainer>({{"E_STR_GOLD", "Gold"}, {"E_STR_GOLD", "Coin"}});
    EXPECT_EQ(texts.Find(std::string_view("E_STR_GOLD"))->value, "Coin");
    EXPECT_EQ(texts.GetLoadStats().duplicateKeys, 1);

    // Int-key-only tables keep no list; the later row still wins.
    auto floors = Load<STowerCfgContainer>({{"4", "1"}, {"4", "2"}});
    EXPECT_EQ(floors.Find(4)->field1, 2);
}

TEST(TableRules, HeroRowsWithoutAnIdAreNotLoaded) {
    // A 0, an empty cell and plain text all count as no id in this table, hence the three skipped
    // rows.
    auto c = Load<SroleCfgContainer>(
        {hero("0", "zero"), hero("", "empty"), hero("abc", "text"), hero("12", "Zhou Yu")});
    EXPECT_EQ(heroNames(c), std::vector<std::string>{"Zhou Yu"});
    EXPECT_EQ(c.Find(0), nullptr);
    EXPECT_EQ(c.GetLoadStats().rowsSkipped, 3);
    // Other tables keep a row whose key reads 0.
    auto m = Load<SmonsterCfgContainer>({{"0", "nobody"}});
    EXPECT_NE(m.Find(0), nullptr);
}

TEST(TableRules, ShortRowsReadMissingCellsAsEmpty) {
    // Two cells are enough to keep a row; everything after them reads 0 or "".
    auto equips = Load<SequipsCfgContainer>({{"2001", "Green Dragon Blade"}, {"9"}, {""}});
    ASSERT_EQ(equips.GetList().size(), 1u);
    const SequipsCfg* e = equips.Find(2001);
    EXPECT_EQ(e->name, "Green Dragon Blade");
    EXPECT_EQ(e->requiredLevel, 0);
    EXPECT_TRUE(e->baseStats.empty());
    EXPECT_EQ(e->SoldierFlag(1), 0);
    EXPECT_EQ(e->picture, "");
    EXPECT_EQ(e->baseStatRank, 0);
    EXPECT_EQ(equips.GetLoadStats().rowsShort, 1);
    EXPECT_EQ(equips.GetLoadStats().rowsSkipped, 2);

    auto roles = Load<SroleCfgContainer>({{"5", "Diaochan", "orange"}});
    EXPECT_EQ(roles.Find(5)->quality, 3);
    EXPECT_EQ(roles.Find(5)->godPicture, "");
    EXPECT_TRUE(roles.Find(5)->SoldierLevelBonus(15).empty());

    // Cells 0 to 24 hold 100 to 124, so the key is 100 and column 16 reads 116.
    auto activity = Load<SActivityBattlesCfgContainer>({NumberedRow(25)});  // no cols 25, 26
    EXPECT_EQ(activity.Find(100)->starRound1, 0);
    EXPECT_EQ(activity.Find(100)->field16, 116);
}

TEST(TableRules, LoadStatisticsCountWhatHappened) {
    SgemCfgContainer c;
    // After two header lines come Ruby, a blank line, Jade, a lone "3", Jade again and a line
    // holding just a tab. The four kept rows have two cells against eleven columns, so they are
    // all short; key 2 comes twice, which makes one duplicate.
    c.InitData("h\nh\n1\tRuby\n\n2\tJade\n3\n2\tJade again\n" + std::string("\t\n"));
    const STableLoadStats& s = c.GetLoadStats();
    EXPECT_EQ(s.layoutColumns, 11);
    EXPECT_EQ(s.rowsLoaded, 4);   // 1, 2, 2 again and the row of two empty cells
    EXPECT_EQ(s.rowsSkipped, 2);  // the blank line and "3"
    EXPECT_EQ(s.rowsShort, 4);
    EXPECT_EQ(s.duplicateKeys, 1);
    EXPECT_EQ(c.Find(2)->name, "Jade again");
    // The tab row's empty key reads 0, and this table keeps such a row.
    EXPECT_EQ(c.Find(0)->name, "");
}

}  // namespace
