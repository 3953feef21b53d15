// The whole sample login answer of the development world through the login ingest.
#include <gtest/gtest.h>

#include "Classes/player/LoginIngest.h"
#include "Classes/player/VXEquipObject.h"
#include "Classes/player/VXGemObject.h"
#include "Classes/player/VXHelpers.h"
#include "Classes/player/VXMaterialObject.h"
#include "Classes/player/VXRoleCardObject.h"
#include "tests/player/ItemFixture.h"

namespace {

using Calls = std::vector<std::string>;

// Wraps the sample player in the shape of a login answer, afresh for each test, so a test may edit
// answer_ without touching the next one.
class IngestTest : public itemtest::ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        // The sample player names rows of the content tables, such as equipment row 2001, so these
        // are in place before the ingest.
        useContentTables();
        auto bytes = kv::FileSystem::readFile(KV_SOURCE_DIR "/devserver/world/player.json");
        // A fatal failure here keeps the test body from running, so a missing file does not show
        // up as a string of wrong values.
        ASSERT_TRUE(bytes);
        kv::JsonDocument player = kv::JsonDocument::parse(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        ASSERT_TRUE(player.isObject());
        // A fixed id replaces whatever the sample holds; the tests look for 77 in both the user
        // data and the self object.
        player.setInt("_id", 77);
        answer_ = kv::JsonDocument::object();
        answer_.setInt("code", 0);
        answer_.setValue("data", player);
        answer_.setInt64("serverTime", 1767000000);
    }
    // Gives -1 when the registry has no such object, which keeps "missing" apart from "there with
    // a count of 0".
    template <class T>
    static int count(int id, int kind) {
        T* item = object<T>(id, kind);
        return item ? item->GetCount() : -1;
    }

    kv::JsonDocument answer_;
};

TEST_F(IngestTest, EverySectionReachesItsObjectAndTheScriptsHearInOrder) {
    // Registered before the ingest because it is called during it. It writes into the same calls
    // list as the script functions, so its place among them can be checked.
    run(R"(CUserdata:GetInst():registerLoginUserProcessor('farm',
           function(json) calls[#calls + 1] = 'processor ' .. json end))");
    IngestLoginAnswer(answer_);

    // The whole list is compared, so an extra, missing or moved call fails. Rows with a count of
    // 0, such as material 4005 or gem 3201, get an object but no call here.
    EXPECT_EQ(takeCalls(), (Calls{
                               "load player_guide_data",
                               "setPlayerGuideStepIDAPI 12",         // mark
                               R"(processor {"timer":1767002400})",  // before the rest
                               "load select_item_pool",
                               "createSelectEquipItemAPI 101",  // worn pieces:
                               "createSelectEquipItemAPI 102",
                               "createSelectEquipItemAPI 103",  // picker only
                               "load bag_item_pool",
                               "createEquipItemAPI 104",
                               "createSelectEquipItemAPI 104",
                               "createEquipItemAPI 105",
                               "createSelectEquipItemAPI 105",
                               "createSelectEquipItemAPI 106",
                               "load role_list_item_pool",
                               "createRoleItemAPI 1",
                               "createRoleItemAPI 2",
                               "createRoleItemAPI 3",
                               "createRoleItemAPI 4",
                               "createRoleItemAPI 9",
                               "createCardItemAPI 5",
                               "createCardItemAPI 7",  // card 12 has 0
                               "teammemberChangedAPI",
                               // material 4007 is kept out of the bag: counted silently
                               "createMaterialItemAPI 38",
                               "createMaterialItemAPI 39",
                               "createMaterialItemAPI 4001",
                               "createMaterialItemAPI 4002",
                               "createMaterialItemAPI 4003",
                               "createGemItemAPI 3001",
                               "createGemItemAPI 3002",
                               "createGemItemAPI 3101",
                               R"(setLegionDataAPI {"id":7,"name":"Peach Garden"})",
                           }));

    CUserdata* ud = CUserdata::GetInst();
    EXPECT_EQ(ud->GetUserID(), 77);
    EXPECT_EQ(ud->getServerTime(), 1767000000);
    // The line-up keeps its order as a plain list, while helpers are keyed by position: hero 4 at
    // 1 and hero 9 at 2.
    EXPECT_EQ(ud->GetTeam(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ud->GetHelperTeam(), (std::map<int, int>{{1, 4}, {2, 9}}));
    // The same number the 'farm' processor was given: a registered processor does not take the
    // section away from the user data.
    EXPECT_EQ(ud->getFarmTime(), 1767002400);
    EXPECT_EQ(ud->getServerOpenTime(), 20261201);
    // Compared as text, so the order of the keys counts, and so do the quotes around the "3" of
    // current.
    EXPECT_EQ(ud->getSignInJsonData(),
              R"({"first":1,"records":5,"count":2,"current":"3","got":{"1":1,"2":1}})");
    EXPECT_EQ(ud->getLoginJsonData(), R"({"count":3,"got":{"1":1,"2":1}})");
    EXPECT_EQ(ud->getSystemRewardJsonData(), R"({"list":[]})");
    EXPECT_EQ(ud->getChallengeTowerJsonData(), R"({"floor":4,"best":6})");

    CVXSelfObject* self = registry()->GetSelfObject();
    // Stops here if the self object is missing, as the lines below go through the pointer.
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->GetPlayerName(), "Liu Xuande");
    EXPECT_EQ(self->GetPlayerLevel(), 12);
    EXPECT_EQ(self->GetAttrData(E_SELF_ATTR_GOLD), 12800);
    EXPECT_EQ(self->getCardScore(), 15);
    EXPECT_EQ(self->GetGuideStepID(), 12);
    EXPECT_EQ(self->GetUserID(), 77);
    EXPECT_EQ(self->GetEquipMaxSize(), 60);
    EXPECT_EQ(self->GetTavernCommonCount(), 5);
    EXPECT_EQ(self->getRoleTrainJson(),
              R"({"1":{"time":1767000000,"level":2},"2":{"time":0,"level":1}})");
    EXPECT_EQ(self->GetGoldmineSomeData()->occupyingId, 14);
    EXPECT_EQ(self->GetGoldmineSomeData()->occupyingPos, 3);
    EXPECT_EQ(self->getActivity()->paid, 60);
    // The sign-in and login sections are kept twice, as text in the user data and as fields here;
    // the counts 2 and 3 match the JSON above.
    EXPECT_EQ(self->GetSign()->count, 2);
    EXPECT_EQ(self->GetLoginData()->count, 3);
    // Position 1 means that "tutorial" is the first key, right after the opening brace; its 12 is
    // also the guide step announced to the scripts.
    EXPECT_EQ(ud->getMarkJsonData().find(R"("tutorial":12)"), 1u);

    // Equipment, strongest first; sockets and owners as sent.
    const auto& equips = registry()->GetEquipList();
    ASSERT_EQ(equips.size(), 6u);
    auto* blade = object<CVXEquipObject>(101, OBJECT_TYPE_EQUIP);
    ASSERT_NE(blade, nullptr);
    EXPECT_EQ(blade->GetTableID(), 2001);
    EXPECT_EQ(blade->GetOwnerID(), 1);
    // A socket with no gem stays in the text as 0 instead of being left out.
    EXPECT_EQ(blade->GetGemsIDJson(), R"({"1":3001,"2":3101,"3":0})");
    EXPECT_EQ(blade->GetGodStar(), 1);
    EXPECT_EQ(blade->GetEquipFightForce(), 726);
    EXPECT_EQ(object<CVXEquipObject>(103, OBJECT_TYPE_EQUIP)->GetAttrID(), 5);  // text ids
    EXPECT_EQ(object<CVXEquipObject>(104, OBJECT_TYPE_EQUIP)->GetEquipFightForce(), 762);
    // Compares neighbours and allows ties. Piece 104 with 762 therefore has to stand before piece
    // 101 with 726, although 101 was announced first.
    for (size_t i = 1; i < equips.size(); ++i) {
        EXPECT_GE(equips[i - 1]->GetEquipFightForce(), equips[i]->GetEquipFightForce());
    }

    // Heroes with their equipment and place in the line-up.
    auto* guanyu = object<CVXRoleObject>(1, OBJECT_TYPE_ROLE);
    ASSERT_NE(guanyu, nullptr);
    EXPECT_EQ(guanyu->GetRoleLevel(), 8);
    // The link holds from both ends: hero 1 names piece 101 as the weapon, and piece 101 names 1
    // as its owner.
    EXPECT_EQ(guanyu->getEquipIdByType("weapon"), 101);
    EXPECT_TRUE(guanyu->IsAssigned());
    // Hero 9 is only a helper, and a helper does not count as assigned; heroes 1, 2 and 3 form the
    // team.
    EXPECT_FALSE(object<CVXRoleObject>(9, OBJECT_TYPE_ROLE)->IsAssigned());
    EXPECT_TRUE(ud->IsHelper(9));

    // Counted items: every table row has its object, counts where the data gave them.
    EXPECT_EQ(count<CVXRoleCardObject>(5, OBJECT_TYPE_ROLE_CARD), 12);
    EXPECT_EQ(count<CVXRoleCardObject>(12, OBJECT_TYPE_ROLE_CARD), 0);
    EXPECT_EQ(count<CVXMaterialObject>(4003, OBJECT_TYPE_MATERIAL), 20);
    // Has its count although the scripts were told nothing of it.
    EXPECT_EQ(count<CVXMaterialObject>(4007, OBJECT_TYPE_MATERIAL), 1);
    EXPECT_EQ(count<CVXMaterialObject>(4005, OBJECT_TYPE_MATERIAL), 0);
    EXPECT_EQ(count<CVXMaterialObject>(38, OBJECT_TYPE_MATERIAL), 3);
    EXPECT_EQ(count<CVXGemObject>(3001, OBJECT_TYPE_GEM), 7);
    EXPECT_EQ(count<CVXGemObject>(3201, OBJECT_TYPE_GEM), 0);
    // The sizes include objects with a count of 0: there are 12 hero cards, yet only 5 and 7 were
    // announced.
    EXPECT_EQ(registry()->GetVXObjectMap(OBJECT_TYPE_MATERIAL)->size(), 9u);
    EXPECT_EQ(registry()->GetVXObjectMap(OBJECT_TYPE_GEM)->size(), 6u);
    EXPECT_EQ(registry()->GetVXObjectMap(OBJECT_TYPE_ROLE_CARD)->size(), 12u);
}

// Logs in twice with the same answer, the second time without equipment and heroes, to show that
// nothing of the first login survives.
TEST_F(IngestTest, ASecondLoginStartsOverWithoutTellingTheScriptsOfTheOldObjects) {
    IngestLoginAnswer(answer_);
    // Drops the calls of the first login, so that the checks below see only those of the second.
    takeCalls();
    // The edits made through data have to show in answer_, since that is what the second ingest
    // reads; the id 78 at the end confirms it.
    kv::JsonValue data = answer_.getObject("data");
    data.remove("equips");
    data.remove("role");
    data.setInt("_id", 78);
    IngestLoginAnswer(answer_);
    const Calls calls = takeCalls();
    // Clearing the old objects must stay silent, and with no role section there is no hero to
    // announce either.
    for (const std::string& c : calls) {
        EXPECT_EQ(c.find("delete"), std::string::npos) << c;
        EXPECT_EQ(c.find("createRoleItemAPI"), std::string::npos) << c;
    }
    EXPECT_TRUE(registry()->GetEquipList().empty());
    EXPECT_EQ(registry()->GetVXObject(1, OBJECT_TYPE_ROLE), nullptr);
    EXPECT_EQ(count<CVXGemObject>(3001, OBJECT_TYPE_GEM), 7);  // not 14: counts start at 0
    EXPECT_EQ(CUserdata::GetInst()->GetUserID(), 78);
}

// Feeds sections of the wrong type, unknown ids and clashing keys. One bad entry must not stop its
// neighbours from being read, and the answer has neither a code nor a serverTime.
TEST_F(IngestTest, OddSectionsAreSkippedOrReadAsFarAsTheyGo) {
    IngestLoginAnswer(kv::JsonDocument::parse(R"({"data": {
        "equips": {"5": {"id": 2001, "role": 0}, "x": 3, "6": {"id": 999999}},
        "role": {"a": {"id": 3}, "b": {"id": 3}, "c": [], "d": {"id": 6}},
        "role_card": {"5": 2, "999": 4, "6": "x"},
        "team": [1, 2], "back_team": {"1": 4, "1 ": 5},
        "inventory": {"material": {"4001": 2, "1": 9}, "gem": [3001]},
        "farm": 7, "server_open_time": {"time": "abc"}
    }})"));
    // "x" holds a number instead of an object and is dropped; 5 and 6 remain.
    EXPECT_EQ(registry()->GetEquipList().size(), 2u);  // the one without a row is kept, silent
    // A hero's id comes from inside the entry, not from its key: "a" and "b" both mean hero 3, and
    // the array at "c" does not keep "d" from giving hero 6.
    EXPECT_NE(object<CVXRoleObject>(3, OBJECT_TYPE_ROLE), nullptr);
    EXPECT_NE(object<CVXRoleObject>(6, OBJECT_TYPE_ROLE), nullptr);
    EXPECT_EQ(count<CVXRoleCardObject>(5, OBJECT_TYPE_ROLE_CARD), 2);
    // The card has a table row, so its object exists, and the text "x" gives it no count. Card 999
    // has no row and gets no object.
    EXPECT_EQ(count<CVXRoleCardObject>(6, OBJECT_TYPE_ROLE_CARD), 0);
    EXPECT_EQ(registry()->GetVXObject(999, OBJECT_TYPE_ROLE_CARD), nullptr);
    EXPECT_TRUE(CUserdata::GetInst()->GetTeam().empty());  // not an object: skipped
    // Both "1" and "1 " read as position 1; the first one stays, so helper 5 is not taken.
    EXPECT_EQ(CUserdata::GetInst()->GetHelperTeam(), (std::map<int, int>{{1, 4}}));
    EXPECT_EQ(count<CVXMaterialObject>(4001, OBJECT_TYPE_MATERIAL), 2);
    EXPECT_EQ(registry()->GetVXObject(1, OBJECT_TYPE_MATERIAL), nullptr);
    // The section is a bare 7 where an object with a timer belongs, so the time stays 0.
    EXPECT_EQ(CUserdata::GetInst()->getFarmTime(), 0);
    EXPECT_EQ(CUserdata::GetInst()->getServerOpenTime(), 0);  // "abc" reads as 0
}

// Leading blanks and one sign are accepted, and reading ends at the first character that is no
// digit: "12abc" gives 12, but "- 1" gives 0. Values beyond int stop at its limits, so
// "2147483648" gives 2147483647. The lowest int is written as a subtraction because 2147483648
// does not fit an int.
TEST(MemberNameTest, ReadLikeAtoiAndSaturated) {
    struct Case {
        const char* name;
        int value;
    } cases[] = {
        {"12", 12},
        {" \t12", 12},
        {"-7", -7},
        {"+3", 3},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"- 1", 0},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"99999999999999999999", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-99999999999", -2147483647 - 1},
        {"007", 7},
    };
    for (const Case& c : cases) EXPECT_EQ(vxhelpers::NameToInt(c.name), c.value) << c.name;
}

}  // namespace
