// One battle frame of 18 legions (9 against 9, five soldiers each, all animating: the left team
// attacking, the right team standing) as a share of a 16.7 ms frame ("frame%"): the frame's
// update (actions, animations, the legions' queues) and, beside it, the software render of that
// frame on 1 and 4 threads. Baseline in the same run: the update of the same 90 soldier sprites
// playing the same animations outside any legion.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/anim/AnimationMgr.h"
#include "Classes/anim/PosAniMgr.h"
#include "Classes/anim/PosAnimationSpr.h"
#include "Classes/battle/BattleDatabase.h"
#include "Classes/battle/Legion.h"
#include "engine/director/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/render/cpu/CpuRenderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/script/ScriptHost.h"

namespace {

using namespace kv;

// The window and the design resolution both take this size, so EXACT_FIT scales by 1 and the
// positions below are also pixels.
constexpr int kWidth = 1136, kHeight = 640;
constexpr double kFrameMs = 1000.0 / 60.0;
// Simulated step handed to mainLoop: animations advance 1/60 s per iteration however long the
// iteration really takes, so the work doesn't depend on the machine's speed.
constexpr double kDt = 1.0 / 60.0;

// The sample blade soldiers under the path of role ids above 100000, in a folder of their own.
class Art {
public:
    Art() {
        dir_ = std::filesystem::temp_directory_path() / "kv_bench_legion";
        const std::filesystem::path from =
            std::filesystem::path(KV_SOURCE_DIR) / "content/animation/soldier_dao_1";
        const std::filesystem::path to = dir_ / "animation/ours/11/1";
        std::filesystem::create_directories(to);
        // Two actions by three endings give six files. Overwriting lets a folder left by an
        // interrupted run be reused, and copy_file throws if a source is absent.
        for (const char* action : {"stand", "attack"})
            for (const char* ext : {".plist", ".png", "_pi.txt"})
                std::filesystem::copy_file(from / (std::string(action) + ext),
                                           to / (std::string(action) + ext),
                                           std::filesystem::copy_options::overwrite_existing);
        // The temporary folder becomes the sole search path, so names like
        // "animation/ours/11/1/stand" resolve to the copies made above.
        FileSystem::instance().setSearchPaths({dir_.string()});
        FileSystem::instance().purgeCache();
        ScriptHost::instance().reset();
        ScriptHost::instance().executeString("function getCoreBattleUnitTime() return 0.1 end");
    }
    ~Art() {
        // With an error_code a failed removal is ignored; the throwing overload would end the
        // process from inside a destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::filesystem::path dir_;
};

// Resets the director before building, so each row starts from a fresh scene. The backdrop sits at
// z -1, under the legions, whose z runs from 94 to 102.
Scene* startScene() {
    auto& director = Director::instance();
    director.reset();
    director.setFrameSize(kWidth, kHeight);
    director.setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::EXACT_FIT);
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    scene->addChild(LayerColor::create(Color4B(92, 120, 70, 255)), -1);
    return scene;
}

// Keeps every left legion attacking, turn after turn.
struct Looper : IBattlePlayer {
    // Borrowed pointers to the left legions, filled by buildField. The scene holds the nodes, so
    // they must not be used after the director's reset.
    std::vector<CLegion*> attackers;
    void onElementDone() override {}
    void onElementStarted() override {}
    int GetAttackerCount() override { return 1; }
    int GetDefenderCount() override { return 0; }
    void GetAttackerIndexSet(std::set<int>& s) override { s = {0}; }
    Vec2 GetPositionByPos(bool, int) override { return Vec2(); }
    int GetTargetPosIndex(int) override { return 0; }
    Vec2 GetTargetPosition(bool, int) override { return Vec2(); }
    int CalcZOrderByPosIndex(int p) override { return 100 + p % 3 - 3 * (p / 3); }
    void GetAtkStatusSet(std::set<int>& s) override { s = {0}; }
    void getAliveIndexSet(bool, std::set<int>& s) override { s = {0}; }
    // The update callbacks are empty, so attacks change no health, position, power or buffs
    // through this player and the load stays even over a long run.
    void UpdateHealth(int, int, bool, int, int) override {}
    void UpdateLegionPosition(CLegion*, bool, int) override {}
    void UpdatePower(int, bool, int, int) override {}
    void UpdateBuffState(int, bool, int, int, bool) override {}
};

struct Field {
    Scene* scene = nullptr;
    std::vector<CLegion*> legions;
};

// Needs a live Art, whose files role id 100001 uses, and a looper with no attackers yet, since
// left legions are appended to it.
Field buildField(Looper& looper) {
    Field f;
    f.scene = startScene();
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < 9; ++i) {
            const bool home = side == 0;
            CLegion* l = CLegion::create(home);
            SBattleTeam team;
            team.total_blood = team.health = 1000;
            l->updateRoleId(100001);
            l->updateInitStatus(1000, 0);
            l->SetData(1, 0, i, team);
            l->InitSoldiers(1, !home);
            l->InitBar(home);
            // i / 3 is the column, counted away from the middle, and i % 3 the row. For i = 5 that
            // is column 1, row 2: x is 290 on the left or 846 on the right, y is 450. The sides
            // mirror each other about x = 568.
            const float x = home ? 420 - 130 * (i / 3) : 716 + 130 * (i / 3);
            l->setPosition(x, 150 + 150 * (i % 3));
            // Same formula as Looper::CalcZOrderByPosIndex, so a legion keeps one z whichever of
            // the two sets it; i = 5 gives 100 + 2 - 3 = 99.
            f.scene->addChild(l, 100 + i % 3 - 3 * (i / 3));
            f.legions.push_back(l);
            if (home) looper.attackers.push_back(l);
        }
    }
    // A frame of zero length gets the first mainLoop's one-time work done before anything is
    // timed.
    Director::instance().mainLoop(0);
    return f;
}

// Queues a long run of attacks on every left legion.
void keepAttacking(Looper& looper) {
    for (CLegion* l : looper.attackers) {
        // A legion with commands left is skipped, so a refill comes only once its queue is empty,
        // and the pump is started again just for those refilled.
        if (l->queuedCommands() > 0) continue;
        for (int k = 0; k < 50; ++k)
            l->appendCmd(new LegionCommand(LegionCmdType::E_SKILL, "skill0,0"));
        l->startPump(&looper);
    }
}

// Art is declared first and so destroyed last: its files outlive the looper and the scene, which
// is dropped by the reset at the end.
void BM_LegionFrameUpdate(benchmark::State& state) {
    Art art;
    Looper looper;
    Field f = buildField(looper);
    keepAttacking(looper);
    using Clock = std::chrono::steady_clock;
    double ms = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        Director::instance().mainLoop(kDt);
        ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        // Refilling queues is the benchmark's own work, so it is kept out of the reported time; ms
        // already leaves it out, as its clock stops before this.
        state.PauseTiming();
        keepAttacking(looper);
        state.ResumeTiming();
    }
    // Mean frame time over the 16.7 ms budget: 500 ms over 1000 iterations is 0.5 ms a frame, or
    // 3%.
    state.counters["frame%"] = ms / double(state.iterations()) / kFrameMs * 100.0;
    // Counted once after the last frame, as evidence that the soldiers were animating. It has to
    // come before the reset, which lets go of the legions.
    size_t running = 0;
    for (CLegion* l : f.legions)
        for (CSoldier* s : l->getSoldiers()) running += s->getNumberOfRunningActions();
    state.counters["soldierActions"] = double(running);
    // The scene goes first, then the animation caches its sprites drew on, so the next row loads
    // its art anew.
    Director::instance().reset();
    CAnimationMgr::purge();
    PosAniMgr::sharedMgr()->clear();
}
BENCHMARK(BM_LegionFrameUpdate)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Times drawing alone: no mainLoop runs inside the loop, so each iteration renders the same frozen
// scene and thread counts compare on equal work.
void BM_LegionFrameRender(benchmark::State& state) {
    Art art;
    Looper looper;
    Field f = buildField(looper);
    keepAttacking(looper);
    // Twenty steps of 1/60 s bring the scene a third of a second into the attacks.
    for (int i = 0; i < 20; ++i) Director::instance().mainLoop(kDt);  // mid-attack
    CpuRenderer renderer;
    renderer.setThreads(int(state.range(0)));
    using Clock = std::chrono::steady_clock;
    double ms = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        renderer.render(*f.scene);
        ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    state.counters["frame%"] = ms / double(state.iterations()) / kFrameMs * 100.0;
    state.counters["drawCalls"] = double(renderer.stats().drawCalls);
    Director::instance().reset();
    CAnimationMgr::purge();
    PosAniMgr::sharedMgr()->clear();
}
// Wall time is needed here because the default CPU time covers just the main thread and would miss
// work done on the renderer's other threads.
BENCHMARK(BM_LegionFrameRender)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Baseline: 90 bare soldier sprites, half attacking, half standing, both on repeat.
void BM_BareSpritesFrameUpdate(benchmark::State& state) {
    Art art;
    Scene* scene = startScene();
    for (int i = 0; i < 90; ++i) {
        PosAnimationSpr* s = PosAnimationSpr::create();
        // Eighteen columns 60 apart and five rows 100 apart: i = 37 is column 1, row 2, at (100,
        // 300).
        s->setPosition(float(40 + (i % 18) * 60), float(100 + (i / 18) * 100));
        scene->addChild(s);
        // Even sprites attack and odd ones stand, 45 of each, matching the 9 legions of five
        // soldiers on either side.
        s->ChangeAnimation(i % 2 ? "animation/ours/11/1/stand" : "animation/ours/11/1/attack",
                           true);
    }
    Director::instance().mainLoop(0);
    using Clock = std::chrono::steady_clock;
    double ms = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        Director::instance().mainLoop(kDt);
        ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    state.counters["frame%"] = ms / double(state.iterations()) / kFrameMs * 100.0;
    size_t running = 0;
    // The children include the backdrop layer, which is given no action here, so the sum reflects
    // the sprites.
    for (Node* n : scene->getChildren()) running += n->getNumberOfRunningActions();
    state.counters["spriteActions"] = double(running);
    Director::instance().reset();
    CAnimationMgr::purge();
    PosAniMgr::sharedMgr()->clear();
}
// Same unit and clock as BM_LegionFrameUpdate, so the gap between the two rows is what the legions
// add.
BENCHMARK(BM_BareSpritesFrameUpdate)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
