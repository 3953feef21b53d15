// The battle field on the sample pack with a full 9 against 9 report (every legion on the grid
// striking in turn, nobody falling).
// - BM_FieldFrame: one frame mid-battle, the frame's update (the driver, the legions' queues,
//   actions and animations) plus its software render on one thread, as a share of a 16.7 ms
//   frame ("frame%", with "update%" and "render%" beside it). Baseline in the same run: the same
//   field with one legion a side (legions:1).
// - BM_WholeBattleFast: a whole 9 against 9 battle of 3 rounds at the fast speed, headless
//   without rendering, from the open to the result screen: "wall/game" is its wall time against
//   the game time it covers (the set-up of the stage is outside both).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "Classes/anim/AnimationMgr.h"
#include "Classes/anim/PosAniMgr.h"
#include "Classes/app/base/ScriptBridge.h"
#include "Classes/app/bindings/GameBindings.h"
#include "Classes/battle/BattleDatabase.h"
#include "Classes/battle/BattleEntry.h"
#include "Classes/battle/BattleMan.h"
#include "Classes/battle/CoreBattle.h"
#include "Classes/battle/EffectDatabase.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXSelfObject.h"
#include "Classes/ui/JsonLoader.h"
#include "Classes/ui/root_ui_impl.h"
#include "engine/audio/Audio.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/director/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/json/JsonDocument.h"
#include "engine/render/cpu/CpuRenderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/script/ScriptHost.h"
#include "engine/settings/UserSettings.h"

namespace {

using namespace kv;

constexpr int kWidth = 1136, kHeight = 640;
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr double kDt = 1.0 / 60.0;

constexpr char kScripts[] = R"(
results = 0
function resultCount() return results end
function showBattleVictoryAPI() results = results + 1 end
BattleFailedPanel = {show = function() results = results + 1 end}
function getCoreBattleUnitTime() return GetUnitTimeFromC() end
function ChatMainPanel_closePanelAndHide() end
function closePlayerGuidePanelAPI() end
for _, m in ipairs({'ceremony/panel/battle_result/battle_victory_panel',
    'ceremony/panel/battle_result/battle_failed_panel'}) do
  package.preload[m] = function() return true end
end
)";

// `rounds` rounds in which each legion of both teams (`side` a team) strikes the one facing it.
std::string fullReport(int side, int rounds) {
    auto team = [side](int firstId) {
        std::string t = "{";
        for (int p = 0; p < side; ++p) {
            t += (p ? "," : "") + std::string("\"") + std::to_string(p) +
                 "\":{\"id\":" + std::to_string(firstId + p % 6) +
                 ",\"soldier_level\":2,\"total_blood\":100000,\"health\":100000,\"power\":0}";
        }
        return t + "}";
    };
    std::string json =
        "{\"success\":1,\"atk_name\":\"Left\",\"def_name\":\"Right\","
        "\"atk_team_health\":" +
        std::to_string(100000 * side) + ",\"def_team_health\":" + std::to_string(100000 * side) +
        ",\"atk_team\":" + team(1) + ",\"def_team\":" + team(10001) + ",\"rounds\":{";
    int health = 100000;
    for (int r = 1; r <= rounds; ++r) {
        json += (r > 1 ? "," : "") + std::string("\"") + std::to_string(r) + "\":[";
        for (int t = 0; t < 2 * side; ++t) {
            const int atk = t % 2, pos = t / 2;
            health -= 10;
            const std::string p = std::to_string(pos), h = std::to_string(health);
            json += (t ? "," : "") + std::string("{\"atk\":") + std::to_string(atk) +
                    ",\"atk_pos\":" + p + ",\"skill\":0,\"isself\":0,\"bomb\":0,\"atk_succ\":1," +
                    "\"def_succ\":1,\"visible\":1,\"def_pos\":[" + p + "],\"atk_status\":{\"" + p +
                    "\":[0,-1," + h + ",0,100,0,0,0]},\"def_status\":{\"" + p + "\":[0,-1," + h +
                    ",-10,40,0,-10,0]}}";
        }
        json += "]";
    }
    return json + "}}";
}

// The sample pack, the panel manager on a running scene, the scripts the field calls and a
// player above the speed level.
class Stage {
public:
    explicit Stage(bool fast) {
        auto& director = Director::instance();
        director.reset();
        director.setFrameSize(kWidth, kHeight);
        director.setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::EXACT_FIT);
        scene = Scene::create();
        Layer* host = Layer::create();
        scene->addChild(host);
        director.runWithScene(scene);
        Audio::setEngine(std::make_unique<NullAudioEngine>());
        FileSystem::instance().setSearchPaths(
            {KV_SOURCE_DIR "/content/", KV_BUILD_DIR "/content/"});
        FileSystem::instance().setWritableDir("");
        UserSettings::instance().reload();
        UserSettings::instance().setInteger("slayFieldSpeedMode", fast ? 1 : 0);
        UserSettings::instance().setBool("slayFieldEffectMode", true);
        ScriptHost::instance().reset();
        openGameBindings();
        ScriptHost::instance().executeString(kScripts);
        CUIManager::purgeInstance();
        CUIManager::GetInstance()->Init(host, "");
        CoreBattle::Reset();
        installBattleField();
        CVXObjectManager::GetInst()->ClearAllObject();
        auto* self = static_cast<CVXSelfObject*>(
            CVXObjectManager::GetInst()->CreateVXObject(0, OBJECT_TYPE_SELF));
        self->InitStatus(JsonDocument::parse("{\"level\": 30}"));
    }
    ~Stage() {
        BattleMan::purgeInstance();
        SetBattleFieldLoader(nullptr);
        CUIManager::purgeInstance();
        CVXObjectManager::GetInst()->ClearAllObject();
        JsonLoader::sharedLoader()->clean();
        CGameDataMgr::purge();
        BattleDatabase::purge();
        EffectDatabase::purge();
        CAnimationMgr::purge();
        PosAniMgr::sharedMgr()->clear();
        ScriptHost::instance().reset();
        Audio::setEngine(nullptr);
        Director::instance().reset();
    }
    static SlayFieldPanel* field() { return BattleMan::GetInst()->GetPanel(); }
    static int results() { return executeIntegerFunc("resultCount", ""); }

    Scene* scene = nullptr;
};

void BM_FieldFrame(benchmark::State& state) {
    const int side = int(state.range(0));
    Stage stage(false);
    LoadBattleForLuaPlay(fullReport(side, 15), 0, 999);
    // Into the battle: the first turns played, legions under way.
    for (int i = 0; i < 600; ++i) Director::instance().mainLoop(kDt);
    CpuRenderer renderer;
    renderer.setThreads(1);
    using Clock = std::chrono::steady_clock;
    double update = 0, render = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        Director::instance().mainLoop(kDt);
        auto t1 = Clock::now();
        renderer.render(*stage.scene);
        auto t2 = Clock::now();
        update += std::chrono::duration<double, std::milli>(t1 - t0).count();
        render += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["frame%"] = (update + render) / n / kFrameMs * 100.0;
    state.counters["update%"] = update / n / kFrameMs * 100.0;
    state.counters["render%"] = render / n / kFrameMs * 100.0;
    state.counters["drawCalls"] = double(renderer.stats().drawCalls);
    SlayFieldPanel* f = Stage::field();
    state.counters["legions"] =
        f ? double(f->getAttackerLegions().size() + f->getDefenderLegions().size()) : 0;
    state.counters["turnsPlayed"] = f ? double(f->getPlayedTurns()) : 0;
    if (!f || f->getState() != SlayFieldPanel::E_PLAYING) state.SkipWithError("not playing");
}
BENCHMARK(BM_FieldFrame)
    ->ArgName("legions")
    ->Arg(1)
    ->Arg(9)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_WholeBattleFast(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    double wall = 0, game = 0;
    const std::string report = fullReport(9, 3);
    for (auto _ : state) {
        Stage stage(true);
        auto t0 = Clock::now();
        LoadBattleForLuaPlay(report, 0, 999);
        int frames = 0;
        while (Stage::results() == 0 && frames < 200000) {
            Director::instance().mainLoop(kDt);
            ++frames;
        }
        wall += std::chrono::duration<double>(Clock::now() - t0).count();
        game += frames * kDt;
        if (Stage::results() != 1) state.SkipWithError("no result screen");
        if (Stage::field()) state.counters["turnsPlayed"] = Stage::field()->getPlayedTurns();
    }
    const double n = double(state.iterations());
    state.counters["gameSeconds"] = game / n;
    state.counters["wallSeconds"] = wall / n;
    state.counters["wall/game"] = wall / game;
}
BENCHMARK(BM_WholeBattleFast)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
