#pragma once

#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "Classes/app/bindings/GameBindings.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/player/PlayerHooks.h"
#include "Classes/player/Userdata.h"
#include "Classes/player/VXEquipPiece.h"
#include "Classes/player/VXNotify.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXRoleObject.h"
#include "Classes/player/VXSelfObject.h"
#include "engine/director/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/LogCapture.h"
#include "engine/script/ScriptHost.h"

namespace playertest {

// The script side the player objects talk to, recording into `calls`: every pool function
// as "name arg...", the first load of each module as "load <module>", the city refresh as
// "updateMainCity", checkHero as "checkHero". `fightForce[id]` is what getRoleFightForceById
// answers.
constexpr char kRecorderScript[] = R"(
calls = {}
local function record(name)
  return function(...)
    local parts = {name}
    for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
    calls[#calls + 1] = table.concat(parts, ' ')
  end
end
for _, name in ipairs({'createRoleItemAPI', 'deleteRoleItemAPI', 'updateRoleItemAPI',
    'createEquipItemAPI', 'updateEquipItemAPI', 'deleteEquipItemAPI',
    'createGemItemAPI', 'updateGemItemAPI', 'deleteGemItemAPI',
    'createMaterialItemAPI', 'updateMaterialItemAPI', 'deleteMaterialItemAPI',
    'createCardItemAPI', 'updateCardItemAPI', 'deleteCardItemAPI',
    'createSelectEquipItemAPI', 'updateSelectEquipItemAPI', 'deleteSelectEquipItemAPI',
    'setPlayerGuideStepIDAPI', 'checkHero'}) do
  _G[name] = record(name)
end
CityScene = {}
function CityScene:updateMainCity() calls[#calls + 1] = 'updateMainCity' end
for _, m in ipairs({'ceremony/panel/role/role_list_item_pool', 'ceremony/panel/bag/bag_item_pool',
    'ceremony/panel/role/equip/select_item_pool', 'ceremony/checkStatus',
    'ceremony/data/player_guide_data', 'ceremony/panel/mainscene/city_panel'}) do
  package.preload[m] = function() calls[#calls + 1] = 'load ' .. m:match('[^/]+$') return true end
end
fightForce = {}
function getRoleFightForceById(id) return fightForce[id] or 0 end
)";

// An equipment piece with settable values (the bag's own class is not part of these tests).
// Owner changes are announced to the picker like the real piece does.
class TestEquip : public CVXEquipPiece {
public:
    explicit TestEquip(int id) : id_(id) {}
    int GetID() override { return id_; }
    int GetOwnerID() override { return owner; }
    void SetOwnerID(int hero) override {
        owner = hero;
        CVXNotify::CallUpdate(CVXNotify::POOL_SELECT, "updateSelectEquipItemAPI", "wRole", id_);
    }
    const SequipsCfg* GetTableDefine() override {
        return CGameDataMgr::GetInst()->GetEquipsData(tableId);
    }
    int GetEquipFightForce() override { return force; }
    float GetAttack() override { return attack; }
    float GetDefence() override { return defence; }
    float GetMDefence() override { return defence; }  // the piece's magic defence is its defence
    float GetHealth() override { return health; }
    float GetCritDamage() override { return critDamage; }
    float GetFortitude() override { return fortitude; }
    float GetBlock() override { return block; }
    float GetMiss() override { return miss; }
    float GetUnblock() override { return unblock; }
    float GetHit() override { return hit; }
    float GetPower() override { return power; }

    int tableId = 0, owner = 0, force = 0;
    float attack = 0, defence = 0, health = 0, critDamage = 0, fortitude = 0, block = 0;
    float miss = 0, unblock = 0, hit = 0, power = 0;

private:
    int id_;
};

// A plain object of a map kind (cards, materials, gems in these tests).
class TestItem : public CVXObject {
public:
    TestItem(int kind, int id) : kind_(kind), id_(id) {}
    int GetType() override { return kind_; }
    int GetID() override { return id_; }

private:
    int kind_;
    int id_;
};

// The fixture tables (tests/player/fixtures/data), a fresh script state with the recorder, an
// empty registry with the test item classes, an empty line-up.
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& fs = kv::FileSystem::instance();
        savedPaths_ = fs.searchPaths();
        fs.setSearchPaths({KV_FIXTURES});
        fs.purgeCache();
        CGameDataMgr::purge();
        kv::Director::instance().reset();
        host().reset();
        ASSERT_TRUE(openGameBindings());
        ASSERT_TRUE(host().executeString(kRecorderScript));
        registry()->ClearAllObject();
        registry()->SetFactory(OBJECT_TYPE_EQUIP, [](int id) { return new TestEquip(id); });
        for (int kind : {OBJECT_TYPE_ROLE_CARD, OBJECT_TYPE_MATERIAL, OBJECT_TYPE_GEM}) {
            registry()->SetFactory(kind, [kind](int id) { return new TestItem(kind, id); });
        }
        CUserdata::GetInst()->SetTeam({});
        CUserdata::GetInst()->SetUserID(0);
        PlayerHooks::instance().reset();
    }
    void TearDown() override {
        registry()->ClearAllObject();
        for (int kind :
             {OBJECT_TYPE_ROLE_CARD, OBJECT_TYPE_EQUIP, OBJECT_TYPE_MATERIAL, OBJECT_TYPE_GEM}) {
            registry()->SetFactory(kind, nullptr);
        }
        CUserdata::GetInst()->SetTeam({});
        PlayerHooks::instance().reset();
        kv::Director::instance().reset();
        host().reset();
        CGameDataMgr::purge();
        kv::FileSystem::instance().setSearchPaths(savedPaths_);
        kv::FileSystem::instance().purgeCache();
    }

    static kv::ScriptHost& host() { return kv::ScriptHost::instance(); }
    static CVXObjectManager* registry() { return CVXObjectManager::GetInst(); }
    void run(const std::string& code) { ASSERT_TRUE(host().executeString(code)) << code; }

    // The recorded script calls since the last take, then forgets them.
    static std::vector<std::string> takeCalls() {
        lua_State* L = host().state();
        lua_getglobal(L, "calls");
        std::vector<std::string> out;
        const int n = static_cast<int>(lua_objlen(L, -1));
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, -1, i);
            out.emplace_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        host().executeString("calls = {}");
        return out;
    }

    static kv::JsonDocument json(const char* text) { return kv::JsonDocument::parse(text); }

    // A hero created in the registry and filled from `heroJson` (its own object).
    CVXRoleObject* addHero(int id, const std::string& heroJson) {
        auto* hero = static_cast<CVXRoleObject*>(registry()->CreateVXObject(id, OBJECT_TYPE_ROLE));
        if (hero) hero->InitialEx(kv::JsonDocument::parse(heroJson), id);
        return hero;
    }
    TestEquip* addEquip(int id, int tableId, int owner = 0) {
        auto* piece = static_cast<TestEquip*>(registry()->CreateVXObject(id, OBJECT_TYPE_EQUIP));
        piece->tableId = tableId;
        piece->owner = owner;
        return piece;
    }

    kv::LogCapture log_;

private:
    std::vector<std::string> savedPaths_;
};

}  // namespace playertest
