// The player facade and the awards: what scripts read and change without object pointers,
// award texts, granting with the model's notifications, and the equipment refill.
#include <gtest/gtest.h>

#include "Classes/player/Awards.h"
#include "Classes/player/PlayerCore.h"
#include "Classes/player/VXEquipObject.h"
#include "Classes/player/VXGemObject.h"
#include "Classes/player/VXMaterialObject.h"
#include "Classes/player/VXRoleCardObject.h"
#include "tests/player/ItemFixture.h"

namespace {

using Calls = std::vector<std::string>;

// The item fixture tables in front of the sample pack's (local texts, resources, levels).
class PlayerCoreTest : public itemtest::ItemTest {
protected:
    // The base class has already pointed the file system at the item fixtures alone. Both caches
    // are emptied after the change of paths, because files and parsed tables read before it would
    // hide the added content.
    void SetUp() override {
        ItemTest::SetUp();
        auto& fs = kv::FileSystem::instance();
        fs.setSearchPaths({KV_FIXTURES "/items", KV_SOURCE_DIR "/content"});
        fs.purgeCache();
        CGameDataMgr::purge();
    }

    // Gives the tests a player with known values, and drops the calls made on the way so that each
    // test starts with an empty list. Food, honor and soul differ (7, 8, 9), so a getter reading
    // the wrong field is noticed.
    CVXSelfObject* makeSelf() {
        auto* self = static_cast<CVXSelfObject*>(registry()->CreateVXObject(0, OBJECT_TYPE_SELF));
        self->InitStatus(json(R"({"xp": 500, "gold": 100, "cash": 20, "level": 2, "vip": 3,
            "food": 7, "honor": 8, "soul": 9, "star": 1, "coin": 0, "card_score": 0,
            "smelt_value": 0})"));
        // The month card's got_day equals the fixture's `today`, so today's award counts as
        // claimed until a test changes one of the two.
        self->InitActivity(json(R"({"paid": 60, "first_pay": 1,
            "pay_list": {"1": 2, "9": 5}, "vip_buy": {"30": 1},
            "month_card": {"got_day": 20261201, "left_days": 12}})"));
        takeCalls();
        return self;
    }
};

TEST_F(PlayerCoreTest, WithoutASelfObjectTheModelSideIsNeutral) {
    EXPECT_EQ(PlayerCore::getSelfObject(), nullptr);
    EXPECT_EQ(PlayerCore::getGoldValue(), 0);
    EXPECT_EQ(PlayerCore::getPlayerName(), "");
    EXPECT_EQ(PlayerCore::getCashAccumulated(), 0);
    EXPECT_EQ(PlayerCore::getPlayerExpPercent(), 0.0f);
    EXPECT_FALSE(PlayerCore::IsSignInOKToday());
    EXPECT_EQ(PlayerCore::getAllCanHelpRolesId(), "");
    EXPECT_EQ(PlayerCore::getMaxFightersCount(), 0);
    EXPECT_EQ(PlayerCore::getActivityData().paid, 0);
    EXPECT_EQ(PlayerCore::getGoldMineInfo().occupied, -1);  // the block's own defaults
    // Without a player the change is dropped, and the material delta does not even create the
    // material's object, as checked below.
    PlayerCore::addGoldDelta(5);
    PlayerCore::addMaterialDelta(801, 3);
    PlayerCore::markVipBoughtForLevel(1);
    EXPECT_EQ(registry()->GetVXObject(801, OBJECT_TYPE_MATERIAL), nullptr);
    // Tables answer without a player.
    EXPECT_EQ(PlayerCore::getMaterialNameColor(999), 0xFFFFFF);
    EXPECT_EQ(PlayerCore::getSoldierTypeIcon(3), "uires/ui_3rd/common/image/qibing.png");
    // A soldier type outside the known ones gives empty text instead of a path.
    EXPECT_EQ(PlayerCore::getSoldierTypeIcon(6), "");
}

TEST_F(PlayerCoreTest, CurrenciesLevelAndActivitySlots) {
    makeSelf();
    PlayerCore::addGoldDelta(50);
    PlayerCore::addCashDelta(-5);
    // setCash replaces the value and does not add: 20 - 5 = 15 becomes 99.
    PlayerCore::setCash(99);
    EXPECT_EQ(PlayerCore::getGoldValue(), 150);
    EXPECT_EQ(PlayerCore::getCashValue(), 99);
    EXPECT_EQ(PlayerCore::getHonorValue(), 8);
    EXPECT_EQ(PlayerCore::getFoodValue(), 7);
    EXPECT_EQ(PlayerCore::getSoulValue(), 9);
    // level.dat: level 1 completes at 200, level 2 at 800: 300 of 600 inside level 2.
    EXPECT_EQ(PlayerCore::getPlayerSumExp(), 500);
    // The total of 500 minus the 200 that completed level 1 leaves 300. The percentage runs from 0
    // to 100, unlike the hero's GetExpPercent, which gives 0.5 for one half.
    EXPECT_EQ(PlayerCore::getPlayerExp(), 300);
    EXPECT_FLOAT_EQ(PlayerCore::getPlayerExpPercent(), 50.0f);
    EXPECT_EQ(PlayerCore::getMaxFightersCount(), 2);
    EXPECT_EQ(getMaxRoleSeatCount(), 6);

    EXPECT_EQ(PlayerCore::getCashAccumulated(), 60);
    EXPECT_EQ(PlayerCore::getPayTimesForID(1), 2);
    EXPECT_EQ(PlayerCore::getPayTimesForID(9), 5);
    // Payment slots run from 1 to 9; the ids just outside, 0 and 10, read as 0.
    EXPECT_EQ(PlayerCore::getPayTimesForID(0), 0);
    EXPECT_EQ(PlayerCore::getPayTimesForID(10), 0);
    EXPECT_EQ(PlayerCore::getVipBoughtForLevel(30), 1);
    PlayerCore::markVipBoughtForLevel(4);
    PlayerCore::markVipBoughtForLevel(31);  // outside the slots: no change, no overrun
    EXPECT_EQ(PlayerCore::getVipBoughtForLevel(4), 1);
    EXPECT_EQ(PlayerCore::getVipBoughtForLevel(31), 0);
    EXPECT_EQ(PlayerCore::getActiveMonthPlayerLeftDays(), 12);
    // Today comes from the scripts ("PlayerCoreData_getCurrentDateDigital").
    EXPECT_TRUE(PlayerCore::isActiveMonthPlayerDayAwardClaimed());
    run("today = '20261202'");
    // Claimed means that got_day equals today's date, so the change of day alone reopens the
    // award.
    EXPECT_FALSE(PlayerCore::isActiveMonthPlayerDayAwardClaimed());
    // The new text replaces the whole month card block and is not merged into it, which is why the
    // 12 days left are gone below.
    VX_TOOLS::ParseMonthCard(R"({"got_day": 20261202})");
    EXPECT_TRUE(PlayerCore::isActiveMonthPlayerDayAwardClaimed());
    EXPECT_EQ(PlayerCore::getActiveMonthPlayerLeftDays(), 0);  // missing: 0
}

TEST_F(PlayerCoreTest, SignInTodayByCountAndTheDaysBit) {
    CVXSelfObject* self = makeSelf();
    // `current` names the day's bit in `records`: 8 is 1 << 3, so day 3 is taken, while 4 sets
    // only bit 2. With records at -1 all 32 bits are set. Days 32 and -1 have no bit and count as
    // clear; C++ leaves a shift by such an amount undefined, so the range must be checked first.
    struct Case {
        const char* sign;
        bool ok;
    } cases[] = {
        {R"({"count": 0, "records": -1, "current": 3})", true},     // nothing signed yet
        {R"({"count": 2, "records": 8, "current": 3})", false},     // bit 3 set: signed
        {R"({"count": 2, "records": 4, "current": 3})", true},      // bit 3 clear
        {R"({"count": 5, "records": -1, "current": 31})", false},   // the highest bit
        {R"({"count": 5, "records": -1, "current": "32"})", true},  // day 32 on: clear
        {R"({"count": 5, "records": -1, "current": -1})", true},
    };
    EXPECT_TRUE(PlayerCore::IsSignInOKToday());  // no sign block: count 0
    for (const Case& c : cases) {
        // Each sign block replaces the one before, so the cases do not affect each other.
        self->InitSign(json(c.sign));
        EXPECT_EQ(PlayerCore::IsSignInOKToday(), c.ok) << c.sign;
    }
}

TEST_F(PlayerCoreTest, HeroCardListsLeaveOutTheLineUpAndTheHelpers) {
    makeSelf();
    for (int id : {101, 102, 103}) create<CVXRoleCardObject>(id, OBJECT_TYPE_ROLE_CARD);
    // The three card objects exist but hold no cards yet, and only a count above 0 makes a card
    // part of the lists.
    EXPECT_EQ(PlayerCore::getRoleCardCount(), 0);
    EXPECT_EQ(PlayerCore::getAllCanHelpRolesId(), "");
    for (int id : {101, 102, 103}) object<CVXRoleCardObject>(id, OBJECT_TYPE_ROLE_CARD)->Add(1);
    // The keys are seats and the values hero ids: hero 101 takes seat 0.
    PlayerCore::setPlayerTeamByJsonStr(R"({"0": 101})");
    PlayerCore::setHelperTeamByJsonStr(R"({"1": 102})");
    EXPECT_TRUE(PlayerCore::isAssignRole(101));
    EXPECT_TRUE(PlayerCore::isRoleHelper(102));
    EXPECT_EQ(PlayerCore::getFightersCount(), 1);
    EXPECT_EQ(PlayerCore::getPlayerTeamJson(), R"({"0":101})");
    // Being in the line-up or a helper does not use up a card, so all three still count.
    EXPECT_EQ(PlayerCore::getRoleCardCount(), 3);
    EXPECT_EQ(PlayerCore::getRoleCardCountById(103), 1);
    // No card object exists for 104, and the answer is 0.
    EXPECT_EQ(PlayerCore::getRoleCardCountById(104), 0);
    // The keys are a running number from 1 and not seats or ids. Hero 101 is in the line-up and
    // 102 is a helper, which leaves 103.
    EXPECT_EQ(PlayerCore::getAllCanHelpRolesId(), R"({"1":103})");
    // Hero 101 sits on seat 0 but is listed under "1", so these keys cannot be used as seats.
    EXPECT_EQ(PlayerCore::getAllAssignedRolesId(), R"({"1":101})");
    // Text that is no object leaves the line-up as it was.
    PlayerCore::setPlayerTeamByJsonStr("[1, 2]");
    EXPECT_EQ(PlayerCore::getPlayerTeamJson(), R"({"0":101})");
}

TEST_F(PlayerCoreTest, AwardTextsOfEachKind) {
    // An award element is [kind, id, amount] and becomes "kind.id:amount". For equipment the third
    // entry is an object instead, so type and level form the id and the amount is 1. Ids and
    // levels may come as numbers or as text.
    struct Case {
        const char* element;
        int result;
        const char* text;
    } cases[] = {
        {R"(["gem", 203, 2])", 1, "gem.203:2"},
        {R"(["card", "101", 1])", 1, "card.101:1"},
        {R"(["user", "gold", 100])", 1, "user.gold:100"},
        {R"(["business", 0, 3000])", 1, "business.0:3000"},
        {R"(["equip", 0, {"type": "weapon", "level": 30}])", 1, "equip.weapon.30:1"},
        {R"(["equip", 0, {"type": "armor", "level": "40"}])", 1, "equip.armor.40:1"},
        {"null", 0, ""},
        {R"({"gem": 203})", 0, ""},
    };
    // Filled beforehand to show that a refused element also empties the output.
    std::string out = "stale";
    EXPECT_EQ(VX_TOOLS::makeAwardString(kv::JsonValue(), out), 0);
    EXPECT_EQ(out, "");
    for (const Case& c : cases) {
        out = "stale";
        kv::JsonDocument element = json(c.element);
        EXPECT_EQ(VX_TOOLS::makeAwardString(element, out), c.result) << c.element;
        EXPECT_EQ(out, c.text) << c.element;
    }
}

TEST_F(PlayerCoreTest, GetAwardFillsTheDisplayRecord) {
    makeSelf();
    // Names, pictures and colours are read from the gem and card objects in the registry, so these
    // have to exist even with a count of 0.
    create<CVXGemObject>(203, OBJECT_TYPE_GEM);
    create<CVXRoleCardObject>(101, OBJECT_TYPE_ROLE_CARD);

    ST_Award award;
    getAward("user.cash:50", award);
    EXPECT_EQ(award.amount, 50);
    EXPECT_EQ(award.name, "Ingots");
    EXPECT_EQ(award.picture, "uires/ui_3rd/common/icon/cash.png");
    EXPECT_EQ(award.kind, "user");
    EXPECT_EQ(award.id, "cash");
    // White, three times 255, is the colour when the kind brings none of its own.
    EXPECT_EQ(award.red + award.green + award.blue, 3 * 255);

    getAward("gem.203:2", award);
    EXPECT_EQ(award.amount, 2);
    EXPECT_EQ(award.name, "Ruby");
    EXPECT_EQ(award.picture, object<CVXGemObject>(203, OBJECT_TYPE_GEM)->GetResource());
    const int gemColour = object<CVXGemObject>(203, OBJECT_TYPE_GEM)->GetNameColor();
    // The colour is packed with red in the lowest byte, then green, then blue; 0x0000FF would be
    // pure red.
    EXPECT_EQ(award.red, gemColour & 0xFF);
    EXPECT_EQ(award.green, (gemColour >> 8) & 0xFF);
    EXPECT_EQ(award.blue, (gemColour >> 16) & 0xFF);

    getAward("card.101:1", award);
    EXPECT_EQ(award.name, "Test Hero");
    // Resource type 2 is the icon.
    EXPECT_EQ(award.picture, object<CVXRoleCardObject>(101, OBJECT_TYPE_ROLE_CARD)->GetRoleIcon(2));

    getAward("business.0:3000", award);
    // A business award keeps its amount although there is no name to show for it.
    EXPECT_EQ(award.amount, 3000);
    EXPECT_EQ(award.name, "");

    // No gem object of that id, an unknown user id, equipment and a bad kind: reset record
    // apart from kind and id.
    for (const char* text : {"gem.299:2", "user.rep2:5", "equip.weapon.30:1", "horse.7:1"}) {
        // Spoils the record, which is reused for each text, so that values left over from the last
        // call would be noticed.
        award.amount = 9;
        award.red = 1;
        getAward(text, award);
        EXPECT_EQ(award.amount, 0) << text;
        EXPECT_EQ(award.name, "") << text;
        EXPECT_EQ(award.picture, "") << text;
        EXPECT_EQ(award.red, 255) << text;
    }
    getAward("equip.weapon.30:1", award);
    EXPECT_EQ(award.kind, "equip");
    // Only the first dot separates kind and id, so the id keeps its own dot; the colon ends it.
    EXPECT_EQ(award.id, "weapon.30");
    getAward("horse", award);
    // Without a dot the whole text is the kind, and the id of the previous call is cleared.
    EXPECT_EQ(award.kind, "horse");
    EXPECT_EQ(award.id, "");
}

TEST_F(PlayerCoreTest, GrantingAwardsChangesTheModelAndTellsTheScripts) {
    CVXSelfObject* self = makeSelf();
    // The list mixes valid awards with entries to be skipped: an unknown material, a number as
    // kind and a bare string. One bad entry does not stop the ones after it.
    VX_TOOLS::ParseAwardJson(R"([["user", "gold", 100], ["user", "star", 2],
        ["user", "rep", 5], ["user", "smelt_value", 4],
        ["material", "801", "3"], ["material", 801, 3], ["material", 999, 1],
        ["gem", 203, 2], ["card", "101", 1], ["equip", 0, {"type": "weapon", "level": 3}],
        [7, 1, 1], "gold", ["business", 0, 3000]])");
    EXPECT_EQ(PlayerCore::getGoldValue(), 200);
    // The player started with 1 star, and the award adds 2.
    EXPECT_EQ(self->GetStarLeft(), 3);
    EXPECT_EQ(PlayerCore::getRongLianValue(), 4);
    // Text and number forms name the same material, so both awards add up: 3 + 3 = 6.
    EXPECT_EQ(PlayerCore::getMaterialCount(801), 6);
    EXPECT_EQ(registry()->GetVXObject(999, OBJECT_TYPE_MATERIAL), nullptr);  // not in the table
    EXPECT_EQ(object<CVXGemObject>(203, OBJECT_TYPE_GEM)->GetCount(), 2);
    EXPECT_EQ(object<CVXRoleCardObject>(101, OBJECT_TYPE_ROLE_CARD)->GetCount(), 1);
    // An equipment award creates no piece here.
    EXPECT_TRUE(registry()->GetEquipList().empty());
    // The first award of material 801 creates its entry and the second only updates the count.
    // Gold, stars and the other user values send none of these calls.
    EXPECT_EQ(takeCalls(), (Calls{"load bag_item_pool", "createMaterialItemAPI 801",
                                  "updateMaterialItemAPI count 801", "createGemItemAPI 203",
                                  "createCardItemAPI 101"}));

    // Not a JSON array: logged, nothing granted; no self object: nothing granted.
    VX_TOOLS::ParseAwardJson(R"({"user": "gold"})");
    EXPECT_TRUE(log_.contains("ParseAwardJson: the awards are not a JSON array"));
    registry()->DeleteVXObject(0, OBJECT_TYPE_SELF);
    VX_TOOLS::ParseAwardJson(R"([["gem", 203, 2]])");
    // The gem object is still in the registry, but with the player gone its count stays at 2.
    EXPECT_EQ(object<CVXGemObject>(203, OBJECT_TYPE_GEM)->GetCount(), 2);
}

TEST_F(PlayerCoreTest, EquipmentRefillReusesThePieceOfAnId) {
    makeSelf();
    VX_TOOLS::ParseEquipsJson(R"({"5": {"id": 7001, "strength": 1}, "6": {"id": 7002},
        "7": 3})",
                              false);
    // The entry "7" is a number and not an object, so it is skipped and two pieces remain.
    ASSERT_EQ(registry()->GetEquipList().size(), 2u);
    // With false as the second argument the bag check comes last; with true, below, the hero check
    // follows it.
    EXPECT_EQ(takeCalls().back(), "checkBag");
    VX_TOOLS::ParseEquipsJson(R"({"5": {"id": 7003, "strength": 4}})", true);
    // A refill changes or adds the pieces it names and removes none: piece 6 is missing from the
    // new text and stays.
    ASSERT_EQ(registry()->GetEquipList().size(), 2u);
    auto* piece = dynamic_cast<CVXEquipObject*>(registry()->GetVXObject(5, OBJECT_TYPE_EQUIP));
    ASSERT_NE(piece, nullptr);
    // Piece 5 now has the new table id and strength, in place of a second object under the same
    // id.
    EXPECT_EQ(piece->GetTableID(), 7003);
    EXPECT_EQ(piece->GetStrengthLevel(), 4);
    const Calls calls = takeCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "checkBag");
    EXPECT_EQ(calls.back(), "checkHero");
    // Text that cannot be parsed is logged, and the pieces stay as they were.
    VX_TOOLS::ParseEquipsJson("not json", true);
    EXPECT_TRUE(log_.contains("ParseEquipsJson: not a JSON object"));
    EXPECT_EQ(registry()->GetEquipList().size(), 2u);
}

}  // namespace
