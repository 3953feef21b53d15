// The player objects as the scripts reach them.
#include <gtest/gtest.h>

#include "tests/player/PlayerFixture.h"
#include "tests/support/ScriptEval.h"

namespace {

// The tests set up globals with run() and read them back with eval(), so a name such as mgr or
// hero stays usable for the rest of a test.
class PlayerBindingsTest : public playertest::PlayerTest {
protected:
    // A script error comes back as the result text instead of ending the test, which is why the
    // refusals below search the returned string for the message.
    static std::string eval(const std::string& expr) { return kvtest::evalProtected(expr); }
};

TEST_F(PlayerBindingsTest, RegistryFromScripts) {
    run(R"(
        mgr = CVXObjectManager:GetInst()
        self = mgr:CreateVXObject(0, OBJECT_TYPE_SELF)
        hero = mgr:CreateVXObject(101, OBJECT_TYPE_ROLE)
        mgr:CreateVXObject(103, OBJECT_TYPE_ROLE)
        mgr:CreateVXObject(3001, OBJECT_TYPE_GEM)
    )");
    // The player's own object has kind 0 and sits under id 0.
    EXPECT_EQ(eval("self:GetType() .. ',' .. self:GetID()"), "0,0");
    // Objects arrive as their own class; kinds whose class has no binding as the base.
    EXPECT_EQ(eval("tolua.type(self) .. ' ' .. tolua.type(hero) .. ' ' .. "
                   "tolua.type(mgr:GetVXObject(3001, OBJECT_TYPE_GEM))"),
              "CVXSelfObject CVXRoleObject CVXObject");
    // An id already taken within its kind is refused with nil, and the existing hero stays as it
    // is.
    EXPECT_EQ(eval("tostring(mgr:CreateVXObject(101, OBJECT_TYPE_ROLE))"), "nil");
    EXPECT_EQ(eval("mgr:GetVXObjectsIDJson(OBJECT_TYPE_ROLE)"), R"({"101":101,"103":103})");
    // A kind that does not exist gives empty text, while a known kind without objects gives "{}",
    // as seen after the deletes below.
    EXPECT_EQ(eval("mgr:GetVXObjectsIDJson(9)"), "");
    EXPECT_EQ(eval("tostring(mgr:GetVXObject(1, 9))"), "nil");
    // Five constants joined without separators: -1, 6, 8, 2 and 3.
    EXPECT_EQ(eval("OBJECT_TYPE_ERROR .. OBJECT_TYPE_LEAGUE .. OBJECT_TYPE_COUNT .. "
                   "E_RESOURCE_TYPE_ICON .. E_RESOURCE_TYPE_COUNT"),
              "-16823");
    // Maps come as tables by id.
    EXPECT_EQ(eval("tolua.type(mgr:GetVXObjectMap(OBJECT_TYPE_ROLE)[103])"), "CVXRoleObject");
    EXPECT_EQ(eval("tolua.type(mgr:GetVXObjectMap(OBJECT_TYPE_SELF)[0])"), "CVXSelfObject");
    EXPECT_EQ(eval("tolua.type(mgr:GetVXObjectMap(OBJECT_TYPE_GEM)[3001])"), "CVXObject");
    // Kind 8 equals OBJECT_TYPE_COUNT and is therefore already out of range: nil. A valid kind
    // without objects, on the next line, gives an empty table instead.
    EXPECT_EQ(eval("tostring(mgr:GetVXObjectMap(8))"), "nil");
    EXPECT_EQ(eval("next(mgr:GetVXObjectMap(OBJECT_TYPE_LEAGUE))"), "nil");

    // Neither hero has server data, so neither is in the line-up: id order.
    EXPECT_EQ(eval("#mgr:GetNewRoleObjectMap()"), "0");  // not built yet
    // This call builds the ordered list. GetNewRoleObjectMap and GetNewRoleObject only read what
    // it left behind, so a script has to sort first.
    EXPECT_EQ(eval("#mgr:GetNewRoleObjectMapwithSort() .. ',' .. "
                   "#mgr:GetSingleRoleObjectMapwithSort()"),
              "2,2");
    // The list arrives as a Lua array starting at 1, and hero 101 comes before 103.
    EXPECT_EQ(eval("mgr:GetNewRoleObjectMap()[1] == hero"), "true");
    EXPECT_EQ(eval("mgr:GetNewRoleObject(1) == hero"), "true");
    // Two heroes are listed, so position 3 is past the end and gives nil, not an error.
    EXPECT_EQ(eval("tostring(mgr:GetNewRoleObject(3))"), "nil");

    // Deleting by object or id; a handle to a destroyed object is refused.
    run("mgr:DeleteVXObject(hero, OBJECT_TYPE_ROLE)");
    EXPECT_EQ(registry()->GetVXObject(101, OBJECT_TYPE_ROLE), nullptr);
    // The global hero still holds its handle after the native object is gone; the binding notices
    // this and raises an error before any native code runs on it.
    EXPECT_NE(eval("hero:GetRoleLevel()").find("invalid 'self'"), std::string::npos);
    run("mgr:DeleteVXObject(103, OBJECT_TYPE_ROLE)");
    EXPECT_EQ(eval("mgr:GetVXObjectsIDJson(OBJECT_TYPE_ROLE)"), "{}");
    run("mgr:ClearAllObject()");
    EXPECT_EQ(registry()->GetSelfObject(), nullptr);
}

TEST_F(PlayerBindingsTest, HeroesFromScripts) {
    CVXRoleObject* native = addHero(101, R"({"id": 101, "level": 3, "xp": 380,
        "equip": {"weapon": 9001}, "skill_levels": {"1": 2}})");
    // The line-up is kept in CUserdata and not in the hero, and IsAssigned below depends on it.
    CUserdata::GetInst()->SetTeam({101});
    run(R"(
        mgr = CVXObjectManager:GetInst()
        hero = mgr:GetVXObject(101, OBJECT_TYPE_ROLE)
        fightForce[101] = 77
    )");
    EXPECT_EQ(eval("hero:GetID() .. ' ' .. hero:GetRoleName() .. ' ' .. hero:GetRoleLevel()"),
              "101 Test Hero 3");
    EXPECT_EQ(eval("hero:GetRoleIcon(E_RESOURCE_TYPE_ICON)"), "uires/ui_3rd/icon/hero01_icon.png");
    EXPECT_EQ(eval("hero:GetRoleIcoBgImg()"), "uires/ui_3rd/common/bg/frame_purple.png");
    EXPECT_EQ(eval("hero:GetRoleNameColor()"), std::to_string(VX_TOOLS::GetColorRGB(2)));
    EXPECT_EQ(eval("tostring(hero:IsAssigned()) .. hero:GetFightForce()"), "true77");
    EXPECT_EQ(eval("hero:getEquipIdByType('weapon') .. ',' .. hero:GetCurrSkillLevel(1)"),
              "9001,2");
    // Of 380 total experience 180 counts inside level 3, so the level starts at 200. Half done at
    // 180 means that it takes 360.
    EXPECT_EQ(eval("hero:GetCurLvExp() .. ',' .. hero:GetExpPercent()"), "180,0.5");
    EXPECT_EQ(eval("hero:calcAttack() .. ',' .. hero:GetAttack() .. ',' .. hero:calcPower()"),
              "120,120,200");  // 100 + 10 x 2; no piece 9001 in the bag
    // Another 180 fills the 360 that level 3 needs, which lifts the hero to level 4. The hat slot
    // takes id 5 although this test creates no such piece.
    run("hero:AddExp(180) hero:SetStrengthLv(2) hero:setEquipIdByType('hat', 5)");
    EXPECT_EQ(native->GetRoleLevel(), 4);
    EXPECT_EQ(native->GetStrengthLv(), 2);
    EXPECT_EQ(native->getEquipIdByType("hat"), 5);

    // An argument of the wrong type is turned down by the binding, with the function's name in the
    // message.
    EXPECT_NE(eval("hero:AddExp('many')").find("error in function 'AddExp'."), std::string::npos);
    // Called with a dot and nil, the method has no object to work on and reports that too.
    EXPECT_NE(eval("hero.GetRoleLevel(nil)").find("'GetRoleLevel'"), std::string::npos);
}

TEST_F(PlayerBindingsTest, ReKeyingAndBestEquipmentFromScripts) {
    addHero(101, R"({"id": 101})");
    auto* self = static_cast<CVXSelfObject*>(registry()->CreateVXObject(0, OBJECT_TYPE_SELF));
    self->InitStatus(json(R"({"level": 5})"));
    addEquip(6, 5006);
    run("mgr = CVXObjectManager:GetInst()");
    EXPECT_EQ(eval("mgr:GetBestEquipIDFromBag(101, 'weapon')"), "6");
    EXPECT_EQ(eval("tostring(mgr:ChangeRoleObjectRid(101, 102))"), "true");
    // The second try fails because no hero is left under 101.
    EXPECT_EQ(eval("tostring(mgr:ChangeRoleObjectRid(101, 102))"), "false");
    // The object's own id changes together with its key.
    EXPECT_EQ(eval("mgr:GetVXObject(102, OBJECT_TYPE_ROLE):GetID()"), "102");
}

TEST_F(PlayerBindingsTest, SelfObjectFromScripts) {
    auto* self = static_cast<CVXSelfObject*>(registry()->CreateVXObject(0, OBJECT_TYPE_SELF));
    self->InitInfo(json(R"({"create": 1234})"));
    self->InitStatus(json(R"({"level": 2, "xp": 0})"));
    self->InitTavern(json(R"({"cash_count": 3})"));
    self->InitMark(json(R"({"tutorial": 4})"));
    self->InitRoleTrain(json(R"({"1": {"timer": 9, "level": 2}})"));
    run("me = CVXObjectManager:GetInst():GetVXObject(0, OBJECT_TYPE_SELF)");
    // Only the creation time comes from the JSON above; the three maximum values do not, and
    // differ from the player's level 2 and experience 0.
    EXPECT_EQ(eval("me:GetPlayCreateTime() .. ',' .. me:GetMaxLevel() .. ',' .. "
                   "me:GetMaxLevelExp() .. ',' .. me:GetMaxLevelUpExp()"),
              "1234,4,1000,400");
    // Level 9 lies above the maximum of 4, so the flag turns true even with 0 experience.
    run("me:SetIsReachMaxLevelAndFullExp(9, 0)");
    EXPECT_EQ(eval("tostring(me:IsReachMaxLevelAndFullExp())"), "true");
    run("me:setRoleTrainData(1, 'level', 3)");
    // The server's "timer" is written out as "time". Only the level was changed, so the 9 is still
    // there.
    EXPECT_EQ(eval("me:getRoleTrainJson()"), R"({"1":{"time":9,"level":3}})");
    run("me:SetGuideStepID(me:GetGuideStepID() + 1)");
    // The step started at 4, the "tutorial" value of the mark block.
    EXPECT_EQ(self->GetGuideStepID(), 5);
    run("me:SetTavernCashCount(me:GetTavernCashCount() * 2) me:SetTavernFirstFree(1)");
    EXPECT_EQ(self->GetTavernCashCount(), 6);
    // Five values joined: the first is the free flag just set to 1, the other four are still 0.
    EXPECT_EQ(eval("me:GetTavernFirstFree() .. me:GetTavernCashFree() .. "
                   "me:GetTavernCashRound() .. me:GetTavernCommonCount() .. "
                   "me:GetTavernCommonFree()"),
              "10000");
    EXPECT_EQ(eval("me:GetFightForce()"), "0");
    EXPECT_NE(eval("me:setRoleTrainData(1, {}, 3)").find("error in function 'setRoleTrainData'."),
              std::string::npos);
}

// The role list pool in a script keeps itself in step with the native hooks.
TEST_F(PlayerBindingsTest, ScriptPoolFollowsCreateReKeyAndDelete) {
    // These functions replace the recorder's versions, so the pool holds exactly the ids the
    // native side has announced and not taken back.
    run(R"(
        pool = {}
        function createRoleItemAPI(id) pool[id] = true end
        function deleteRoleItemAPI(id) pool[id] = nil end
        function poolText()
            local ids = {}
            for id in pairs(pool) do ids[#ids + 1] = id end
            table.sort(ids)
            return table.concat(ids, ',')
        end
    )");
    addHero(101, R"({"id": 101})");
    addHero(104, R"({"id": 104})");
    registry()->ChangeRoleObjectRid(101, 103);
    // Changing the id reaches the pool as the removal of 101 and the arrival of 103; hero 104 is
    // not touched.
    EXPECT_EQ(eval("poolText()"), "103,104");
    registry()->DeleteVXObject(104, OBJECT_TYPE_ROLE);
    EXPECT_EQ(eval("poolText()"), "103");
    registry()->ClearAllObject();  // silent: the login rebuilds the pools
    EXPECT_EQ(eval("poolText()"), "103");
}

}  // namespace

namespace {

// The sample pack's pools (content/ceremony) driven by the native hooks.
TEST_F(PlayerBindingsTest, SamplePoolsFollowTheObjects) {
    kv::FileSystem::instance().setSearchPaths({KV_FIXTURES, KV_SOURCE_DIR "/content"});
    // Files cached under the former search paths would otherwise still be served.
    kv::FileSystem::instance().purgeCache();
    run("for name in pairs(package.preload) do package.preload[name] = nil end");
    CVXRoleObject* hero = addHero(101, R"({"id": 101, "equip": {"weapon": 9001}})");
    addEquip(9001, 5001, 101);
    EXPECT_EQ(eval("RoleListItemPool.items[101].name"), "Test Hero");
    hero->SetStrengthLv(2);
    EXPECT_EQ(eval("tostring(RoleListItemPool.items[101].dirty.strength)"), "true");
    // The picker's pool is loaded and given piece 9001 by hand, so that the id change below has an
    // entry to mark.
    run("require('ceremony/panel/role/equip/select_item_pool') createSelectEquipItemAPI(9001)");
    registry()->ChangeRoleObjectRid(101, 103);
    // The entry under 103 is a new one and shows the name of hero 103, not the old hero's.
    EXPECT_EQ(eval("tostring(RoleListItemPool.items[101]) .. ' ' .. "
                   "RoleListItemPool.items[103].name"),
              "nil Third Hero");
    // The worn piece follows its hero to the new id, and the picker hears of it as a change of
    // owner.
    EXPECT_EQ(eval("tostring(SelectItemPool.items[9001].dirty.wRole)"), "true");

    int count = 0;
    // The first step, 0 to 2, creates the pool entry; the second, 2 to 5, updates it. NotifyCount
    // tells the cases apart by the old and new count.
    for (int n : {2, 5}) {
        int old = count;
        count = n;
        CVXNotify::NotifyCount(kGemItemFunctions, 203, old, count);
    }
    EXPECT_EQ(eval("tostring(BagItemPool.gem[203].dirty.count)"), "true");
    // From 5 down to 0 is the third case: the entry is removed.
    CVXNotify::NotifyCount(kGemItemFunctions, 203, count, 0);
    EXPECT_EQ(eval("tostring(BagItemPool.gem[203])"), "nil");

    registry()->DeleteVXObject(103, OBJECT_TYPE_ROLE);
    EXPECT_EQ(eval("next(RoleListItemPool.items)"), "nil");
    // Deleting the last hero also ran the status check, which found an empty hero list.
    EXPECT_TRUE(log_.contains("[Lua] checkStatus: heroes {}"));
}

}  // namespace
