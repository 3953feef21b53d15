// Heroes: the server record, the attribute formulas, experience and presentation.
#include <gtest/gtest.h>

#include "Classes/data/CfgTools.h"
#include "tests/player/PlayerFixture.h"

namespace {

using playertest::PlayerTest;
using playertest::TestEquip;
using Calls = std::vector<std::string>;

// Hero 101 of the fixture: attack 100 +10/level, defence 80 +8, magic defence 60 +6, health
// 1000 +50; block 11, fortitude 12, hit 13, unblock 14, crit damage 15, miss 16; growth
// factors attack 4, defence 3, health 7; soldier grade 2 gives attack 5, defence 3,
// magic defence 2, health 40; strengthening level 1 gives attack 2, health 20.
TEST_F(PlayerTest, AttributesOfABareLevelOneHeroAreItsBaseValues) {
    // Each bonus is zero here: the per-level term multiplies by level - 1, soldier grades give
    // bonuses from 2 up, and growth, strengthening and equipment are absent.
    CVXRoleObject* hero = addHero(101, R"({"id": 101, "level": 1, "soldier_level": 1})");
    EXPECT_EQ(hero->calcAttack(), 100);
    EXPECT_EQ(hero->calcDefence(), 80);
    EXPECT_EQ(hero->calcMDefence(), 60);
    EXPECT_EQ(hero->calcHealth(), 1000);
    EXPECT_EQ(hero->calcCritDamage(), 15);
    EXPECT_EQ(hero->calcPower(), 200);
    // The plain getter returns what the last calcAttack stored; it does not compute by itself.
    EXPECT_EQ(hero->GetAttack(), 100);
}

TEST_F(PlayerTest, AttributeFormulasWithEquipmentBonusesAndGrowth) {
    // Level 10 gives nine level steps. The growth term uses at least level 20, so its factor is
    // 20/20 = 1. Armor 9999 names no piece and adds nothing.
    CVXRoleObject* hero = addHero(101, R"({"id": 101, "level": 10, "grouth": 5,
        "soldier_level": 2, "strong": 1,
        "equip": {"weapon": 9001, "hat": 9002, "armor": 9999}})");
    TestEquip* weapon = addEquip(9001, 5001, 101);
    // The fractions are quarters and halves, which floats hold exactly, so the expected sums carry
    // no rounding error.
    weapon->attack = 12.5f, weapon->defence = 3.25f, weapon->health = 100;
    weapon->critDamage = 1.5f, weapon->fortitude = 2, weapon->block = 3, weapon->miss = 4;
    weapon->unblock = 5, weapon->hit = 6, weapon->power = 7.75f;
    TestEquip* hatPiece = addEquip(9002, 5005, 101);
    hatPiece->attack = 7.25f, hatPiece->defence = 1.5f, hatPiece->health = 50.5f;
    hatPiece->critDamage = 2.25f, hatPiece->fortitude = 0.5f, hatPiece->miss = 0.25f;
    hatPiece->unblock = 1, hatPiece->power = 2.5f;
    // This piece shares the weapon's table row but sits in no slot of the hero. Its 1000 would
    // stand out in the attack if it were counted.
    addEquip(9003, 5001, 0)->attack = 1000;  // in the bag: not counted

    // (base + per level x 9) + equipment + grade 2 + strengthening 1 + growth x factor x 20/20
    EXPECT_EQ(hero->calcAttack(), 236);     // 190 + 19.75 + 5 + 2 + 20 = 236.75
    // The fraction is cut off, not rounded: 174.75 becomes 174. The 0 is the strengthening term,
    // which has no defence value at level 1.
    EXPECT_EQ(hero->calcDefence(), 174);    // 152 + 4.75 + 3 + 0 + 15 = 174.75
    // Magic defence uses the defence growth factor, 5 x 3 = 15, and each test piece reports its
    // defence for it, 3.25 + 1.5 = 4.75.
    EXPECT_EQ(hero->calcMDefence(), 135);   // 114 + 4.75 + 2 + 0 + 15 = 135.75
    EXPECT_EQ(hero->calcHealth(), 1695);    // 1450 + 150.5 + 40 + 20 + 35 = 1695.5
    // From here on the attributes are base plus equipment, with no level, grade, strengthening or
    // growth term: 15 + 1.5 + 2.25 = 18.75, cut to 18.
    EXPECT_EQ(hero->calcCritDamage(), 18);  // 15 + 3.75
    EXPECT_EQ(hero->calcFortitude(), 14);   // 12 + 2.5
    EXPECT_EQ(hero->calcBlock(), 14);
    EXPECT_EQ(hero->calcMiss(), 20);  // 16 + 4.25
    EXPECT_EQ(hero->calcUnblock(), 20);
    EXPECT_EQ(hero->calcHit(), 19);
    EXPECT_EQ(hero->calcPower(), 210);  // 200 + 10.25
    EXPECT_EQ(hero->GetHealth(), 1695);
    EXPECT_EQ(hero->GetUnBlock(), 20);
}

TEST_F(PlayerTest, GrowthTermScalesWithLevelsAboveTwenty) {
    CVXRoleObject* hero = addHero(101, R"({"id": 101, "grouth": 5})");
    // growth 5 x factor 4 x max(level, 20) / 20: 20, 20, 30 on top of 100 + 10 x (level - 1)
    const int levels[] = {10, 20, 30};
    // At level 30 the factor is 1.5, so attack is 100 + 290 + 30 = 420. Cutting 30/20 to a whole
    // number would give 410. Levels 10 and 20 both get a flat 20.
    const int attacks[] = {210, 310, 420};
    for (int i = 0; i < 3; ++i) {
        hero->SetLevel(levels[i]);
        EXPECT_EQ(hero->calcAttack(), attacks[i]) << levels[i];
    }
}

// 16777217 has no float: the sum is kept in floats, so it reads back as 16777216, and 0.75 of
// equipment cannot move it either. Double arithmetic would give 16777217.
TEST_F(PlayerTest, MainAttributesAreSummedInFloats) {
    CVXRoleObject* hero = addHero(106, R"({"id": 106, "level": 1, "equip": {"weapon": 9001}})");
    // From 16777216 upwards neighbouring floats are 2 apart, so 16777216.75 rounds back down to
    // 16777216.
    addEquip(9001, 5001, 106)->attack = 0.75f;
    EXPECT_EQ(hero->calcAttack(), 16777216);
}

TEST_F(PlayerTest, BonusLookupsOutsideTheirGrades) {
    CVXRoleObject* hero = addHero(101, R"({"id": 101})");
    EXPECT_EQ(hero->GetAdvanceStat(1, "attack"), 0);  // grades start at 2
    EXPECT_EQ(hero->GetAdvanceStat(2, "attack"), 5);
    EXPECT_EQ(hero->GetAdvanceStat(3, "attack"), 9);
    // An attribute that a grade gives no bonus for reads as 0, just like a grade outside the
    // table.
    EXPECT_EQ(hero->GetAdvanceStat(2, "hit"), 0);
    EXPECT_EQ(hero->GetAdvanceStat(16, "attack"), 0);
    EXPECT_EQ(hero->GetStrengthStat(0, "attack"), 0);
    EXPECT_EQ(hero->GetStrengthStat(1, "attack"), 2);
    EXPECT_EQ(hero->GetStrengthStat(10, "attack"), 30);
    // Past the last strengthening level the bonus falls to 0; it does not stay at the 30 of level
    // 10.
    EXPECT_EQ(hero->GetStrengthStat(11, "attack"), 0);
}

TEST_F(PlayerTest, HeroWithoutATableRowComputesZeroAndLogsOnce) {
    // The registry creates a hero for an id without a table row, so every method that reads the
    // row has to cope with its absence.
    auto* hero = static_cast<CVXRoleObject*>(registry()->CreateVXObject(999, OBJECT_TYPE_ROLE));
    hero->InitialEx(json(R"({"id": 999, "level": 30, "grouth": 9})"), 999);
    EXPECT_EQ(takeCalls(), Calls{});  // not announced without a row
    // Level 30 and growth 9 are in the record, yet the result is 0: without a row the formula is
    // not applied at all.
    EXPECT_EQ(hero->calcAttack(), 0);
    EXPECT_EQ(hero->calcHealth(), 0);
    EXPECT_EQ(hero->calcHit(), 0);
    EXPECT_EQ(hero->calcPower(), 0);
    EXPECT_EQ(hero->GetAdvanceStat(2, "attack"), 0);
    EXPECT_EQ(hero->GetStrengthStat(1, "attack"), 0);
    // The calculations and bonus lookups above each need the row, but the message appears once for
    // the hero, not once per call.
    EXPECT_EQ(log_.count("hero 999 has no role.dat row"), 1u);
    EXPECT_EQ(hero->GetRoleName(), "");
    EXPECT_EQ(hero->GetRoleIcon(E_RESOURCE_TYPE_BIG), "");
    EXPECT_EQ(hero->GetSoldierType(), 0);
    EXPECT_EQ(hero->GetRoleSoldierIco(), "");
    EXPECT_EQ(hero->GetSkillOpenLevel(1), 0);
}

TEST_F(PlayerTest, ServerRecordFromTheRoleSection) {
    // The member name selects the record and is compared as a number, so "0101" matches 101. The
    // member "101" is passed over because it is no object, and the id inside "77" plays no part in
    // the search.
    kv::JsonDocument section = json(R"({
        "77": {"id": 102},
        "101": "not an object",
        "0101": {"id": 101, "xp": 250, "level": 3, "soldier_level": 2, "grouth": 4, "skill": 2,
                 "awake": 1, "skill_levels": {"1": 3, "2": 7}, "fight_force": 880, "soul": 2,
                 "soul_xp": 15, "strong": 4, "_attr": {"attack": 999, "critdamage": 5},
                 "equip": {"weapon": 1, "shoes": 2, "hat": 3, "belt": 4, "armor": 5,
                           "hufu": 6, "cape": 7}}})");
    auto* hero = static_cast<CVXRoleObject*>(registry()->CreateVXObject(101, OBJECT_TYPE_ROLE));
    // Initial searches the whole section for the hero's member, while InitialEx is given the
    // hero's own object.
    hero->Initial(section, 101);
    EXPECT_EQ(takeCalls(), (Calls{"load role_list_item_pool", "createRoleItemAPI 101"}));
    EXPECT_EQ(hero->GetID(), 101);
    EXPECT_EQ(hero->GetCurrExp(), 250);
    EXPECT_EQ(hero->GetRoleLevel(), 3);
    EXPECT_EQ(hero->GetRoleSoldierLevel(), 2);
    EXPECT_EQ(hero->GetGrowth(), 4);
    EXPECT_EQ(hero->GetCurrActiveSkill(), 2);
    EXPECT_EQ(hero->GetGodLevel(), 1);
    EXPECT_EQ(hero->GetCurrSkillLevel(2), 7);
    // Skill 3 is missing from skill_levels, and a missing skill reads as level 0.
    EXPECT_EQ(hero->GetCurrSkillLevel(3), 0);
    EXPECT_EQ(hero->GetSkillOpenLevel(2), 10);  // skill.dat, soldier type 1
    EXPECT_EQ(hero->GetSkillOpenLevel(3), 0);
    EXPECT_EQ(hero->GetCurFightForce(), 880);
    EXPECT_EQ(hero->GetSoulLevel(), 2);
    EXPECT_EQ(hero->GetSoulXp(), 15);
    EXPECT_EQ(hero->GetStrengthLv(), 4);
    EXPECT_EQ(hero->GetRoleData().attack, 999);  // kept as received
    // The attack of 999 sent by the server stays in the record and does not reach the computed
    // attribute, which is 0 until calcAttack runs.
    EXPECT_EQ(hero->GetAttack(), 0);             // computed only when asked
    // The order matches the ids 1 to 6 in the record, so a mix-up between two slots would show as
    // a wrong number.
    const char* slots[] = {"weapon", "shoes", "hat", "belt", "armor", "hufu"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(hero->getEquipIdByType(slots[i]), i + 1) << slots[i];
    EXPECT_EQ(hero->getEquipIdByType("cape"), 0);
    // Setting an unknown slot must not fail or disturb the known ones; the belt is set and read
    // back right after it.
    hero->setEquipIdByType("cape", 9);
    hero->setEquipIdByType("belt", 40);
    EXPECT_EQ(hero->getEquipIdByType("belt"), 40);

    // No member for the id: the hero is announced all the same, with an empty record.
    auto* lonely = static_cast<CVXRoleObject*>(registry()->CreateVXObject(55, OBJECT_TYPE_ROLE));
    lonely->Initial(section, 55);
    EXPECT_EQ(takeCalls(), Calls{"createRoleItemAPI 55"});
    // The registry key is 55, but the id comes from the record, which was never filled.
    EXPECT_EQ(lonely->GetID(), 0);
}

TEST_F(PlayerTest, StrengtheningTellsTheBag) {
    CVXRoleObject* hero = addHero(101, R"({"id": 101})");
    takeCalls();
    hero->SetStrengthLv(3);
    EXPECT_EQ(hero->GetStrengthLv(), 3);
    // The change is a hero's, but it goes through the bag's pool module, with the name of the
    // changed value first and the hero id second.
    EXPECT_EQ(takeCalls(), (Calls{"load bag_item_pool", "updateRoleItemAPI strength 101"}));
}

// rolelevel.dat: 1 -> 40, 2 -> 200, 3 -> 560, 4 -> 1000, 5 -> 1000.
TEST_F(PlayerTest, ExperienceRaisesTheLevelAtEachThreshold) {
    // Each row holds the total experience at which its level ends, not the amount needed within
    // the level.
    CVXRoleObject* hero = addHero(101, R"({"id": 101, "level": 1})");
    hero->AddExp(39);
    EXPECT_EQ(hero->GetRoleLevel(), 1);
    hero->AddExp(1);  // exactly 40
    EXPECT_EQ(hero->GetRoleLevel(), 2);
    // The total is now 40 + 520 = 560. It passes 200 for level 3 and meets 560 for level 4, so one
    // call has to check row after row.
    hero->AddExp(520);  // 560: past 200 and exactly 560 in one call
    EXPECT_EQ(hero->GetRoleLevel(), 4);
    // Experience is a running total and is not reduced when the level rises.
    EXPECT_EQ(hero->GetCurrExp(), 560);
    hero->AddExp(440);  // 1000 completes levels 4 and 5; the table ends there
    EXPECT_EQ(hero->GetRoleLevel(), 6);
    hero->AddExp(5000);  // level 6 has no row: nothing more
    EXPECT_EQ(hero->GetRoleLevel(), 6);

    CVXRoleObject* fresh = addHero(102, R"({"id": 102, "level": 0})");
    fresh->AddExp(5000);  // the first row at or above level 0 is level 1, not level 0
    // The row found has to be the hero's own level. Row 1 does not match level 0, so even 5000
    // points leave the level as it is.
    EXPECT_EQ(fresh->GetRoleLevel(), 0);
}

TEST_F(PlayerTest, ExperienceInsideTheLevel) {
    CVXRoleObject* hero = addHero(101, R"({"id": 101, "level": 3, "xp": 380})");
    // The start of level 3 is the end of level 2, which is 200.
    EXPECT_EQ(hero->GetCurLvExp(), 180);           // 380 - 200
    EXPECT_FLOAT_EQ(hero->GetExpPercent(), 0.5f);  // (380 - 200) / (560 - 200)
    hero->SetLevel(1);
    hero->SetExp(10);
    // Level 1 has no row before it, so its start counts as 0 and all 10 points lie inside the
    // level.
    EXPECT_EQ(hero->GetCurLvExp(), 10);             // no row for level 0
    EXPECT_FLOAT_EQ(hero->GetExpPercent(), 0.25f);  // 10 / 40
    hero->SetExp(0);
    EXPECT_EQ(hero->GetCurLvExp(), 0);
    hero->SetLevel(5);  // levels 4 and 5 both end at 1000: no span to divide by
    hero->SetExp(1000);
    // The span is 1000 - 1000 = 0, and the method answers 0 before it would divide by it.
    EXPECT_EQ(hero->GetExpPercent(), 0.0f);
    hero->SetLevel(9);  // no row
    EXPECT_EQ(hero->GetExpPercent(), 0.0f);
}

TEST_F(PlayerTest, IconsFramesAndNameColours) {
    CVXRoleObject* hero = addHero(101, R"({"id": 101})");
    EXPECT_EQ(hero->GetRoleName(), "Test Hero");
    EXPECT_EQ(hero->GetRoleIcon(E_RESOURCE_TYPE_BIG), "uires/ui_3rd/icon/hero01_big.png");
    EXPECT_EQ(hero->GetRoleIcon(E_RESOURCE_TYPE_ICON), "uires/ui_3rd/icon/hero01_icon.png");
    // Only the big and the small icon have a path; other resource types give an empty string.
    EXPECT_EQ(hero->GetRoleIcon(E_RESOURCE_TYPE_NORMAL), "");
    EXPECT_EQ(hero->GetRoleIcon(7), "");

    struct Case {
        int id;
        int quality;
        const char* frame;
        int color;
        const char* soldier;
    };
    // The colours hold blue in the high byte, green in the middle and red in the low one: quality
    // 4 has 230 in the low byte, quality 1 has 218 in the high byte. Qualities 2 and 3 share a
    // frame and differ only in name colour.
    const Case cases[] = {
        {105, 0, "frame_green.png", 0x13D110, "hong.png"},
        {104, 1, "frame_blue.png", (218 << 16) | (166 << 8) | 27, "qibing.png"},
        {101, 2, "frame_purple.png", (221 << 16) | (25 << 8) | 227, "dao.png"},
        {102, 3, "frame_purple.png", (0 << 16) | (165 << 8) | 225, "mou.png"},  // orange name
        {103, 4, "frame_red.png", (40 << 16) | (45 << 8) | 230, "qiang.png"},
    };
    for (const Case& c : cases) {
        // Hero 101 already exists, and creating it again would return null, so the first object is
        // reused.
        CVXRoleObject* h =
            c.id == 101 ? hero : addHero(c.id, "{\"id\": " + std::to_string(c.id) + "}");
        EXPECT_EQ(h->GetRoleQuality(), c.quality) << c.id;
        EXPECT_EQ(h->GetRoleIcoBgImg(), std::string("uires/ui_3rd/common/bg/") + c.frame) << c.id;
        EXPECT_EQ(h->GetRoleNameColor(), c.color) << c.id;
        EXPECT_EQ(VX_TOOLS::GetColorRGB(c.quality), c.color) << c.id;
        EXPECT_EQ(h->GetRoleSoldierIco(), std::string("uires/ui_3rd/common/image/") + c.soldier);
        EXPECT_EQ(h->GetRoleSoldierTypeIcon(), h->GetRoleSoldierIco());
    }
    EXPECT_EQ(VX_TOOLS::GetColorRGB(E_ROLE_QUALITY_ERROR), 0);
    // Qualities run from 0 to 4; a value outside that range gives colour 0.
    EXPECT_EQ(VX_TOOLS::GetColorRGB(5), 0);
}

TEST_F(PlayerTest, LineUpAndFightForceFromTheScripts) {
    CVXRoleObject* hero = addHero(101, R"({"id": 101})");
    EXPECT_FALSE(hero->IsAssigned());
    CUserdata::GetInst()->SetTeam({101});
    EXPECT_TRUE(hero->IsAssigned());
    run("fightForce[101] = 1234.9");
    // The value is asked from the script on each call and cut to a whole number, 1234.9 to 1234.
    // GetCurFightForce, in contrast, returns the number from the server record.
    EXPECT_EQ(hero->GetFightForce(), 1234);
    run("getRoleFightForceById = nil");
    // A missing script function counts as a fight force of 0; the earlier 1234 is not kept.
    EXPECT_EQ(hero->GetFightForce(), 0);
}

}  // namespace
