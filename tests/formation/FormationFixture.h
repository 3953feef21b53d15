#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <lua.hpp>
#include <memory>
#include <string>
#include <vector>

#include "Classes/app/bindings/GameBindings.h"
#include "Classes/battle/Legion.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/formation/ChooseRolePanel.h"
#include "Classes/formation/EmbattleMgr.h"
#include "Classes/formation/EmbattlePanel.h"
#include "Classes/formation/LegionLayer.h"
#include "Classes/net/CGlobalData.h"
#include "Classes/net/CLoadingAction.h"
#include "Classes/net/CMessageMgr.h"
#include "Classes/net/MessageHooks.h"
#include "Classes/player/Userdata.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXRoleObject.h"
#include "Classes/player/VXSelfObject.h"
#include "Classes/ui/JsonLoader.h"
#include "Classes/ui/MessageBox.h"
#include "Classes/ui/root_ui_impl.h"
#include "devserver/FormData.h"
#include "engine/audio/Audio.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/director/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/json/JsonDocument.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/script/ScriptHost.h"
#include "engine/texture/TextureCache.h"
#include "engine/ui/Label.h"
#include "tests/support/RecordingHttpBackend.h"

namespace formationtest {

// The script functions and modules the formation and the request manager reach, recording
// into `calls`.
constexpr char kRecorderScript[] = R"(
calls = {}
local function record(name)
  return function(...)
    local parts = {name}
    for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
    calls[#calls + 1] = table.concat(parts, ' ')
  end
end
for _, name in ipairs({'showGiftFlag', 'hideGiftFlag', 'showHookFlag', 'hideHookFlag',
    'showSevenDaysFlag', 'hideSevenDaysFlag', 'showDailyTaskFlag', 'hideDailyTaskFlag',
    'ErrorMsgPromptAPI', 'teammemberChangedAPI', 'createRoleItemAPI', 'updateRoleItemAPI'}) do
  _G[name] = record(name)
end
function PlayerCoreData_isLoginOutOfDate() return 0 end
function PlayerCoreData_markLoginDateDigital() end
CityScene = {updatePlayerInfo = function() calls[#calls + 1] = 'CityScene:updatePlayerInfo' end}
package.preload['ceremony/panel/mainscene/city_panel'] = function() return CityScene end
package.preload['ceremony/panel/bag/bag'] = function()
  return {open = function(kind) calls[#calls + 1] = 'bag.open ' .. kind end}
end
function ChatMainPanel_closePanelAndHide() end
for _, m in ipairs({'ceremony/error_msg', 'ceremony/data/player_guide_data', 'ceremony/checkStatus',
    'ceremony/panel/role/role_list_item_pool'}) do
  package.preload[m] = function() return true end
end
)";

// One hero of the sample role table (ids 1..6) with a fight force of its own.
struct Hero {
    int id;
    int fightForce;
    int soldierLevel = 1;
};

constexpr int kUid = 42;

// A running 1136 x 640 scene with the panel manager, the sample pack (its tables and the
// formation layouts), a player of a given level with heroes, and a request manager whose
// requests a recording backend keeps.
class FormationTest : public ::testing::Test {
protected:
    void SetUp() override {
        kv::Director& director = kv::Director::instance();
        director.reset();
        director.setFrameSize(1136, 640);
        director.setDesignResolutionSize(1136, 640, kv::ResolutionPolicy::EXACT_FIT);
        scene = kv::Scene::create();
        host = kv::Layer::create();
        scene->addChild(host);
        director.runWithScene(scene);
        kv::Audio::setEngine(std::make_unique<kv::NullAudioEngine>());
        saved_ = kv::FileSystem::instance().searchPaths();
        kv::FileSystem::instance().setSearchPaths({KV_SOURCE_DIR "/content/", KV_BUILD_CONTENT});
        JsonLoader::sharedLoader()->clean();
        CGameDataMgr::purge();
        kv::ScriptHost::instance().reset();
        ASSERT_TRUE(openGameBindings());
        ASSERT_TRUE(kv::ScriptHost::instance().executeString(kRecorderScript));
        CUIManager::purgeInstance();
        CUIManager::GetInstance()->Init(host, "");
        registry()->ClearAllObject();
        self = static_cast<CVXSelfObject*>(registry()->CreateVXObject(0, OBJECT_TYPE_SELF));
        setLevel(12);
        CUserdata::GetInst()->SetTeam({});

        CGlobalData* login = CGlobalData::GetInst();
        login->resetForTests();
        login->setUserID(kUid);
        login->setOpenID("open-42");
        login->setAuthKey("key-42");
        login->setAuthTime(1700000000);
        login->setGameServerUrl("http://game.test/game");
        auto backend = std::make_unique<kv::test::RecordingHttpBackend>();
        backend_ = backend.get();
        client_ = std::make_unique<kv::HttpClient>(std::move(backend));
        CMessageMgr::setHttpClient(client_.get());
        kv::TouchDispatcher::instance().setDispatchEvents(true);
    }
    void TearDown() override {
        CEmbattleMgr::purgeInstance();
        CLoadingAction::GetInst()->stop();
        CMessageMgr::purgeInstance();
        client_->shutdown();
        CMessageMgr::setHttpClient(nullptr);
        client_.reset();
        MessageHooks::instance().reset();
        CGlobalData::GetInst()->resetForTests();
        CUIManager::purgeInstance();
        registry()->ClearAllObject();
        CUserdata::GetInst()->SetTeam({});
        JsonLoader::sharedLoader()->clean();
        CGameDataMgr::purge();
        kv::ScriptHost::instance().reset();
        kv::FileSystem::instance().setSearchPaths(saved_);
        kv::FileSystem::instance().purgeCache();
        kv::TextureCache::instance().removeAllTextures();
        kv::Audio::setEngine(nullptr);
        kv::TouchDispatcher::instance().setDispatchEvents(true);
        kv::Director::instance().reset();
    }

    void setLevel(int level) {
        self->InitStatus(kv::JsonDocument::parse("{\"level\": " + std::to_string(level) +
                                                 ", \"fight_force\": 5200}"));
    }
    void addHeroes(const std::vector<Hero>& heroes) {
        for (const Hero& h : heroes) {
            auto* hero =
                static_cast<CVXRoleObject*>(registry()->CreateVXObject(h.id, OBJECT_TYPE_ROLE));
            hero->InitialEx(
                kv::JsonDocument::parse("{\"id\": " + std::to_string(h.id) + ", \"level\": 5, " +
                                        "\"soldier_level\": " + std::to_string(h.soldierLevel) +
                                        ", \"fight_force\": " + std::to_string(h.fightForce) + "}"),
                h.id);
        }
    }
    CEmbattlePanelBG* open() {
        CEmbattleMgr::GetInst()->ShowPanel();
        frames(30);  // past the show transition
        return CEmbattleMgr::GetInst()->GetPanel();
    }
    static void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) kv::Director::instance().mainLoop(dt);
    }
    static CVXObjectManager* registry() { return CVXObjectManager::GetInst(); }
    static std::vector<int> slots(const LegionLayer* layer) {
        int ids[kFormationSlots];
        layer->getLegionsMapping(ids);
        return std::vector<int>(ids, ids + kFormationSlots);
    }
    // The texts of the prompts on screen, with their colours ("text@r,g,b").
    std::vector<std::string> prompts() const {
        std::vector<std::string> out;
        collect(scene, out);
        return out;
    }
    static void collect(kv::Node* node, std::vector<std::string>& out) {
        for (kv::Node* child : node->getChildren()) {
            auto* label = dynamic_cast<kv::ui::Label*>(child);
            if (label && label->getName() == "prompt_txt_tx") {
                const kv::Color3B c = label->getColor();
                out.push_back(label->getStringValue() + "@" + std::to_string(c.r) + "," +
                              std::to_string(c.g) + "," + std::to_string(c.b));
            }
            collect(child, out);
        }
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
    // The requests sent and not answered, as "act/mod args".
    std::vector<std::string> requests() const {
        std::vector<std::string> out;
        for (const auto& open : backend_->open()) {
            kvdev::Form form;
            kvdev::decodeForm(open.transfer.body, form);
            out.push_back(form["act"] + "/" + form["mod"] + " " + form["args"]);
        }
        return out;
    }
    // Answers the oldest open request with `body` and plays the frame that delivers it.
    void answer(const std::string& body) {
        ASSERT_TRUE(backend_->completeOldest(body));
        client_->waitForAnswers(std::chrono::milliseconds(100));
        frames(1);
    }

    kv::Scene* scene = nullptr;
    kv::Layer* host = nullptr;
    CVXSelfObject* self = nullptr;
    kv::test::RecordingHttpBackend* backend_ = nullptr;
    std::unique_ptr<kv::HttpClient> client_;

private:
    std::vector<std::string> saved_;
};

}  // namespace formationtest
