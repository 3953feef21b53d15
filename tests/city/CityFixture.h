/*
 * Gives the city tests a running game in which whatever the city asks of the scripts is recorded
 * instead of done. The recorder script goes to GameTest through the constructor; SetUp then writes
 * the global values, swaps the effect factory for one that notes names, and sets the player's
 * level and times. A test shows the city with showCity and compares the recorded calls, the
 * effects and the widgets. Tests that need other global values call writeGlobals before showCity.
 * The hooks, the random source and the managers are shared by the whole process, so TearDown puts
 * them back.
 */
#pragma once

#include <string>
#include <vector>

#include "Classes/city/CityHooks.h"
#include "Classes/city/MainSceneMgr.h"
#include "Classes/city/MainScenePanel.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/player/Userdata.h"
#include "Classes/player/VXSelfObject.h"
#include "engine/files/FileSystem.h"
#include "engine/json/JsonDocument.h"
#include "tests/support/game/GameFixture.h"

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
    // An opening level counts as reached when the player's level equals it: with SetUp's level 10,
    // legion (10) is open and mine (12) is not.
    int mine = 12, rank = 8, vitality = 15, godRole = 20, training = 18, tower = 25;
    int battleGuide = 3, legion = 10, activities = 5, forge = 1, store = 1;
    float checkInterval = 30, pollInterval = 60;
};

// A running scene with the panel manager, the sample pack's city layout, a player of a given
// level and the recording scripts.
class CityTest : public kvtest::GameTest {
protected:
    CityTest() : GameTest(Setup(kRecorderScript)) {}

    void SetUp() override {
        GameTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function; without this check the rest
        // would run on a half-built game.
        if (HasFatalFailure()) return;
        writeGlobals(Globals());
        // Has to come before the hook is set, or it would clear it again.
        CityHooks::instance().reset();
        // No effect pictures in the test: the effects are counted instead.
        CityHooks::instance().makeUIEffect = [this](const std::string& name) {
            effects.push_back(name);
            // An empty node stands in for the effect, so the city still has something to attach.
            return kv::Node::create();
        };
        setLevel(10);
        // With 1000 seconds since farm time 0, the farm is ready for harvest at the start.
        CUserdata::GetInst()->setServerTime(1000);
        CUserdata::GetInst()->setFarmTime(0);
    }
    void TearDown() override {
        // The city goes before the game under it is taken down. The hooks are reset last, since
        // makeUIEffect captures this fixture and must not outlive it.
        CMainSceneMgr::purgeInstance();
        // The random source is static, so one test's dice would carry over into the next.
        CMainScenePanel::setRandom(nullptr);
        GameTest::TearDown();
        CityHooks::instance().reset();
    }

    void writeGlobals(const Globals& g) {
        // The table is tab-separated with two heading lines; the data rows follow, numbered from
        // 1.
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
        // std::to_string writes a float with six decimals, so 30 is stored as 30.000000.
        add("CheckBuildingStatusInterval", std::to_string(g.checkInterval));
        add("RequestBuildingStatusInterval", std::to_string(g.pollInterval));
        dir.write("data/global.dat", text);
        // Both the cached file and the data manager built from it have to go, or the old values
        // would still be read.
        kv::FileSystem::instance().purgeCache();
        CGameDataMgr::purge();
    }
    void setLevel(int level) {
        self->InitStatus(kv::JsonDocument::parse("{\"level\": " + std::to_string(level) + "}"));
    }

    // Shows the city as the game does; the panel.
    CMainScenePanel* showCity() {
        // The panel can be null if showing fails, so callers check it before use.
        CMainSceneMgr::GetInst()->ShowCity();
        return CMainSceneMgr::GetInst()->GetPanel();
    }
    // Names of the effects the city asked for, in order.
    std::vector<std::string> effects;
};

}  // namespace citytest
