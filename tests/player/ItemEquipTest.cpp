// Equipment pieces: server fields, sockets, owners and their notifications, fight force.
#include <gtest/gtest.h>

#include "Classes/player/VXEquipObject.h"
#include "tests/player/ItemFixture.h"

namespace {

using Calls = std::vector<std::string>;

// Each test looks at a piece from two sides: its getters, and the script calls it sets off, which
// takeCalls() hands over and empties. A "load ..." entry stands before the first call into a
// script module and is absent from later lists of the same test.
class ItemEquipTest : public itemtest::ItemTest {
protected:
    // The "id" inside the JSON is the table id; the piece's own id is the argument. It is passed
    // on twice, as the registry key and as the id InitWithEquip compares, since InitWithEquip
    // leaves the piece alone when the two differ.
    CVXEquipObject* piece(int id, const std::string& json) {
        auto* p = create<CVXEquipObject>(id, OBJECT_TYPE_EQUIP);
        p->InitWithEquip(kv::JsonDocument::parse(json), id);
        return p;
    }
};

TEST_F(ItemEquipTest, InitReadsTheServerFieldsAndFillsTheSockets) {
    // "3" lies outside the blade's two sockets; "2" is missing.
    CVXEquipObject* p = piece(11, R"({"id":"7001","attr_id":"2","strength":4,"role":5,
        "god":{"attr_id":3,"star":2,"now_exp":40,"up_exp":100},"gems":{"1":203,"3":204}})");
    EXPECT_EQ(p->GetID(), 11);
    // The server may send numbers as text: "7001" and "2" arrive as strings and are read as
    // integers.
    EXPECT_EQ(p->GetTableID(), 7001);
    EXPECT_EQ(p->GetAttrID(), 2);
    EXPECT_EQ(p->GetStrengthLevel(), 4);
    EXPECT_EQ(p->GetOwnerID(), 5);
    EXPECT_EQ(p->GetGodID(), 3);
    EXPECT_EQ(p->GetGodStar(), 2);
    EXPECT_EQ(p->GetCurGodExp(), 40);
    EXPECT_EQ(p->GetUpGodExp(), 100);
    // Socket keys count from 1 while the vector counts from 0, so key "1" lands at index 0. The
    // table row sets the length, not the JSON.
    EXPECT_EQ(p->GetGemsID(), (std::vector<int>{203, 0}));
    EXPECT_EQ(p->GetGemsIDJson(), R"({"1":203,"2":0})");
    // Positions 0 and 3 are both outside the sockets 1 to 2, and reading them gives 0, the same
    // answer as for an empty socket.
    EXPECT_EQ(p->getGemIdByPos(0), 0);
    EXPECT_EQ(p->getGemIdByPos(3), 0);
    p->setGemIdByPos(3, 205);  // outside: nothing
    p->setGemIdByPos(2, 205);
    EXPECT_EQ(p->GetGemsIDJson(), R"({"1":203,"2":205})");
    EXPECT_EQ(p->GetLevel(), 10);
    EXPECT_EQ(p->GetEquipSlot(), "weapon");
    EXPECT_EQ(p->GetResource(1), "uires/ui_3rd/icon/blade_big.png");
    // FightForcePerSlot expects the same 153 for table 7001 with attr_id 2 and no strength, god or
    // gems, so those three do not enter the force.
    EXPECT_EQ(p->GetEquipFightForce(), 153);
    // Owned by a hero: only the picker hears of it.
    EXPECT_EQ(takeCalls(), (Calls{"load select_item_pool", "createSelectEquipItemAPI 11"}));
}

TEST_F(ItemEquipTest, InitOfABagPieceWithoutGodOrRow) {
    CVXEquipObject* bag = piece(12, R"({"id":7002,"role":0})");
    EXPECT_EQ(bag->GetGodID(), 0);
    EXPECT_EQ(bag->GetGemsID(), (std::vector<int>{0}));
    // Role 0 means the piece lies in the bag, so the bag list is told first and the picker second.
    EXPECT_EQ(takeCalls(), (Calls{"load bag_item_pool", "createEquipItemAPI 12",
                                  "load select_item_pool", "createSelectEquipItemAPI 12"}));

    // Another id than the piece's own is ignored; a table id without a row stops early.
    bag->InitWithEquip(kv::JsonDocument::parse(R"({"id":7003})"), 99);
    // The call passed 99 while the piece is 12, so table id 7003 was not taken over.
    EXPECT_EQ(bag->GetTableID(), 7002);
    CVXEquipObject* orphan = piece(13, R"({"id":6999,"strength":3,"gems":{"1":203}})");
    // Strength is read before the row is looked up and therefore survives. The sockets and the
    // force need the row, so they stay empty and 0.
    EXPECT_EQ(orphan->GetStrengthLevel(), 3);
    EXPECT_EQ(orphan->GetTableDefine(), nullptr);
    EXPECT_TRUE(orphan->GetGemsID().empty());
    EXPECT_EQ(orphan->GetEquipFightForce(), 0);
    EXPECT_EQ(orphan->GetResource(0), "");
    // Neither the ignored call nor the piece without a row reached the point where the lists are
    // told.
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(ItemEquipTest, FightForcePerSlot) {
    struct Case {
        int tableId;
        int attrId;
        int force;
    } cases[] = {
        {7001, 0, 60}, {7001, 1, 96}, {7001, 2, 153},  // weapon: S x 4 + E x 3
        {7002, 0, 21}, {7002, 1, 45}, {7002, 2, 78},   // armor x 3; 0.3 x 10 stays 3
        {7003, 0, 45}, {7003, 1, 96}, {7003, 2, 174},  // hufu: S x 1.5 + E x 3
        {7004, 0, 40}, {7004, 2, 97},                  // hat x 5
        {7005, 1, 54}, {7006, 1, 44},                  // belt, shoes x 5
        {7007, 2, 0},                                  // no weight for other slots
    };
    // Counted up before use, so the pieces get 101, 102 and so on, clear of the 200 used below.
    int id = 100;
    for (const Case& c : cases) {
        ++id;
        std::string json = "{\"id\":" + std::to_string(c.tableId) +
                           ",\"attr_id\":" + std::to_string(c.attrId) + ",\"role\":1}";
        EXPECT_EQ(piece(id, json)->GetEquipFightForce(), c.force)
            << "table " << c.tableId << " attr " << c.attrId;
    }
    // Changing the attribute recomputes it and tells the picker once.
    CVXEquipObject* blade = piece(200, R"({"id":7001,"role":1})");
    // Drops the picker's creation call, so that the next list holds only what SetAttrID causes.
    takeCalls();
    // The JSON had no attr_id, which counts as 0, so the force goes from 60 to 153. The
    // attribute's share of that is 93, or 31 x 3.
    blade->SetAttrID(2);
    EXPECT_EQ(blade->GetEquipFightForce(), 153);
    blade->SetAttrID(2);
    EXPECT_EQ(takeCalls(), (Calls{"updateSelectEquipItemAPI wAttrID 200"}));
    // The table id carries its row and force along.
    blade->SetTableID(7003);
    // The attribute set before is kept: table 7003 with attribute 2 gives 174, as in the cases
    // above.
    EXPECT_EQ(blade->GetEquipFightForce(), 174);
    blade->SetTableID(6999);
    // An id without a row clears the old row and its force instead of leaving stale values behind.
    EXPECT_EQ(blade->GetTableDefine(), nullptr);
    EXPECT_EQ(blade->GetEquipFightForce(), 0);
}

TEST_F(ItemEquipTest, MovingBetweenHeroesTellsBagHeroesAndPicker) {
    CVXEquipObject* p = piece(21, R"({"id":7001,"role":5})");
    takeCalls();
    p->SetOwnerID(7);
    EXPECT_EQ(p->GetOwnerID(), 7);
    // The bag is told to delete the piece although it came from hero 5 and not from the bag, so
    // deleteEquipItemAPI has to cope with an id it does not hold. Then come the old owner, the new
    // owner, the picker and the two checks.
    EXPECT_EQ(takeCalls(), (Calls{"load bag_item_pool", "deleteEquipItemAPI 21",
                                  "load role_list_item_pool", "updateRoleItemAPI weapon 5",
                                  "updateRoleItemAPI weapon 7", "updateSelectEquipItemAPI wRole 21",
                                  "load checkStatus", "checkBag", "checkHero"}));

    p->SetOwnerID(0);  // back to the bag
    // Owner 0 is no hero, so only hero 7, who loses the piece, is updated.
    EXPECT_EQ(takeCalls(), (Calls{"createEquipItemAPI 21", "updateRoleItemAPI weapon 7",
                                  "updateSelectEquipItemAPI wRole 21", "checkBag", "checkHero"}));
    p->SetOwnerID(65536 + 3);  // the owner is a 16-bit value
    // 65539 cut to 16 bits is 3, and the notifications below carry the cut value too.
    EXPECT_EQ(p->GetOwnerID(), 3);
    EXPECT_EQ(takeCalls(), (Calls{"deleteEquipItemAPI 21", "updateRoleItemAPI weapon 3",
                                  "updateSelectEquipItemAPI wRole 21", "checkBag", "checkHero"}));
    p->SetOwnerID(3);  // the same owner: no picker update
    // Old and new owner are both told without being compared, hence hero 3 twice.
    EXPECT_EQ(takeCalls(), (Calls{"deleteEquipItemAPI 21", "updateRoleItemAPI weapon 3",
                                  "updateRoleItemAPI weapon 3", "checkBag", "checkHero"}));
}

TEST_F(ItemEquipTest, SettersTellTheListsThatShowTheChange) {
    CVXEquipObject* bag = piece(31, R"({"id":7001,"role":0,"god":{"attr_id":1,"star":1}})");
    CVXEquipObject* worn = piece(32, R"({"id":7001,"role":4,"god":{"attr_id":1,"star":1}})");
    // From here on the list holds only what the setters send, in the order they are called.
    takeCalls();
    bag->SetStrengthLevel(5);
    worn->SetStrengthLevel(5);  // only the bag shows strength
    bag->SetGodID(2);
    worn->SetGodID(2);
    worn->SetGodID(2);  // unchanged: silent
    bag->SetGodStar(3);
    bag->SetGodStar(3);
    bag->SetCurGodExp(7);
    bag->SetUpGodExp(70);
    // The worn piece's strength is stored even though no list was told of it.
    EXPECT_EQ(worn->GetStrengthLevel(), 5);
    EXPECT_EQ(bag->GetCurGodExp(), 7);
    EXPECT_EQ(bag->GetUpGodExp(), 70);
    // Each field has its own audience: strength goes to the bag, the god id to bag and picker, the
    // star to the picker alone, and the two experience values to nobody. For the worn piece 32 the
    // bag part falls away.
    EXPECT_EQ(takeCalls(),
              (Calls{"updateEquipItemAPI wStrength 31", "updateEquipItemAPI wGodID 31",
                     "updateSelectEquipItemAPI wGodID 31", "updateSelectEquipItemAPI wGodID 32",
                     "updateSelectEquipItemAPI wStar 31"}));
}

TEST_F(ItemEquipTest, AttributesComeFromTheScripts) {
    CVXEquipObject* p = piece(41, R"({"id":7001,"role":1})");
    // The fixture's getEquipAttrById looks up "<id> <name>" and answers 0 for a name that is not
    // set.
    run("equipAttr['41 attack'] = 12.5 equipAttr['41 defence'] = 7 equipAttr['41 power'] = 3");
    EXPECT_FLOAT_EQ(p->GetAttack(), 12.5f);
    EXPECT_FLOAT_EQ(p->GetDefence(), 7.0f);
    // No separate magic defence was set, so the 7 shows that this getter asks for 'defence' as
    // well.
    EXPECT_FLOAT_EQ(p->GetMDefence(), 7.0f);
    EXPECT_FLOAT_EQ(p->GetPower(), 3.0f);
    EXPECT_FLOAT_EQ(p->GetHealth(), 0.0f);
    run("getEquipAttrById = nil");
    EXPECT_FLOAT_EQ(p->GetAttack(), 0.0f);  // a missing function is neutral
}

TEST_F(ItemEquipTest, DestroyingABagPieceRemovesItFromBagAndPicker) {
    piece(51, R"({"id":7001,"role":0})");
    piece(52, R"({"id":7001,"role":2})");
    takeCalls();
    registry()->DeleteVXObject(52, OBJECT_TYPE_EQUIP);
    // Piece 52 is worn by hero 2, and destroying a worn piece tells neither list.
    EXPECT_TRUE(takeCalls().empty());
    registry()->DeleteVXObject(51, OBJECT_TYPE_EQUIP);
    EXPECT_EQ(takeCalls(), (Calls{"deleteEquipItemAPI 51", "deleteSelectEquipItemAPI 51"}));
    piece(53, R"({"id":7001,"role":0})");
    takeCalls();
    registry()->ClearAllObject();  // the login's clearing tells nobody
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(ItemEquipTest, TheBagSortsByForceAndSuggestsFreePieces) {
    auto* self = static_cast<CVXSelfObject*>(registry()->CreateVXObject(0, OBJECT_TYPE_SELF));
    self->InitStatus(kv::JsonDocument::parse(R"({"level":30})"));
    addHero(101, R"({"id":101,"level":1})");
    piece(61, R"({"id":7001,"attr_id":0,"role":0})");
    piece(62, R"({"id":7001,"attr_id":2,"role":0})");
    piece(63, R"({"id":7002,"attr_id":2,"role":0})");
    registry()->SortEquipObject();
    std::vector<int> order;
    for (CVXEquipPiece* p : registry()->GetEquipList()) order.push_back(p->GetID());
    // Strongest first, whatever the slot: the forces are 153, 78 and 60.
    EXPECT_EQ(order, (std::vector<int>{62, 63, 61}));
    // Pieces 61 and 62 are the weapons in the bag and 62 is the stronger; 63 is armor and does not
    // compete.
    EXPECT_EQ(registry()->GetBestEquipIDFromBag(101, "weapon"), 62);
}

}  // namespace
