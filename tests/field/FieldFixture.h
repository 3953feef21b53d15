#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <lua.hpp>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/anim/AnimationMgr.h"
#include "Classes/anim/PosAniMgr.h"
#include "Classes/app/bindings/GameBindings.h"
#include "Classes/battle/BattleClock.h"
#include "Classes/battle/BattleDatabase.h"
#include "Classes/battle/BattleEntry.h"
#include "Classes/battle/BattleMan.h"
#include "Classes/battle/CoreBattle.h"
#include "Classes/battle/DebuffConfig.h"
#include "Classes/battle/EffectDatabase.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXSelfObject.h"
#include "Classes/ui/JsonLoader.h"
#include "Classes/ui/root_ui_impl.h"
#include "Classes/util/Snd.h"
#include "engine/audio/Audio.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/director/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/LogCapture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/script/ScriptHost.h"
#include "engine/settings/UserSettings.h"
#include "engine/texture/TextureCache.h"
#include "tests/support/TempDir.h"

namespace fieldtest {

// The scripts the field hands over to, recording into `calls`; the unit time is the native
// speed switch's, as the sample pack's scripts have it.
constexpr char kRecorderScript[] = R"(
calls = {}
local function record(name)
  return function(...)
    local parts = {name}
    for i = 1, select('#', ...) do parts[#parts + 1] = tostring(select(i, ...)) end
    calls[#calls + 1] = table.concat(parts, ' ')
  end
end
showBattleVictoryAPI = record('showBattleVictoryAPI')
setUnrealBattleEndAPI = record('setUnrealBattleEndAPI')
BattleFailedPanel = {show = function() calls[#calls + 1] = 'BattleFailedPanel:show' end}
function getBattleTalkDuplicateData() return '' end
function getBattleTalkOneRideData() return '' end
function getBattleTalkProtectData() return '' end
function isDuplicateFirstKill() return 0 end
function getGodOffset() return '' end
function ChatMainPanel_closePanelAndHide() end
function closePlayerGuidePanelAPI() end
function getCoreBattleUnitTime() return GetUnitTimeFromC() end
for _, m in ipairs({'ceremony/panel/battle_result/battle_victory_panel',
    'ceremony/panel/battle_result/battle_failed_panel', 'ceremony/data/player_guide_data',
    'ceremony/data/battle_talk', 'ceremony/data/battle_data', 'ceremony/data/user_data'}) do
  package.preload[m] = function() return true end
end
)";

// A running 1136 x 640 scene with the panel manager, the sample pack (tables, layouts, soldier
// art), a player of level 20 and the recording scripts; every frame is 1/60 s of the test clock.
class FieldTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr int kW = 1136, kH = 640;

    void SetUp() override {
        auto& director = kv::Director::instance();
        director.reset();
        director.setFrameSize(kW, kH);
        director.setDesignResolutionSize(kW, kH, kv::ResolutionPolicy::EXACT_FIT);
        scene = kv::Scene::create();
        host = kv::Layer::create();
        scene->addChild(host);
        director.runWithScene(scene);
        auto engine = std::make_unique<kv::NullAudioEngine>();
        audio = engine.get();
        kv::Audio::setEngine(std::move(engine));
        saved_ = kv::FileSystem::instance().searchPaths();
        savedWritable_ = kv::FileSystem::instance().writableDir();
        kv::FileSystem::instance().setSearchPaths(
            {dir.path(), KV_SOURCE_DIR "/content/", KV_BUILD_CONTENT});
        kv::FileSystem::instance().setWritableDir(dir.path() + "/w/");
        kv::UserSettings::instance().reload();
        purgeTables();
        JsonLoader::sharedLoader()->clean();
        kv::ScriptHost::instance().reset();
        ASSERT_TRUE(openGameBindings());
        ASSERT_TRUE(kv::ScriptHost::instance().executeString(kRecorderScript));
        CUIManager::purgeInstance();
        CUIManager::GetInstance()->Init(host, "");
        CoreBattle::Reset();
        installBattleField();
        registry()->ClearAllObject();
        self = static_cast<CVXSelfObject*>(registry()->CreateVXObject(0, OBJECT_TYPE_SELF));
        setLevel(20);
        Snd::SndEffectMgr::getInst()->setClock([this] {
            return Snd::SndEffectMgr::Clock::time_point(
                std::chrono::duration_cast<Snd::SndEffectMgr::Clock::duration>(
                    std::chrono::duration<double>(1000 + now)));
        });
    }
    void TearDown() override {
        BattleMan::purgeInstance();
        SetBattleFieldLoader(nullptr);
        SetBattleClock(nullptr);
        CUIManager::purgeInstance();
        Snd::deactivateSndEffect();
        Snd::SndEffectMgr::getInst()->setClock(nullptr);
        registry()->ClearAllObject();
        JsonLoader::sharedLoader()->clean();
        purgeTables();
        CoreBattle::Reset();
        kv::ScriptHost::instance().reset();
        kv::FileSystem::instance().setSearchPaths(saved_);
        kv::FileSystem::instance().setWritableDir(savedWritable_);
        kv::UserSettings::instance().reload();
        kv::FileSystem::instance().purgeCache();
        kv::TextureCache::instance().removeAllTextures();
        kv::Audio::setEngine(nullptr);
        kv::Director::instance().reset();
    }
    static void purgeTables() {
        CGameDataMgr::purge();
        BattleDatabase::purge();
        EffectDatabase::purge();
        DebuffConfig::purge();
        CAnimationMgr::purge();
        PosAniMgr::sharedMgr()->clear();
    }

    void setLevel(int level) {
        self->InitStatus(kv::JsonDocument::parse("{\"level\": " + std::to_string(level) + "}"));
    }
    static std::string sample(const std::string& name) {
        std::ifstream in(std::string(KV_SOURCE_DIR) + "/content/battle/" + name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Opens the field for a report text as the scripts do.
    static bool open(const std::string& json, int skippable = 0, int fromPlace = 999) {
        return LoadBattleForLuaPlay(json, skippable, fromPlace);
    }
    static SlayFieldPanel* field() { return BattleMan::GetInst()->GetPanel(); }

    void step() {
        now += kFrame;
        kv::Director::instance().mainLoop(kFrame);
    }
    void run(double seconds) {
        const int n = int(seconds / kFrame + 0.5);
        for (int i = 0; i < n; ++i) step();
    }
    // Frames until `done` holds (true) or `limit` seconds passed (false).
    template <class Done>
    bool runUntil(Done&& done, double limit) {
        const double end = now + limit;
        while (now < end) {
            if (done()) return true;
            step();
        }
        return done();
    }
    // Frames until a result screen was asked for; false after `limit` seconds.
    bool runToResult(double limit = 600) {
        return runUntil([this] { return resultCalls() > 0; }, limit);
    }
    int resultCalls() {
        int n = 0;
        for (const std::string& c : peekCalls())
            n += c.rfind("showBattleVictoryAPI", 0) == 0 || c == "BattleFailedPanel:show";
        return n;
    }
    static std::vector<std::string> peekCalls() {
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
        return out;
    }
    static void clearCalls() { kv::ScriptHost::instance().executeString("calls = {}"); }
    static CVXObjectManager* registry() { return CVXObjectManager::GetInst(); }

    kvtest::TempDir dir;
    kv::Scene* scene = nullptr;
    kv::Layer* host = nullptr;
    CVXSelfObject* self = nullptr;
    double now = 0;
    kv::NullAudioEngine* audio = nullptr;

private:
    std::vector<std::string> saved_;
    std::string savedWritable_;
};

}  // namespace fieldtest
