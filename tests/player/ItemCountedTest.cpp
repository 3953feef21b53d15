// Gems, materials and hero cards: counts, table values, colours and pictures.
#include <gtest/gtest.h>

#include "Classes/player/GemLevelCap.h"
#include "Classes/player/ItemColors.h"
#include "Classes/player/VXGemObject.h"
#include "Classes/player/VXMaterialObject.h"
#include "Classes/player/VXRoleCardObject.h"
#include "tests/player/ItemFixture.h"

namespace {

using Calls = std::vector<std::string>;
using itemcolors::Pack;

// Adds nothing to the item fixture; the name only groups the tests for the three kinds of items
// that are held as a count.
class ItemCountedTest : public itemtest::ItemTest {};

// A count that rises from 0 is announced as create, a change between positive counts as update,
// and a fall to 0 as delete. No change means no call.
TEST_F(ItemCountedTest, GemCountsFollowTheCountedItemRule) {
    auto* gem = create<CVXGemObject>(203, OBJECT_TYPE_GEM);
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->GetID(), 203);  // the registry's gems know their id and row at once
    EXPECT_EQ(gem->GetCount(), 0);
    // The count goes 3, 5, 3, 0 and then stays at 0, which makes one create, two updates and one
    // delete. Adding -4 to 0 neither goes below 0 nor tells the scripts.
    gem->Add(3);
    gem->SetCount(5);
    gem->Dec(2);
    gem->Dec(10);  // clamped at 0
    gem->Dec(1);   // 0 to 0: silent
    gem->Add(-4);
    EXPECT_EQ(gem->GetCount(), 0);
    EXPECT_EQ(takeCalls(),
              (Calls{"load bag_item_pool", "createGemItemAPI 203", "updateGemItemAPI count 203",
                     "updateGemItemAPI count 203", "deleteGemItemAPI 203"}));
    gem->InitWithIdCount(203, 4);  // a positive count with a row announces it
    gem->InitWithIdCount(0, 9);    // ignored
    EXPECT_EQ(gem->GetCount(), 4);
    EXPECT_EQ(takeCalls(), (Calls{"createGemItemAPI 203"}));
    // Lives on the stack outside the registry, so it has no id or row until it is given one.
    CVXGemObject stray;
    stray.InitWithIdCount(999, 4);  // no row: counted, not announced
    EXPECT_EQ(stray.GetCount(), 4);
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(ItemCountedTest, GemTableValues) {
    auto* ruby = create<CVXGemObject>(204, OBJECT_TYPE_GEM);
    EXPECT_EQ(ruby->GetGemName(), "Ruby");
    EXPECT_EQ(ruby->GetAttrName(), "attack");
    EXPECT_EQ(ruby->GetAttrValue(), "+30");
    EXPECT_EQ(ruby->GetAttrValueInt(), 30);
    EXPECT_EQ(ruby->GetQualityLevel(), 2);
    EXPECT_EQ(ruby->GetDesc(), "Adds more attack.");
    EXPECT_EQ(ruby->GetSellPrice(), 300);
    EXPECT_EQ(ruby->GetResource(), "uires/ui_3rd/icon/ruby_4.png");
    EXPECT_EQ(ruby->GetGemType(), 1);
    EXPECT_EQ(ruby->GetGemLevel(), 4);
    // Ids that are no gem still get an answer: level 0 for id 0, and type -1 for a negative id.
    EXPECT_EQ(VX_TOOLS::getGemLevel(0), 0);
    EXPECT_EQ(VX_TOOLS::getGemType(-5), -1);

    struct Colour {
        int id;
        int packed;
    } colours[] = {
        {203, Pack(16, 209, 19)},   {204, Pack(27, 166, 218)},  {205, Pack(227, 25, 221)},
        {301, Pack(225, 165, 0)},   {302, Pack(255, 255, 255)},  // "grey": white
        {999, Pack(255, 255, 255)},                              // no row
    };
    // A count of 0 sets the id and row without announcing the gem, which is enough to read its
    // colour.
    for (const Colour& c : colours) {
        CVXGemObject gem;
        gem.InitWithIdCount(c.id, 0);
        EXPECT_EQ(gem.GetNameColor(), c.packed) << c.id;
    }
    CVXGemObject none;
    none.InitWithIdCount(999, 0);
    EXPECT_EQ(none.GetGemName(), "");
    // The plus sign is put before the number even when there is no row to take a value from.
    EXPECT_EQ(none.GetAttrValue(), "+0");
    EXPECT_EQ(none.GetResource(), "");
}

TEST_F(ItemCountedTest, GemLevelCapGrowsWithTheServersAge) {
    // gemopen: level 3 from day 0, 4 from day 3, 5 from day 7 (the opening day is day 1).
    EXPECT_EQ(gemcap::LevelCapForDay(-1), 0);
    // A cap holds until the next threshold: day 2 still has the 3 of day 0, and day 3 itself
    // already has 4.
    EXPECT_EQ(gemcap::LevelCapForDay(2), 3);
    EXPECT_EQ(gemcap::LevelCapForDay(3), 4);
    // Past the last row the cap stays at its final value.
    EXPECT_EQ(gemcap::LevelCapForDay(100), 5);
    // Calendar days, also across month and year ends; epoch seconds as the UTC+8 date.
    EXPECT_EQ(gemcap::ServerDay(20261201, 20261201), 1);
    // Both ends count: the 1st, 2nd and 3rd make day 3.
    EXPECT_EQ(gemcap::ServerDay(20261203, 20261201), 3);
    // 30 and 31 December, then 1 and 2 January.
    EXPECT_EQ(gemcap::ServerDay(20270102, 20261230), 4);
    // 28 and 29 February, then 1 March; without the leap day it would be 2.
    EXPECT_EQ(gemcap::ServerDay(20240301, 20240228), 3);  // leap year
    // 1764518400 is 2025-12-01 00:00 in UTC+8, 366 days before 2026-12-02.
    EXPECT_EQ(gemcap::ServerDay(20261202, 1764518400), 367);
}

// A gem is at its maximum when its level is at or above the cap for the current day, so the answer
// changes with the date although the gem does not.
TEST_F(ItemCountedTest, GemIsMaxAgainstTodaysCap) {
    auto* low = create<CVXGemObject>(203, OBJECT_TYPE_GEM);   // level 3
    auto* high = create<CVXGemObject>(204, OBJECT_TYPE_GEM);  // level 4
    CUserdata::GetInst()->ParseJsonUserData(
        kv::JsonDocument::parse(R"({"data":{"server_open_time":{"time":"20261201"}}})"));
    // Level 3 equals the cap and level 4 is already above it, so both count as full.
    run("today = '20261202'");  // day 2: cap 3
    EXPECT_TRUE(low->IsMax());
    EXPECT_TRUE(high->IsMax());
    run("today = '20261203'");  // day 3: cap 4
    EXPECT_FALSE(low->IsMax());
    EXPECT_TRUE(high->IsMax());
    // Day 31 is past the last threshold, where the cap is 5, so level 4 has room again.
    run("today = '20261231'");
    EXPECT_FALSE(high->IsMax());
    run("PlayerCoreData_getCurrentDateDigital = nil");  // no date: nothing may grow
    EXPECT_TRUE(low->IsMax());
}

TEST_F(ItemCountedTest, MaterialsCountAndTellOnlyWhenShownInTheBag) {
    auto* pill = create<CVXMaterialObject>(801, OBJECT_TYPE_MATERIAL);
    auto* token = create<CVXMaterialObject>(803, OBJECT_TYPE_MATERIAL);
    // Counts of 2, 3 and 0 give create, update and delete, just as for gems. The token's changes
    // run in between and must leave no trace in the list.
    pill->Add(2);
    pill->Add(1);
    pill->SetCount(0);
    token->Add(5);  // field 10 is 0: counted silently
    token->Dec(2);
    EXPECT_EQ(token->GetCount(), 3);
    // Setting the count directly is just as silent for an item that is kept out of the bag.
    token->InitWithIdCount(803, 4);
    EXPECT_EQ(takeCalls(), (Calls{"load bag_item_pool", "createMaterialItemAPI 801",
                                  "updateMaterialItemAPI count 801", "deleteMaterialItemAPI 801"}));
    pill->InitWithIdCount(801, 2);
    EXPECT_EQ(takeCalls(), (Calls{"createMaterialItemAPI 801"}));

    EXPECT_EQ(pill->GetMaterialName(), "Pill");
    EXPECT_EQ(pill->GetCategory(), "pill");
    EXPECT_EQ(pill->GetDesc(), "Gives experience.");
    EXPECT_EQ(pill->GetResource(), "uires/ui_3rd/icon/pill.png");
    EXPECT_EQ(pill->GetSellPrice(), 50);
    EXPECT_TRUE(pill->showInBag());
    EXPECT_TRUE(pill->showUse());
    EXPECT_TRUE(pill->showSell());
    // The effect is a fraction, unlike the price and the merge number, so it is compared as a
    // float.
    EXPECT_FLOAT_EQ(pill->GetUseEffect(), 500.5f);
    EXPECT_EQ(pill->GetMergeNum(), 5);
    EXPECT_TRUE(pill->IsCombine());

    struct Case {
        int id;
        int colour;
        bool combine, inBag, use, sell;
    } cases[] = {
        {801, Pack(27, 166, 218), true, true, true, true},
        {802, Pack(230, 45, 40), true, true, false, true},  // "merge" combines; red
        {803, Pack(0, 0, 0), false, false, false, false},   // unknown quality: black
        {804, Pack(225, 165, 0), false, true, true, false},
        {999, Pack(255, 255, 255), false, false, false, false},  // no row: white
    };
    // Fresh objects with a count of 0 keep the calls list empty, which the check at the end relies
    // on.
    for (const Case& c : cases) {
        CVXMaterialObject m;
        m.InitWithIdCount(c.id, 0);
        EXPECT_EQ(m.GetMaterialNameColor(), c.colour) << c.id;
        EXPECT_EQ(m.IsCombine(), c.combine) << c.id;
        EXPECT_EQ(m.showInBag(), c.inBag) << c.id;
        EXPECT_EQ(m.showUse(), c.use) << c.id;
        EXPECT_EQ(m.showSell(), c.sell) << c.id;
    }
    CVXMaterialObject missing;
    missing.InitWithIdCount(999, 3);
    // Counting works without a row, 3 + 1 = 4, but with no row to show in the bag nothing is
    // announced.
    missing.Add(1);
    EXPECT_EQ(missing.GetCount(), 4);
    EXPECT_EQ(missing.GetMaterialName(), "");
    EXPECT_EQ(missing.GetUseEffect(), 0.0f);
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(ItemCountedTest, HeroCardsCountAndShowTheirHero) {
    auto* card = create<CVXRoleCardObject>(101, OBJECT_TYPE_ROLE_CARD);  // purple, type 1
    // 0 to 3 creates, 3 to 5 updates, and taking all 5 deletes.
    card->Add(3);
    card->Add(2);
    card->Dec(5);
    EXPECT_EQ(takeCalls(), (Calls{"load bag_item_pool", "createCardItemAPI 101",
                                  "updateCardItemAPI count 101", "deleteCardItemAPI 101"}));
    // Initial sets the id and the count together and announces a positive count like the first
    // Add.
    card->Initial(101, 2);
    EXPECT_EQ(takeCalls(), (Calls{"createCardItemAPI 101"}));
    EXPECT_EQ(card->GetCount(), 2);

    EXPECT_EQ(card->GetRoleName(), "Test Hero");
    EXPECT_EQ(card->GetRoleQuality(), 2);
    EXPECT_EQ(card->getSoldierCfgType(), 1);
    // The hex form reads blue, green, red from left to right, since red sits in the lowest byte.
    EXPECT_EQ(card->GetRoleNameColor(), 0xDD19E3);  // 227, 25, 221
    EXPECT_EQ(card->GetAttack(), 100);
    EXPECT_EQ(card->GetDefence(), 80);
    EXPECT_EQ(card->GetResist(), 60);
    EXPECT_EQ(card->GetHealth(), 0);
    EXPECT_EQ(card->GetGrouth(), -1);
    // The order is fixed: attack, defence, resist, health.
    EXPECT_EQ(card->GetAttrs(), (std::vector<int>{100, 80, 60, 0}));
    EXPECT_EQ(card->GetReceiveMode(), 0);
    EXPECT_EQ(card->GetSoul(), 10);
    EXPECT_EQ(card->GetExchangeSoul(), 60);
    EXPECT_EQ(card->GetSoulXp(), 100);
    // Unlike a hero's, the card's normal picture is the stored one.
    EXPECT_EQ(card->GetRoleIcon(0), "uires/ui_3rd/icon/hero01_big.png");
    EXPECT_EQ(card->GetRoleIcon(1), "uires/ui_3rd/icon/hero01_big.png");
    EXPECT_EQ(card->GetRoleIcon(2), "uires/ui_3rd/icon/hero01_icon.png");
    // Picture kinds outside 0 to 2 give an empty path.
    EXPECT_EQ(card->GetRoleIcon(3), "");
    EXPECT_EQ(card->GetRoleIcon(-1), "");
    EXPECT_EQ(card->GetSoldierWordIcon(), "uires/ui_3rd/common/image/dao.png");
    EXPECT_EQ(card->GetWeaponRes(), "uires/ui_3rd/common/image/icon_attack.png");
    EXPECT_EQ(card->GetWeaponName(), "E_STR_ATTR_ATTACK_NAME");
    EXPECT_EQ(card->GetTavernBGImg(), "");
    // Asks whether the hero itself is owned. Holding two of its cards is not enough; the answer
    // changes once the hero object exists.
    EXPECT_FALSE(card->IsHad());
    addHero(101, R"({"id":101})");
    EXPECT_TRUE(card->IsHad());
    // Drops the calls caused by adding the hero, so the last check sees only what follows.
    takeCalls();

    // Pictures by quality: 105 green, 104 blue, 101 purple, 102 orange, 103 red.
    const std::string bg = "uires/ui_3rd/common/bg/";
    // Frame, icon background and card background each have their own mapping from quality: for
    // orange hero 102 they are orange, purple and orange. One cannot be derived from another.
    // Without a row all three fall back to green.
    struct Case {
        int id;
        const char *frame, *iconBg, *cardBg, *weapon;
    } cases[] = {
        {105, "frame_blue", "frame_green", "card_green", "icon_mattack"},
        {104, "frame_green", "frame_green", "card_blue", "icon_attack"},
        {101, "frame_blue", "frame_blue", "card_purple", "icon_attack"},
        {102, "frame_orange", "frame_purple", "card_orange", "icon_mattack"},
        {103, "frame_red", "frame_red", "card_red", "icon_attack"},
        {999, "frame_green", "frame_green", "card_green", "icon_attack"},
    };
    for (const Case& c : cases) {
        CVXRoleCardObject k;
        k.Initial(c.id, 0);
        EXPECT_EQ(k.GetRoleFrameImg(), bg + c.frame + ".png") << c.id;
        EXPECT_EQ(k.GetRoleIcoBgImg(), bg + c.iconBg + ".png") << c.id;
        // The icon frame is the same picture as the icon background in every case of the table.
        EXPECT_EQ(k.GetIconFrame(), bg + c.iconBg + ".png") << c.id;
        EXPECT_EQ(k.GetRoleCardBgImg(), bg + c.cardBg + ".png") << c.id;
        EXPECT_EQ(k.GetWeaponRes(), std::string("uires/ui_3rd/common/image/") + c.weapon + ".png")
            << c.id;
    }
    CVXRoleCardObject unknown;
    unknown.Initial(999, 4);  // no row: counted, never announced
    EXPECT_EQ(unknown.GetCount(), 4);
    EXPECT_EQ(unknown.GetRoleName(), "");
    EXPECT_EQ(unknown.GetRoleIcon(1), "");
    EXPECT_TRUE(takeCalls().empty());
}

}  // namespace
