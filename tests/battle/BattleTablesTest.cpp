/*
 * Builds small tab-separated tables in memory and checks how the action, effect and debuff tables
 * read them and look them up. Helpers make action and effect rows with the right number of fields,
 * and the tests shorten, lengthen or repeat rows to see which are kept. Many times in the files
 * are multiplied by a unit time that a Lua function supplies, so the fixture defines that function
 * before each test. Tables reached through sharedDb() outlive a test and are purged after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/app/Wiring.h"
#include "Classes/battle/BattleDatabase.h"
#include "Classes/battle/DebuffConfig.h"
#include "Classes/battle/EffectDatabase.h"
#include "Classes/data/TableReload.h"
#include "engine/files/FileSystem.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/LogCapture.h"
#include "engine/script/ScriptHost.h"

namespace {

// InitData skips the first two lines by position, so the test tables start with these.
const char* kHeaders = "h1\th2\nh3\n";

// A tab-separated line from its fields.
std::string Line(const std::vector<std::string>& fields) {
    std::string s;
    // The tab goes before every field but the first, so an empty last field still adds a tab and
    // counts as a field; the 36-field row relies on that.
    for (size_t i = 0; i < fields.size(); ++i) s += (i ? "\t" : "") + fields[i];
    return s + "\n";
}

// An action line: key columns and four elements whose times are base, base + 1, ... and whose
// paths are "<path>0" .. "<path>3".
std::vector<std::string> ActionFields(int god, int index, int rank, int base,
                                      const std::string& path) {
    // 3 key columns and 4 x (flag + 6 times + path) make 35 fields. Element e starts its times at
    // base + 10 x e: with base 10, element 1 holds 20 to 25. Only element 2 gets the flag 0, which
    // an IsForOpposite() check relies on.
    std::vector<std::string> f = {std::to_string(god), std::to_string(index), std::to_string(rank)};
    for (int e = 0; e < 4; ++e) {
        f.push_back(e == 2 ? "0" : "1");
        for (int t = 0; t < 6; ++t) f.push_back(std::to_string(base + e * 10 + t));
        f.push_back(path + std::to_string(e));
    }
    return f;
}

class BattleTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first, because it would also remove the unit time function defined next.
        host().reset();
        SetUnitTime(0.04f);
    }
    void TearDown() override {
        host().reset();
        BattleDatabase::purge();
        EffectDatabase::purge();
        DebuffConfig::purge();
    }
    static kv::ScriptHost& host() { return kv::ScriptHost::instance(); }
    static void SetUnitTime(float t) {
        ASSERT_TRUE(host().executeString("function getCoreBattleUnitTime() return " +
                                         std::to_string(t) + " end"));
    }
};

TEST_F(BattleTablesTest, ActionLinesOfExactlyThirtyFiveFields) {
    std::vector<std::string> ok = ActionFields(0, 1, 2, 10, "slash");
    ok.back() += "\r";  // a Windows line end stays out of the path
    std::vector<std::string> cr = ActionFields(0, 1, 3, 10, "cut");
    // The path ends at the carriage return, so the junk after it is lost and cut3 remains.
    cr.back() += "\rjunk";
    std::vector<std::string> short34 = ActionFields(0, 2, 1, 10, "x");
    short34.pop_back();
    std::vector<std::string> long36 = ActionFields(0, 3, 1, 10, "x");
    long36.push_back("");
    BattleDatabase db;
    EXPECT_EQ(db.InitData(kHeaders + Line(ok) + Line(cr) + Line(short34) + Line(long36)), 2);
    // Lookups take the rank before the soldier type, while the file has the type first: the row 0,
    // 1, 2 is found with rank 2, type 1.
    ASSERT_TRUE(db.GetItem(0, 0, 2, 1));
    EXPECT_EQ(db.GetSkillPathName(0, 0, 2, 1, 6), std::string("slash3"));
    EXPECT_EQ(db.GetSkillPathName(0, 0, 3, 1, 6), std::string("cut3"));
    EXPECT_EQ(db.GetItem(0, 0, 1, 2), nullptr);
    EXPECT_EQ(db.GetItem(0, 0, 1, 3), nullptr);
    // The header lines never count, whatever they hold.
    BattleDatabase headers;
    EXPECT_EQ(headers.InitData(Line(ok) + Line(cr)), 0);
}

TEST_F(BattleTablesTest, ActionKeysElementsAndFirstRowWins) {
    BattleDatabase db;
    db.InitData(kHeaders + Line(ActionFields(0, 1, 2, 10, "dao")) +
                Line(ActionFields(0, 1, 2, 50, "later")) +
                Line(ActionFields(1, 1004, 9, 100, "god")));
    // A soldier key is type x 256 + rank, here 1 x 256 + 2 = 258. A god key is 100000 + role id
    // and leaves the rank out.
    EXPECT_EQ(BattleDatabase::GetMapKey(0, 1, 2), 258);
    EXPECT_EQ(BattleDatabase::GetMapKey(1, 1004, 9), 101004);
    EXPECT_EQ(db.GetItems().size(), 2u);

    struct Case {
        int skill;
        const char* path;
        float hit;  // the file value (base + 4) x 0.04
    };
    // Skills 1 and 2 share element 1, 3 and 4 element 2, 5 and 6 element 3; the other numbers
    // tried, -1 included, fall back to element 0. Role id 77 has no effect, since this is a
    // soldier row.
    const Case cases[] = {{0, "dao0", 14 * 0.04f},  {1, "dao1", 24 * 0.04f},
                          {2, "dao1", 24 * 0.04f},  {3, "dao2", 34 * 0.04f},
                          {4, "dao2", 34 * 0.04f},  {5, "dao3", 44 * 0.04f},
                          {6, "dao3", 44 * 0.04f},  {7, "dao0", 14 * 0.04f},
                          {-1, "dao0", 14 * 0.04f}, {1000, "dao0", 14 * 0.04f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill);
        EXPECT_STREQ(db.GetSkillPathName(0, 77, 2, 1, c.skill), c.path);
        EXPECT_FLOAT_EQ(db.GetHitDelay(0, 77, 2, 1, c.skill), c.hit);
    }
    // Element 0 of the row: times 10..15.
    EXPECT_TRUE(db.IsForOpposite(0, 0, 2, 1, 0));
    EXPECT_FALSE(db.IsForOpposite(0, 0, 2, 1, 3));
    EXPECT_FLOAT_EQ(db.GetForward(0, 0, 2, 1, 0), 10 * 0.04f);
    EXPECT_FLOAT_EQ(db.GetAttackDelay(0, 0, 2, 1, 0), 11 * 0.04f);
    EXPECT_FLOAT_EQ(db.GetAttackEffectDelay(0, 0, 2, 1, 0), 12 * 0.04f);
    EXPECT_FLOAT_EQ(db.GetAttackSoundDelay(0, 0, 2, 1, 0), 13 * 0.04f);
    EXPECT_FLOAT_EQ(db.GetAttackPostDelay(0, 0, 2, 1, 0), 15 * 0.04f);
    // A god row is found by role id, whatever the soldier type and rank.
    EXPECT_STREQ(db.GetSkillPathName(1, 1004, 0, 5, 2), "god1");
    EXPECT_EQ(db.GetItem(1, 1005, 9, 1), nullptr);
}

TEST_F(BattleTablesTest, DefaultsOfAMissingRowIgnoreTheUnitTime) {
    BattleDatabase db;
    kv::LogCapture log;
    for (float unit : {0.04f, 0.1f}) {
        SetUnitTime(unit);
        EXPECT_TRUE(db.IsForOpposite(0, 0, 1, 1, 0));
        // The fallbacks are final values: multiplying them by the unit time would make this 0.5
        // change between the two passes.
        EXPECT_FLOAT_EQ(db.GetHitDelay(0, 0, 1, 1, 0), 0.5f);
        EXPECT_FLOAT_EQ(db.GetAttackSoundDelay(0, 0, 1, 1, 0), 0.1f);
        EXPECT_FLOAT_EQ(db.GetAttackDelay(0, 0, 1, 1, 0), 0.0f);
        EXPECT_FLOAT_EQ(db.GetAttackEffectDelay(0, 0, 1, 1, 0), 0.0f);
        EXPECT_FLOAT_EQ(db.GetAttackPostDelay(0, 0, 1, 1, 0), 0.0f);
        EXPECT_STREQ(db.GetSkillPathName(0, 0, 1, 1, 0), "attack");
    }
    EXPECT_FLOAT_EQ(db.GetForward(0, 0, 1, 4, 0), 0.0f);
    EXPECT_FLOAT_EQ(db.GetForward(0, 0, 1, 5, 0), 0.0f);
    // Types 4 and 5 get no forward time and no message; type 1 gets 0.15 and one message. The
    // count is taken between the two so that the silent cases are checked on their own.
    EXPECT_EQ(log.count("No move info !"), 0u);
    EXPECT_FLOAT_EQ(db.GetForward(0, 0, 1, 1, 0), 0.15f);
    EXPECT_EQ(log.count("No move info !"), 1u);
}

TEST_F(BattleTablesTest, ActionNamesAndPaths) {
    ASSERT_TRUE(host().executeString("function getCoreBattleUnitTime() return 0.04 end"));
    // The free functions below look in the shared table, so the row has to go there and not into a
    // local one.
    BattleDatabase* db = BattleDatabase::sharedDb();
    db->InitData(kHeaders + Line(ActionFields(0, 2, 1, 10, "qiang")));
    // As last argument, 4, 5 and 6 pick elements 1, 2 and 3 of the row; 1 gives plain "attack" and
    // not the row's qiang0, and 0 and 3 give "stand".
    EXPECT_STREQ(GetActionNameFromTable(0, 0, 1, 2, 1), "attack");
    EXPECT_STREQ(GetActionNameFromTable(0, 0, 1, 2, 4), "qiang1");
    EXPECT_STREQ(GetActionNameFromTable(0, 0, 1, 2, 5), "qiang2");
    EXPECT_STREQ(GetActionNameFromTable(0, 0, 1, 2, 6), "qiang3");
    EXPECT_STREQ(GetActionNameFromTable(0, 0, 1, 2, 0), "stand");
    EXPECT_STREQ(GetActionNameFromTable(0, 0, 1, 2, 3), "stand");
    EXPECT_STREQ(GetActFullName(0, 100001, 1, 2, 4), "animation/ours/11/2/qiang1");
    // The shared buffer is cut, never overrun.
    std::string longPath(3000, 'p');
    db->InitData(kHeaders + Line(ActionFields(0, 3, 1, 10, longPath)));
    std::string full = GetActFullName(0, 100001, 1, 3, 4);
    // 1023 characters and the terminator fill 1024 bytes. The long name sits at the end of the
    // path, so the cut removes only p's and the folders in front survive.
    EXPECT_EQ(full.size(), 1023u);
    EXPECT_EQ(full.rfind("animation/ours/11/3/pppp", 0), 0u);
}

// Effect lines: soldier type, skill, four hit elements, the text and buff columns, and the
// screen columns.
std::vector<std::string> EffectFields(int type, int skill, const std::string& selfName) {
    // 2 keys, 4 x 6 hit columns and 12 more make 38 fields. The four hits are read back by
    // GetEffectSelf, GetHit, GetFoot and GetOpFoot, in that order.
    std::vector<std::string> f = {std::to_string(type), std::to_string(skill)};
    auto hit = [&f](const std::string& name, const char* descr, const char* sound,
                    const char* delay, const char* x, const char* y) {
        f.insert(f.end(), {name, descr, sound, delay, x, y});
    };
    hit(selfName, "1", "self.ogg", "5", "10", "-20");
    hit("NA", "0", "hit.ogg", "2", "0", "0");
    hit("NA", "0", "NA", "0", "0", "0");
    hit("dust", "0", "NA", "0", "1.5", "2.5");
    // In order: the text name; the buff name with its x and y; the second buff name with its x and
    // y; the buff delay; the white screen flag and delay; the shake flag and delay.
    f.insert(f.end(), {"NA", "glow", "3", "4", "NA", "5", "6", "7.5", "1", "2", "1", "3.5"});
    return f;
}

TEST_F(BattleTablesTest, EffectRowsAndLookups) {
    // One field short, so type 2, skill 4 never becomes a row; the lookups of a missing row
    // further down use that key.
    std::vector<std::string> short37 = EffectFields(2, 4, "x");
    short37.pop_back();
    EffectDatabase db;
    EXPECT_EQ(db.InitData(kHeaders + Line(EffectFields(1, 3, "boom*0:1;4:2;")) +
                          Line(EffectFields(1, 3, "later")) + Line(short37)),
              1);
    EXPECT_EQ(EffectDatabase::GetKey(1, 3), 259);
    const HitElement* self = db.GetEffectSelf(1, 3);
    ASSERT_TRUE(self);
    EXPECT_EQ(self->getSkinName(), "boom");
    EXPECT_TRUE(self->isSkinStarred());
    EXPECT_TRUE(self->isDescr());
    // Sound delays are scaled by the unit time; the buff, white screen and shake delays below come
    // out as written: 7.5, 2 and 3.5.
    EXPECT_FLOAT_EQ(self->GetSoundDelay(), 5 * 0.04f);
    const HitElement* hit = db.GetHit(1, 3);
    ASSERT_TRUE(hit);  // "NA", but its sound may still play
    EXPECT_TRUE(hit->isActionNA());
    EXPECT_EQ(hit->getSound(), "hit.ogg");
    // Here both the name and the sound are NA, which gives null; having either one is enough to
    // keep an element.
    EXPECT_EQ(db.GetFoot(1, 3), nullptr);
    ASSERT_TRUE(db.GetOpFoot(1, 3));
    EXPECT_FLOAT_EQ(db.GetOpFoot(1, 3)->getFixY(), 2.5f);
    EXPECT_EQ(db.GetText(1, 3), nullptr);
    EXPECT_STREQ(db.GetBuffActivator(1, 3), "glow");
    EXPECT_EQ(db.GetOpBuffActivator(1, 3), nullptr);
    EXPECT_EQ(db.GetBuffActivatorOffset(1, 3), kv::Vec2(3, 4));
    EXPECT_EQ(db.GetOpBuffActivatorOffset(1, 3), kv::Vec2(5, 6));
    EXPECT_FLOAT_EQ(db.GetBuffActivatorDelay(1, 3), 7.5f);
    EXPECT_EQ(db.GetWhiteScreen(1, 3), 1);
    EXPECT_FLOAT_EQ(db.GetWhiteScreenDelay(1, 3), 2.0f);
    EXPECT_EQ(db.GetShakeScreen(1, 3), 1);
    EXPECT_FLOAT_EQ(db.GetShakeScreenDelay(1, 3), 3.5f);

    // A missing row: null and zero everywhere.
    EXPECT_EQ(db.GetHit(2, 4), nullptr);
    EXPECT_EQ(db.GetEffectSelf(2, 4), nullptr);
    EXPECT_EQ(db.GetBuffActivatorOffset(2, 4), kv::Vec2());
    EXPECT_EQ(db.GetShakeScreen(2, 4), 0);
    EXPECT_EQ(db.GetEffectSelfJson(2, 4), nullptr);

    const char* json = db.GetEffectSelfJson(1, 3);
    ASSERT_TRUE(json);
    kv::JsonDocument doc = kv::JsonDocument::parse(json);
    EXPECT_FLOAT_EQ(doc.getFloat("GetSoundDelay"), 5 * 0.04f);
    EXPECT_TRUE(doc.getBool("isSkinStarred"));
    EXPECT_TRUE(doc.getBool("isDescr"));
    EXPECT_EQ(doc.getString("getSkinName"), "boom");
    EXPECT_FALSE(doc.getBool("isActionNA", true));
    EXPECT_EQ(doc.getString("sound"), "self.ogg");
    EXPECT_FLOAT_EQ(doc.getFloat("fix_x"), 10);
    EXPECT_FLOAT_EQ(doc.getFloat("fix_y"), -20);
}

TEST_F(BattleTablesTest, PositionListsWithBadPieces) {
    struct Case {
        const char* name;
        const char* skin;
        std::vector<std::pair<int, int>> pairs;
    };
    // A pair counts only with its closing semicolon, so the second name loses 4:2. A delay too
    // large for an int stops at 2147483647. The skin ends at the first star; in the last name,
    // "b*1:2" is then no readable pair.
    const Case cases[] = {
        {"boom*0:1;4:2;", "boom", {{0, 1}, {4, 2}}},
        {"boom*0:1;4:2", "boom", {{0, 1}}},
        {"boom", "boom", {}},
        {"boom*", "boom", {}},
        {"boom*;0:1;", "boom", {}},         // an empty piece ends the list
        {"boom*x:1;0:1;", "boom", {}},      // so does one that does not read
        {"boom*3;0:1;", "boom", {}},        // a piece without its delay
        {"boom* 7: 8;", "boom", {{7, 8}}},  // blanks before numbers, as scanf reads them
        {"boom*-1:99999999999;", "boom", {{-1, 2147483647}}},
        {"*2:3;", "", {{2, 3}}},
        {"a*b*1:2;", "a", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HitElement h(c.name, 0, "NA", 0, 0, 0);
        EXPECT_EQ(h.getSkinName(), c.skin);
        std::vector<std::pair<int, int>> got;
        int p = 0, d = 0;
        if (h.startPv())
            while (h.nextPv(p, d)) got.push_back({p, d});
        EXPECT_EQ(got, c.pairs);
    }
    // Without startPv there is no cursor.
    HitElement fresh("boom*0:1;", 0, "NA", 0, 0, 0);
    int p = 0, d = 0;
    EXPECT_FALSE(fresh.nextPv(p, d));
    // Long pieces are cut to their bounds.
    HitElement longSkin(std::string(5000, 's') + "*1:2;", 0, "NA", 0, 0, 0);
    EXPECT_EQ(longSkin.getSkinName().size(), HitElement::kMaxSkinLength);
    // The first 63 characters hold "1:" and 61 zeros, so the pair is read as 1 and 0.
    HitElement longPair("b*1:" + std::string(100, '0') + "7;", 0, "NA", 0, 0, 0);
    ASSERT_TRUE(longPair.startPv());
    EXPECT_TRUE(longPair.nextPv(p, d));
    EXPECT_EQ(p, 1);
    EXPECT_EQ(d, 0);  // the 7 lies beyond the pair's 63 characters
}

TEST_F(BattleTablesTest, DebuffRows) {
    DebuffConfig db;
    // Nine fields make a row. The second row for 2 and the line with eight fields are dropped,
    // which leaves 2 rows.
    EXPECT_EQ(db.InitData(std::string(kHeaders) + "2\tstun\tdizzy\t1\t0\t40\ta\tb\tc\r\n"
                                                  "4\tsilence\tmute\t2\t1.5\t-2\ta\tb\tc\n"
                                                  "2\tlater\tx\t1\t0\t0\ta\tb\tc\n"
                                                  "8\tshort\tx\t1\t0\t0\ta\tb\n"),
              2);
    const DebuffElement* stun = db.getDebuff(2);
    ASSERT_TRUE(stun);
    EXPECT_EQ(stun->effect, "dizzy");
    EXPECT_EQ(stun->type, DebuffElement::kEffectAnimation);
    EXPECT_FLOAT_EQ(stun->offsetY, 40);
    EXPECT_EQ(stun->extra[2], "c\r");  // this table keeps the carriage return
    EXPECT_EQ(db.getDebuff(4)->type, DebuffElement::kBuffState);
    EXPECT_EQ(db.getDebuff(8), nullptr);
    EXPECT_EQ(db.getDebuff(3), nullptr);
}

TEST_F(BattleTablesTest, SingletonsReadTheirFilesAndAnUpdateDropsTwo) {
    auto saved = kv::FileSystem::instance().searchPaths();
    kv::FileSystem::instance().setSearchPaths({KV_FIXTURES "/no_such_folder"});
    // The first use loads the table and keeps the result, even an empty one; after the paths
    // change, it takes a reload or a drop to read the file again.
    EXPECT_TRUE(BattleDatabase::sharedDb()->GetItems().empty());
    EXPECT_TRUE(EffectDatabase::sharedDb()->GetItems().empty());
    EXPECT_TRUE(DebuffConfig::sharedDb()->GetItems().empty());
    kv::FileSystem::instance().setSearchPaths({KV_FIXTURES});
    BattleDatabase::sharedDb()->Reload();
    EXPECT_EQ(BattleDatabase::sharedDb()->GetItems().size(), 2u);
    EXPECT_STREQ(BattleDatabase::sharedDb()->GetSkillPathName(0, 0, 1, 1, 5), "skill_5");

    // A resource update drops the action and effect tables; the debuff table stays as loaded.
    installBattleServices();
    TableReload::instance().dropTables();
    EXPECT_EQ(BattleDatabase::sharedDb()->GetItems().size(), 2u);
    EXPECT_EQ(EffectDatabase::sharedDb()->GetItems().size(), 1u);
    // Still the empty table from the start, so the drop did not reach it; the two tables above
    // show fixture rows.
    EXPECT_TRUE(DebuffConfig::sharedDb()->GetItems().empty());
    DebuffConfig::sharedDb()->reload();
    EXPECT_EQ(DebuffConfig::sharedDb()->GetItems().size(), 2u);
    kv::FileSystem::instance().setSearchPaths(saved);
}

}  // namespace
