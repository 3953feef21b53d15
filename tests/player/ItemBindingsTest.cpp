// The item classes and the user data as the scripts reach them.
#include <gtest/gtest.h>

#include "Classes/player/VXEquipObject.h"
#include "tests/player/ItemFixture.h"
#include "tests/support/ScriptEval.h"

namespace {

// Builds on the item fixture, so C++ and Lua work on the same registry: a test can change an
// object on one side and read it on the other.
class ItemBindingsTest : public itemtest::ItemTest {
protected:
    // Returns the value of a Lua expression as text. An error comes back as its message, which
    // lets a test search for it.
    static std::string eval(const std::string& expr) { return kvtest::evalProtected(expr); }
};

TEST_F(ItemBindingsTest, ItemsFromTheRegistryAndTheirOperations) {
    // The names are left global on purpose, since the later run and eval calls use them again. The
    // equipment piece is fetched through the object map, which must give it its own class too.
    run(R"(
        mgr = CVXObjectManager:GetInst()
        gem = mgr:CreateVXObject(203, OBJECT_TYPE_GEM)
        mat = mgr:CreateVXObject(801, OBJECT_TYPE_MATERIAL)
        card = mgr:GetOrCreateObject(102, OBJECT_TYPE_ROLE_CARD)
        mgr:CreateVXObject(9, OBJECT_TYPE_EQUIP)
        piece = mgr:GetVXObjectMap(OBJECT_TYPE_EQUIP)[9]
    )");
    // Each object must arrive as its own class and not as the common base, or the methods used
    // below would not be found.
    EXPECT_EQ(eval("tolua.type(gem) .. ' ' .. tolua.type(mat) .. ' ' .. tolua.type(card) .. ' ' "
                   ".. tolua.type(piece)"),
              "CVXGemObject CVXMaterialObject CVXRoleCardObject CVXEquipObject");
    // The common base works through every class (the piece has one more base in C++).
    EXPECT_EQ(eval("gem:GetType() .. gem:GetID() .. ',' .. piece:GetType() .. piece:GetID()"),
              "5203,39");

    run("gem:Add(4) gem:Dec(1) mat:SetCount(6) mat:Dec(2) card:Add(3)");
    // The counts are joined without separators: 4 - 1 = 3, 6 - 2 = 4 and 3 give "343".
    EXPECT_EQ(eval("gem:GetCount() .. mat:GetCount() .. card:GetCount()"), "343");
    // Reads as Ruby, attack, +12, 12, quality 1, type 1, level 3, price 100, false.
    EXPECT_EQ(eval("gem:GetGemName() .. gem:GetAttrName() .. gem:GetAttrValue() .. "
                   "gem:GetAttrValueInt() .. gem:GetQualityLevel() .. gem:GetGemType() .. "
                   "gem:GetGemLevel() .. gem:GetSellPrice() .. tostring(gem:IsMax())"),
              "Rubyattack+1212113100false");
    // The colour is one number with red in the lowest byte: 16 + 209 * 256 + 19 * 65536 = 1298704.
    EXPECT_EQ(eval("gem:GetNameColor() .. ' ' .. gem:GetResource() .. ' ' .. gem:GetDesc()"),
              "1298704 uires/ui_3rd/icon/ruby_3.png Adds attack.");
    EXPECT_EQ(
        eval("mat:GetMaterialName() .. mat:GetCategory() .. mat:GetMaterialNameColor() .. "
             "tostring(mat:IsCombine()) .. tostring(mat:showInBag()) .. "
             "tostring(mat:showUse()) .. tostring(mat:showSell()) .. mat:GetUseEffect() .. "
             "mat:GetMergeNum() .. mat:GetSellPrice() .. mat:GetDesc() .. mat:GetResource()"),
        "Pillpill14329371truetruetruetrue500.5550Gives experience.uires/ui_3rd/icon/pill.png");
    // After the name come quality 3 and the colour 42465, which is 225 + 165 * 256 with no blue.
    EXPECT_EQ(eval("card:GetRoleName() .. card:GetRoleQuality() .. card:GetRoleNameColor() .. "
                   "card:GetRoleIcon(E_RESOURCE_TYPE_ICON) .. card:GetIconFrame()"),
              "Second Hero342465uires/ui_3rd/icon/hero02_icon.pnguires/ui_3rd/common/bg/"
              "frame_purple.png");

    // Fills the very object the script holds as piece. The id in the JSON is the table row, 7001;
    // the item's own id is the second argument, 9.
    auto* p = dynamic_cast<CVXEquipObject*>(registry()->GetVXObject(9, OBJECT_TYPE_EQUIP));
    p->InitWithEquip(kv::JsonDocument::parse(R"({"id":7001,"attr_id":1,"gems":{"2":204}})"), 9);
    run("piece:SetStrengthLevel(3) piece:SetGodID(4) piece:SetGodStar(2) piece:SetCurGodExp(5) "
        "piece:SetUpGodExp(50) piece:setGemIdByPos(1, 203) piece:SetOwnerID(101)");
    // The expected literals join into one string, one per getter and in the same order, so a new
    // getter needs its literal at the same place.
    EXPECT_EQ(eval("piece:GetID() .. piece:GetTableID() .. piece:GetAttrID() .. "
                   "piece:GetStrengthLevel() .. piece:GetGodID() .. piece:GetGodStar() .. "
                   "piece:GetCurGodExp() .. piece:GetUpGodExp() .. piece:GetOwnerID() .. "
                   "piece:GetLevel() .. piece:GetEquipSlot() .. piece:GetEquipFightForce()"),
              "9"
              "7001"
              "1"
              "3"
              "4"
              "2"
              "5"
              "50"
              "101"
              "10"
              "weapon"
              "96");
    // Position 1 was set by the script and position 2 came with the JSON; both end up in one text.
    EXPECT_EQ(eval("piece:GetGemsIDJson() .. piece:getGemIdByPos(1) .. piece:GetResource(0)"),
              R"({"1":203,"2":204}203uires/ui_3rd/icon/blade_big.png)");
    // The attributes are looked up in a Lua table under "id name". Nothing is stored for the magic
    // defence, which reads as 0, so 11, 4 and 0 give "1140".
    run("equipAttr['9 attack'] = 11 equipAttr['9 critdamage'] = 4");
    EXPECT_EQ(eval("piece:GetAttack() .. piece:GetCritDamage() .. piece:GetMDefence()"), "1140");
    run("piece:SetAttrID(2) piece:SetTableID(7002)");
    // The fight force follows the new row and attribute id: 96 before, 78 now.
    EXPECT_EQ(eval("piece:GetEquipFightForce()"), "78");
}

TEST_F(ItemBindingsTest, WrongArgumentsAndDestroyedItemsRaise) {
    run("gem = CVXObjectManager:GetInst():CreateVXObject(203, OBJECT_TYPE_GEM)");
    EXPECT_NE(eval("gem:Add('many')").find("error in function 'Add'"), std::string::npos);
    // The Lua variable outlives the C++ object. A call through it must raise an error instead of
    // reaching freed memory.
    registry()->DeleteVXObject(203, OBJECT_TYPE_GEM);
    EXPECT_NE(eval("gem:GetCount()").find("invalid 'self'"), std::string::npos);
}

TEST_F(ItemBindingsTest, UserdataFromScripts) {
    // Made before the script runs, because the sign-in text set there is also read into this
    // object.
    auto* self = static_cast<CVXSelfObject*>(registry()->CreateVXObject(0, OBJECT_TYPE_SELF));
    run(R"(
        ud = CUserdata:GetInst()
        ud:setSignInJsonData('{"count": 4}')
        ud:setLoginJsonData('{"count": 2}')
        ud:setMarkJsonData('{"tutorial": 3}')
        ud:setSystemRewardJsonData('{"r": 1}')
        ud:setChallengeTowerJsonData('tower')
        ud:setFarmTime(99)
    )");
    EXPECT_EQ(self->GetSign()->count, 4);
    // The spaces after the colons are gone, so the JSON texts are written anew from parsed data,
    // whereas the tower text, which is no JSON, comes back as it was given.
    EXPECT_EQ(eval("ud:getSignInJsonData() .. ud:getLoginJsonData() .. "
                   "ud:getSystemRewardJsonData() .. ud:getChallengeTowerJsonData() .. "
                   "ud:getFarmTime()"),
              R"({"count":4}{"count":2}{"r":1}tower99)");
    // Only the first 13 characters are compared, up to and including the 3.
    EXPECT_EQ(eval("ud:getMarkJsonData():sub(1, 13)"), R"({"tutorial":3)");
    CUserdata::GetInst()->setServerTime(1767000000);
    EXPECT_EQ(eval("ud:getServerTime() .. ' ' .. VX_TOOLS:GetCurrentTime() .. ' ' .. "
                   "ud:getServerOpenTime()"),
              "1767000000 1767000000 0");
    EXPECT_EQ(eval("ud:getExchangeCDKey('CODE')"), "");  // no address yet

    run(R"(
        got = {}
        ud:registerLoginUserProcessor('farm', function(json) got[#got + 1] = json end)
        ud:registerDuplicateProcessor('duplicate', function() end)
    )");
    // A number in place of the function is refused with an error, and the processor registered
    // before it stays in force, as the call counted below shows.
    EXPECT_NE(eval("ud:registerLoginUserProcessor('farm', 5)")
                  .find("error in function 'registerLoginUserProcessor'"),
              std::string::npos);
    CUserdata::GetInst()->ParseJsonUserData(
        kv::JsonDocument::parse(R"({"data": {"farm": {"timer": 12}}})"));
    // One call, followed by the section it was given as compact JSON.
    EXPECT_EQ(eval("#got .. got[1]"), R"(1{"timer":12})");

    // VX_TOOLS gathers operations of several parts on one class table.
    EXPECT_EQ(eval("VX_TOOLS:getGemLevel(3002) .. VX_TOOLS.getGemLevel(205) .. "
                   "VX_TOOLS:GetTextForCfg('t')"),
              "25t");
    // The id inside the JSON becomes the id of the new hero object.
    run("VX_TOOLS:createRoleByJson('{\"id\": 101, \"level\": 4}')");
    EXPECT_NE(registry()->GetVXObject(101, OBJECT_TYPE_ROLE), nullptr);
}

}  // namespace
