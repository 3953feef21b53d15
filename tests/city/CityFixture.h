#pragma once

#include <gtest/gtest.h>

#include <lua.hpp>
#include <memory>
#include <string>
#include <vector>

#include "Classes/app/bindings/GameBindings.h"
#include "Classes/city/CityHooks.h"
#include "Classes/city/MainSceneMgr.h"
#include "Classes/city/MainScenePanel.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/net/CGlobalData.h"
#include "Classes/player/Userdata.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXSelfObject.h"
#include "Classes/ui/JsonLoader.h"
#include "Classes/ui/root_ui_impl.h"
#include "engine/audio/Audio.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/director/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/json/JsonDocument.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/script/ScriptHost.h"
#include "engine/texture/TextureCache.h"
#include "tests/support/TempDir.h"

namespace citytest {

// Every script module and function the city calls, recording into `calls` ("fn arg..." and
// "load <module>" on each require of a module not yet loaded).
constexpr char kRecorderScript[] = R"(
calls = {}
local function record(name)
  return function(...)
    local parts = {name}
    for i = 1, select('#', ...) do
      local v = select(i, ...)
      parts[#parts + 1] = type(v) == 'userdata' and 'widget' or tostring(v)
    end
    calls[#calls + 1] = table.concat(parts, ' ')
  end
end
for _, name in ipairs({'installPlayerInfo', 'installPlugIns', 'installLeftBottom',
    'createLoudSpeakPanel', 'ChatMainPanel_updateCloseBtnVis', 'updateState_CurrencyFrame',
    'updateState_PlayerInfoFrame', 'updateVisibilityByLevelRestrict_CurrencyFrame',
    'mainsceneOnShowAPI', 'playCollectFlyAni', 'checkFood', 'checkGold', 'checkTower',
    'checkMine', 'checkRank', 'checkRongLian', 'checkFreeSolicit', 'checkTrain', 'checkBag',
    'checkHero', 'checkDragonBall', 'checkShopRole', 'onClickGoldMine', 'onClickRank',
    'onClickLegion', 'onClickActivity', 'onClickTavern', 'onClickTower', 'onClickTrain',
    'onClickRongLian', 'onClickShop', 'onClickDuplicate', 'ErrorMsgPromptAPI'}) do
  _G[name] = record(name)
end
ChatMainPanel = {show = function() calls[#calls + 1] = 'ChatMainPanel:show' end}
RankMgr = {sendMainRequest = function() calls[#calls + 1] = 'RankMgr:sendMainRequest' end}
for _, m in ipairs({'ceremony/mcplugin/setup', 'ceremony/mcplugin/loudspeakpanel',
    'ceremony/panel/mainscene/city', 'ceremony/checkStatus', 'ceremony/data/player_guide_data',
    'ceremony/tools/collectFlyApi', 'ceremony/panel/rank/rank_mgr', 'ceremony/error_msg'}) do
  package.preload[m] = function() return true end
end
)";

// The global values the city reads (written to the test folder's data/global.dat).
struct Globals {
    int mine = 12, rank = 8, vitality = 15, godRole = 20, training = 18, tower = 25;
    int battleGuide = 3, legion = 10, activities = 5, forge = 1, store = 1;
    float checkInterval = 30, pollInterval = 60;
};

// A running scene with the panel manager, the sample pack's city layout, a player of a given
// level and the recording scripts.
class CityTest : public ::testing::Test {
protected:
    void SetUp() override {
        kv::Director::instance().reset();
        scene = kv::Scene::create();
        host = kv::Layer::create();
        scene->addChild(host);
        kv::Director::instance().runWithScene(scene);
        kv::Audio::setEngine(std::make_unique<kv::NullAudioEngine>());
        saved_ = kv::FileSystem::instance().searchPaths();
        kv::FileSystem::instance().setSearchPaths(
            {dir.path(), KV_SOURCE_DIR "/content/", KV_BUILD_CONTENT});
        writeGlobals(Globals());
        JsonLoader::sharedLoader()->clean();
        kv::ScriptHost::instance().reset();
        ASSERT_TRUE(openGameBindings());
        ASSERT_TRUE(kv::ScriptHost::instance().executeString(kRecorderScript));
        CUIManager::purgeInstance();
        CUIManager::GetInstance()->Init(host, "");
        CityHooks::instance().reset();
        // No effect pictures in the test: the effects are counted instead.
        CityHooks::instance().makeUIEffect = [this](const std::string& name) {
            effects.push_back(name);
            return kv::Node::create();
        };
        registry()->ClearAllObject();
        self = static_cast<CVXSelfObject*>(registry()->CreateVXObject(0, OBJECT_TYPE_SELF));
        setLevel(10);
        CUserdata::GetInst()->setServerTime(1000);
        CUserdata::GetInst()->setFarmTime(0);
    }
    void TearDown() override {
        CMainSceneMgr::purgeInstance();
        CMainScenePanel::setRandom(nullptr);
        CUIManager::purgeInstance();
        CityHooks::instance().reset();
        registry()->ClearAllObject();
        JsonLoader::sharedLoader()->clean();
        CGameDataMgr::purge();
        kv::ScriptHost::instance().reset();
        kv::FileSystem::instance().setSearchPaths(saved_);
        kv::FileSystem::instance().purgeCache();
        kv::TextureCache::instance().removeAllTextures();
        kv::Audio::setEngine(nullptr);
        kv::Director::instance().reset();
    }

    void writeGlobals(const Globals& g) {
        std::string text = "id\tname\tvalue\nrow\tglobal name\tvalue\n";
        int row = 1;
        auto add = [&](const char* key, const std::string& value) {
            text += std::to_string(row++) + "\t" + key + "\t" + value + "\n";
        };
        add("MineOpenLevel", std::to_string(g.mine));
        add("RankOpenLevel", std::to_string(g.rank));
        add("VitilityOpenLevel", std::to_string(g.vitality));
        add("GetGodRoleOpenLevel", std::to_string(g.godRole));
        add("TrainingOpenLevel", std::to_string(g.training));
        add("TowerOpenLevel", std::to_string(g.tower));
        add("BattleGuide", std::to_string(g.battleGuide));
        add("LegionOpenLevel", std::to_string(g.legion));
        add("ActivitiesOpenLevel", std::to_string(g.activities));
        add("ForgeOpenLevel", std::to_string(g.forge));
        add("StoreOpenLevel", std::to_string(g.store));
        add("CheckBuildingStatusInterval", std::to_string(g.checkInterval));
        add("RequestBuildingStatusInterval", std::to_string(g.pollInterval));
        dir.write("data/global.dat", text);
        kv::FileSystem::instance().purgeCache();
        CGameDataMgr::purge();
    }
    void setLevel(int level) {
        self->InitStatus(kv::JsonDocument::parse("{\"level\": " + std::to_string(level) + "}"));
    }

    // Shows the city as the game does; the panel.
    CMainScenePanel* showCity() {
        CMainSceneMgr::GetInst()->ShowCity();
        return CMainSceneMgr::GetInst()->GetPanel();
    }
    void run(const std::string& code) {
        ASSERT_TRUE(kv::ScriptHost::instance().executeString(code)) << code;
    }
    // The recorded script calls since the last take.
    static std::vector<std::string> takeCalls() {
        lua_State* L = kv::ScriptHost::instance().state();
        std::vector<std::string> out;
        lua_getglobal(L, "calls");
        for (int i = 1;; ++i) {
            lua_rawgeti(L, -1, i);
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            out.push_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        kv::ScriptHost::instance().executeString("calls = {}");
        return out;
    }
    static bool has(const std::vector<std::string>& calls, const std::string& call) {
        for (const auto& c : calls)
            if (c == call) return true;
        return false;
    }
    static void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) kv::Director::instance().mainLoop(dt);
    }
    static void tap(kv::ui::Widget* w) {
        ASSERT_NE(w, nullptr);
        const kv::Rect r = w->getWorldRect();
        auto& touches = kv::TouchDispatcher::instance();
        touches.touchBegan(1, r.getMidX(), r.getMidY());
        touches.touchEnded(1, r.getMidX(), r.getMidY());
    }
    static CVXObjectManager* registry() { return CVXObjectManager::GetInst(); }

    kvtest::TempDir dir;
    kv::Scene* scene = nullptr;
    kv::Layer* host = nullptr;
    CVXSelfObject* self = nullptr;
    std::vector<std::string> effects;

private:
    std::vector<std::string> saved_;
};

}  // namespace citytest
