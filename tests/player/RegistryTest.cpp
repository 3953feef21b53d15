// The registry of player objects: kinds, ids, ownership, views and re-keying.
#include <gtest/gtest.h>

#include "tests/player/PlayerFixture.h"

namespace {

using playertest::PlayerTest;
using playertest::TestEquip;
using Calls = std::vector<std::string>;

// The pair of kind and id is the key. Creating a key that is already taken returns null and leaves
// the first object in place, while GetOrCreateObject hands back the existing one.
TEST_F(PlayerTest, KindsAndIdsDecideCreation) {
    CVXObject* self = registry()->CreateVXObject(0, OBJECT_TYPE_SELF);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->GetType(), OBJECT_TYPE_SELF);
    EXPECT_EQ(self->GetID(), 0);
    EXPECT_EQ(registry()->CreateVXObject(0, OBJECT_TYPE_SELF), nullptr);  // only one
    EXPECT_EQ(registry()->GetSelfObject(), self);

    CVXObject* hero = registry()->CreateVXObject(7, OBJECT_TYPE_ROLE);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(registry()->CreateVXObject(7, OBJECT_TYPE_ROLE), nullptr);
    EXPECT_EQ(registry()->GetVXObject(7, OBJECT_TYPE_ROLE), hero);
    // The registry key and the hero's own id are separate values: 7 finds the object, but GetID
    // reads the server record, which stays at 0 until Initial or InitialEx fills it.
    EXPECT_EQ(hero->GetID(), 0);  // no server data yet
    EXPECT_EQ(registry()->GetOrCreateObject(7, OBJECT_TYPE_ROLE), hero);

    for (int kind : {OBJECT_TYPE_ROLE_CARD, OBJECT_TYPE_MATERIAL, OBJECT_TYPE_GEM}) {
        // The same id 301 is used for three kinds in turn, so ids need to be unique only within
        // their kind.
        CVXObject* item = registry()->CreateVXObject(301, kind);
        ASSERT_NE(item, nullptr) << kind;
        EXPECT_EQ(registry()->CreateVXObject(301, kind), nullptr) << kind;
        EXPECT_EQ(registry()->GetVXObject(301, kind), item) << kind;
    }
    // Reserved and invalid kinds: nothing is made, nothing is found, deleting is harmless.
    for (int kind : {int{OBJECT_TYPE_LEAGUE}, 7, 8, 9, -1}) {
        EXPECT_EQ(registry()->CreateVXObject(1, kind), nullptr) << kind;
        EXPECT_EQ(registry()->GetVXObject(1, kind), nullptr) << kind;
        EXPECT_EQ(registry()->GetOrCreateObject(1, kind), nullptr) << kind;
        registry()->DeleteVXObject(1, kind);
    }
    // Kind 7 has a map that stays empty, while 8 and -1 have none, so a caller that takes the kind
    // from outside must check the pointer for null.
    EXPECT_NE(registry()->GetVXObjectMap(7), nullptr);
    EXPECT_TRUE(registry()->GetVXObjectMap(7)->empty());
    EXPECT_EQ(registry()->GetVXObjectMap(8), nullptr);
    EXPECT_EQ(registry()->GetVXObjectMap(-1), nullptr);
}

// Factories are held per kind, and a null one takes the class away. The replaced gem factory does
// not leak into other tests, because SetUp installs it anew and TearDown clears it.
TEST_F(PlayerTest, KindWithoutAClassCreatesNothing) {
    registry()->SetFactory(OBJECT_TYPE_GEM, nullptr);
    EXPECT_EQ(registry()->CreateVXObject(3001, OBJECT_TYPE_GEM), nullptr);
    EXPECT_TRUE(log_.contains("no object class for kind 5"));
    // A class of the wrong kind is refused and destroyed again.
    registry()->SetFactory(
        OBJECT_TYPE_GEM, [](int id) { return new playertest::TestItem(OBJECT_TYPE_MATERIAL, id); });
    // The object reports the material kind although a gem was asked for. The call returns null,
    // and the gem map must stay empty so that a refused object cannot be found later.
    EXPECT_EQ(registry()->CreateVXObject(3001, OBJECT_TYPE_GEM), nullptr);
    EXPECT_TRUE(registry()->GetVXObjectMap(OBJECT_TYPE_GEM)->empty());
}

// Equipment accepts a second object under a taken id, where heroes and the counted kinds return
// null. Lookup by id, the map view and the JSON list therefore treat duplicates differently.
TEST_F(PlayerTest, EquipmentIsAListWithDuplicateIds) {
    TestEquip* first = addEquip(12, 5001);
    TestEquip* second = addEquip(12, 5002);
    TestEquip* other = addEquip(15, 5005);
    EXPECT_NE(first, second);
    EXPECT_EQ(registry()->GetVXObject(12, OBJECT_TYPE_EQUIP), first);  // the earlier one
    const auto* map = registry()->GetVXObjectMap(OBJECT_TYPE_EQUIP);
    // Three pieces give two entries, since the later piece 12 replaces the earlier one in this
    // view. Its size is the number of distinct ids, not of pieces.
    ASSERT_EQ(map->size(), 2u);
    EXPECT_EQ(map->at(12), second);  // the later one
    EXPECT_EQ(map->at(15), other);
    // The list writes one pair per piece, so 12 appears twice here although the map view holds it
    // once.
    EXPECT_EQ(registry()->GetVXObjectsIDJson(OBJECT_TYPE_EQUIP), R"({"12":12,"12":12,"15":15})");

    registry()->DeleteVXObject(12, OBJECT_TYPE_EQUIP);  // the first with that id
    EXPECT_EQ(registry()->GetVXObject(12, OBJECT_TYPE_EQUIP), second);
    registry()->DeleteVXObject(other, OBJECT_TYPE_EQUIP);
    // The pointer no longer refers to a live piece, so the registry has to look for it by address
    // and must not read through it.
    registry()->DeleteVXObject(other, OBJECT_TYPE_EQUIP);  // gone already: nothing happens
    registry()->DeleteVXObject(nullptr, OBJECT_TYPE_EQUIP);
    EXPECT_EQ(registry()->GetVXObjectsIDJson(OBJECT_TYPE_EQUIP), R"({"12":12})");
}

// Heroes come out in id order, not creation order: 15 is made first but written second. Neither
// hero has a record yet, so the numbers are the registry keys, not GetID, which would be 0.
TEST_F(PlayerTest, IdListsAsJson) {
    registry()->CreateVXObject(15, OBJECT_TYPE_ROLE);
    registry()->CreateVXObject(12, OBJECT_TYPE_ROLE);
    EXPECT_EQ(registry()->GetVXObjectsIDJson(OBJECT_TYPE_ROLE), R"({"12":12,"15":15})");
    EXPECT_EQ(registry()->GetVXObjectsIDJson(OBJECT_TYPE_GEM), "{}");
    EXPECT_EQ(registry()->GetVXObjectsIDJson(OBJECT_TYPE_LEAGUE), "{}");
    // An empty object means a known kind with nothing in it, an empty string means a kind out of
    // range. The league kind counts as known although nothing can be created in it.
    EXPECT_EQ(registry()->GetVXObjectsIDJson(9), "");
    EXPECT_EQ(registry()->GetVXObjectsIDJson(-1), "");
}

// The order on deletion is fixed: the hero leaves the registry, then deleteRoleItemAPI runs, then
// checkHero. A script that reads the hero list inside its hook would otherwise still find the
// deleted hero.
TEST_F(PlayerTest, DeletingAHeroTellsTheScriptsAfterItLeftTheRegistry) {
    addHero(101, R"({"id": 101, "level": 3})");
    addHero(102, R"({"id": 102})");
    EXPECT_EQ(takeCalls(), (Calls{"load role_list_item_pool", "createRoleItemAPI 101",
                                  "createRoleItemAPI 102"}));
    // The delete hook sees the registry without the hero.
    run("function deleteRoleItemAPI(id) calls[#calls + 1] = 'delete ' .. id .. ' left ' .. "
        "CVXObjectManager:GetInst():GetVXObjectsIDJson(OBJECT_TYPE_ROLE) end");
    registry()->DeleteVXObject(101, OBJECT_TYPE_ROLE);
    // checkStatus is loaded just before the first checkHero. Lua keeps a loaded module, so the
    // second deletion below shows no load entry.
    EXPECT_EQ(takeCalls(),
              (Calls{R"(delete 101 left {"102":102})", "load checkStatus", "checkHero"}));
    // Deleting by pointer runs the same script calls as deleting by id.
    registry()->DeleteVXObject(registry()->GetVXObject(102, OBJECT_TYPE_ROLE), OBJECT_TYPE_ROLE);
    EXPECT_EQ(takeCalls(), (Calls{"delete 102 left {}", "checkHero"}));
    registry()->DeleteVXObject(102, OBJECT_TYPE_ROLE);  // absent
    EXPECT_TRUE(takeCalls().empty());
}

// ClearAllObject skips the script calls that DeleteVXObject makes for a hero, so scripts that hold
// hero items hear nothing of it.
TEST_F(PlayerTest, ClearingDiscardsEverythingSilently) {
    registry()->CreateVXObject(0, OBJECT_TYPE_SELF);
    addHero(101, R"({"id": 101})");
    addEquip(9001, 5001);
    registry()->CreateVXObject(3001, OBJECT_TYPE_GEM);
    // This builds the cached hero view. Without it the view would be empty anyway, and the check
    // after the clear would prove nothing.
    registry()->GetNewRoleObjectMapwithSort();
    takeCalls();
    registry()->ClearAllObject();
    EXPECT_TRUE(takeCalls().empty());
    for (int kind = 0; kind < OBJECT_TYPE_COUNT; ++kind) {
        EXPECT_EQ(registry()->GetVXObjectsIDJson(kind), "{}") << kind;
    }
    EXPECT_TRUE(registry()->GetNewRoleObjectMap().empty());
    // A second self object is refused while one exists, so a non-null result shows that the old
    // one is gone.
    EXPECT_NE(registry()->CreateVXObject(0, OBJECT_TYPE_SELF), nullptr);  // a new login
}

// GetNewRoleObjectMapwithSort builds the cached view, GetNewRoleObjectMap returns it without
// building, and GetNewRoleObject picks from it by position.
TEST_F(PlayerTest, SortedHeroViewsPutTheLineUpFirstAndDropDeletedHeroes) {
    EXPECT_TRUE(registry()->GetNewRoleObjectMap().empty());  // before the first build
    CVXRoleObject* a = addHero(101, R"({"id": 101})");
    CVXRoleObject* b = addHero(102, R"({"id": 102})");
    CVXRoleObject* c = addHero(103, R"({"id": 103})");
    CUserdata::GetInst()->SetTeam({103, 102});
    const auto& sorted = registry()->GetNewRoleObjectMapwithSort();
    ASSERT_EQ(sorted.size(), 3u);
    // Only membership of the line-up is checked for the first two places; the order of 102 and 103
    // between themselves is left open here.
    EXPECT_TRUE(sorted[0]->IsAssigned());
    EXPECT_TRUE(sorted[1]->IsAssigned());
    EXPECT_EQ(sorted[2], a);
    EXPECT_EQ(registry()->GetNewRoleObject(0), nullptr);
    // Positions count from 1: with three heroes 3 is sorted[2], while 0 and 4 fall outside and
    // give null.
    EXPECT_EQ(registry()->GetNewRoleObject(3), a);  // the last of the sorted list
    EXPECT_EQ(registry()->GetNewRoleObject(4), nullptr);
    auto own = registry()->GetSingleRoleObjectMapwithSort();
    EXPECT_EQ(*own, registry()->GetNewRoleObjectMap());

    // The cached view keeps what it was built with, minus heroes that were destroyed.
    CUserdata::GetInst()->SetTeam({});
    registry()->DeleteVXObject(102, OBJECT_TYPE_ROLE);
    const auto& cached = registry()->GetNewRoleObjectMap();
    // Emptying the line-up does not reorder the cached list: 103 stays ahead of 101, and only 102
    // is taken out.
    EXPECT_EQ(cached, (CVXObjectManager::RoleList{c, a}));
    EXPECT_EQ(std::count(cached.begin(), cached.end(), b), 0);
    registry()->ClearAllObject();
    EXPECT_TRUE(registry()->GetNewRoleObjectMap().empty());
}

TEST_F(PlayerTest, EquipmentSortsByFightForceOrByBaseStatRank) {
    addEquip(1, 5001)->force = 10;  // rank 5
    addEquip(2, 5002)->force = 30;  // rank 8
    addEquip(3, 5006)->force = 40;  // rank 8
    // A piece without a row still takes part in both orders: its force of 20 puts it third by
    // fight force, its rank of 0 puts it last by base stat.
    addEquip(4, 0)->force = 20;     // no row: rank 0
    registry()->SortEquipObject();
    // SortEquipObject reorders the registry's own list, highest force first: 40, 30, 20, 10.
    EXPECT_EQ(registry()->GetVXObjectsIDJson(OBJECT_TYPE_EQUIP), R"({"3":3,"2":2,"4":4,"1":1})");
    std::vector<CVXEquipPiece*> list = registry()->GetEquipList();
    // This sorts a local vector, so the registry keeps its order. Pieces 2 and 3 share rank 8; 3
    // comes first from the sort above, and a stable sort leaves elements that compare equal as
    // they stand.
    std::stable_sort(list.begin(), list.end(), SortEquipObjectByBaseStat);
    std::vector<int> ids;
    for (CVXEquipPiece* piece : list) ids.push_back(piece->GetID());
    EXPECT_EQ(ids, (std::vector<int>{3, 2, 1, 4}));
}

TEST_F(PlayerTest, ReKeyingMovesTheHeroItsLineUpEntryAndItsEquipment) {
    // The armor id 9999 names no piece in the registry. Re-keying has to pass over it, and no call
    // for it shows up in the list at the end.
    CVXRoleObject* hero =
        addHero(101, R"({"id": 101, "level": 9, "equip": {"weapon": 9001, "hat": 9002,
                                                         "armor": 9999}})");
    TestEquip* weapon = addEquip(9001, 5001, 101);
    TestEquip* hat = addEquip(9002, 5005, 101);
    // The repeated 101 shows that one line-up entry is replaced per re-key. Id 55 has no hero
    // object and must stay untouched.
    CUserdata::GetInst()->SetTeam({55, 101, 101});
    takeCalls();

    EXPECT_TRUE(registry()->ChangeRoleObjectRid(101, 103));
    EXPECT_EQ(registry()->GetVXObject(101, OBJECT_TYPE_ROLE), nullptr);
    EXPECT_EQ(registry()->GetVXObject(103, OBJECT_TYPE_ROLE), hero);
    EXPECT_EQ(hero->GetID(), 103);
    // The name now comes from the table row of 103, while the level below still comes from the
    // server record.
    EXPECT_EQ(hero->GetRoleName(), "Third Hero");
    EXPECT_EQ(hero->GetRoleLevel(), 9);  // the record stays
    EXPECT_EQ(CUserdata::GetInst()->GetTeam(), (std::vector<int>{55, 103, 101}));  // first only
    EXPECT_EQ(weapon->owner, 103);
    EXPECT_EQ(hat->owner, 103);
    // Owners move slot by slot, then the role list swaps the ids.
    EXPECT_EQ(takeCalls(), (Calls{"load select_item_pool", "updateSelectEquipItemAPI wRole 9001",
                                  "updateSelectEquipItemAPI wRole 9002", "deleteRoleItemAPI 101",
                                  "createRoleItemAPI 103"}));
}

// The target id has to be checked before the first change. A late refusal would leave the
// equipment or the line-up pointing at 103 while the hero is still 101.
TEST_F(PlayerTest, ReKeyingOntoATakenIdChangesNothing) {
    CVXRoleObject* hero = addHero(101, R"({"id": 101, "equip": {"weapon": 9001}})");
    CVXRoleObject* other = addHero(103, R"({"id": 103})");
    TestEquip* weapon = addEquip(9001, 5001, 101);
    CUserdata::GetInst()->SetTeam({101});
    takeCalls();

    EXPECT_FALSE(registry()->ChangeRoleObjectRid(101, 103));
    EXPECT_EQ(registry()->GetVXObject(101, OBJECT_TYPE_ROLE), hero);
    EXPECT_EQ(registry()->GetVXObject(103, OBJECT_TYPE_ROLE), other);
    EXPECT_EQ(hero->GetID(), 101);
    EXPECT_EQ(hero->GetRegistryID(), 101);
    EXPECT_EQ(weapon->owner, 101);
    EXPECT_EQ(CUserdata::GetInst()->GetTeam(), (std::vector<int>{101}));
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_TRUE(log_.contains("hero 101 not re-keyed, id 103 is taken"));

    EXPECT_FALSE(registry()->ChangeRoleObjectRid(0, 5));
    EXPECT_FALSE(registry()->ChangeRoleObjectRid(77, 5));  // no such hero
    EXPECT_TRUE(takeCalls().empty());
}

// A true result does not promise a new GetID. Without a row for 9 the hero is found under key 9,
// but its record, line-up entry and weapon stay with 101, so later lookups need GetRegistryID.
TEST_F(PlayerTest, ReKeyingToAnIdWithoutARowOnlyMovesTheRegistryEntry) {
    CVXRoleObject* hero = addHero(101, R"({"id": 101, "equip": {"weapon": 9001}})");
    TestEquip* weapon = addEquip(9001, 5001, 101);
    CUserdata::GetInst()->SetTeam({101});
    EXPECT_TRUE(registry()->ChangeRoleObjectRid(101, 9));
    EXPECT_EQ(registry()->GetVXObject(9, OBJECT_TYPE_ROLE), hero);
    EXPECT_EQ(hero->GetRegistryID(), 9);
    EXPECT_EQ(hero->GetID(), 101);
    EXPECT_EQ(weapon->owner, 101);
    EXPECT_EQ(CUserdata::GetInst()->GetTeam(), (std::vector<int>{101}));
}

// Hero 101 is of soldier type 1 and wears nothing or piece 9001 (level 10) as its weapon; the
// player is level 5.
TEST_F(PlayerTest, BestEquipmentFromTheBag) {
    // The player level that pieces are checked against comes from the self object, so it must
    // exist before the search.
    auto* self = static_cast<CVXSelfObject*>(registry()->CreateVXObject(0, OBJECT_TYPE_SELF));
    self->InitStatus(json(R"({"level": 5})"));
    CVXRoleObject* hero = addHero(101, R"({"id": 101})");
    addEquip(1, 5001);       // weapon, level 10, rank 5
    addEquip(2, 5002, 102);  // weapon, level 20, rank 8, but worn
    addEquip(3, 5003);       // rank 9, soldier type 2 only
    addEquip(4, 5004);       // rank 10, needs player level 10
    addEquip(5, 5005);       // a hat
    addEquip(6, 5006);       // weapon, level 5, rank 8
    addEquip(7, 0);          // no row
    // Only 1 and 6 pass for the weapon slot: 2 is worn, 3 is for another soldier type, 4 needs a
    // higher player level, 5 is a hat and 7 has no row. Rank 8 beats rank 5, so 6 wins.
    EXPECT_EQ(registry()->GetBestEquipIDFromBag(101, "weapon"), 6);
    EXPECT_EQ(registry()->GetBestEquipIDFromBag(101, "hat"), 5);
    EXPECT_EQ(registry()->GetBestEquipIDFromBag(101, "belt"), 0);
    EXPECT_EQ(registry()->GetBestEquipIDFromBag(101, "Weapon"), 0);  // exact slot names

    // Wearing a level-10 weapon: pieces below level 10 no longer qualify.
    addEquip(9001, 5001, 101);
    hero->setEquipIdByType("weapon", 9001);
    // Piece 6 is level 5 and drops out. Piece 1 is level 10, equal to the worn weapon, and equal
    // still qualifies. The worn 9001 has an owner and is no candidate itself.
    EXPECT_EQ(registry()->GetBestEquipIDFromBag(101, "weapon"), 1);
    // A worn id that names no piece gives no suggestion.
    hero->setEquipIdByType("weapon", 4242);
    // An unknown worn id is not treated as an empty slot, which would have given 6 again.
    EXPECT_EQ(registry()->GetBestEquipIDFromBag(101, "weapon"), 0);
    EXPECT_EQ(registry()->GetBestEquipIDFromBag(999, "weapon"), 0);  // no such hero
}

// The same hero and piece would match with a self object of level 5; without one the answer is 0.
TEST_F(PlayerTest, BestEquipmentNeedsTheSelfObject) {
    addHero(101, R"({"id": 101})");
    addEquip(1, 5001);
    EXPECT_EQ(registry()->GetBestEquipIDFromBag(101, "weapon"), 0);
}

// Gems, materials and cards share one rule whenever their count changes.
TEST_F(PlayerTest, CountedItemsNotifyOnTheEdgesOfZero) {
    int count = 0;
    auto setCount = [&](int n) {
        int old = count;
        // Clamping comes before the notification, so -4 after 0 is seen as 0 to 0 and makes no
        // call.
        count = CVXNotify::ClampCount(n);
        CVXNotify::NotifyCount(kGemItemFunctions, 203, old, count);
    };
    // Traced: 0 to 0 is silent, 0 to 3 creates, 3 to 5 updates, 5 to 0 deletes, and the last two
    // steps stay at 0.
    for (int n : {0, 3, 5, 0, 0, -4}) setCount(n);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(takeCalls(), (Calls{"load bag_item_pool", "createGemItemAPI 203",
                                  "updateGemItemAPI count 203", "deleteGemItemAPI 203"}));
    setCount(2);
    setCount(-1);  // clamped: delete
    EXPECT_EQ(takeCalls(), (Calls{"createGemItemAPI 203", "deleteGemItemAPI 203"}));
}

}  // namespace
