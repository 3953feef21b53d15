/*
 * Runs battles under a test clock, for tests that drive the field frame by frame. A test opens a
 * report text with open(), advances time with step(), run() or runUntil(), and learns the outcome
 * from the calls the recorder script keeps in place of the real result screens. Tables, settings,
 * the sound clock and the battle singletons outlive a single test, so set-up and tear-down both
 * put them into a known state.
 */
#pragma once

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "Classes/anim/AnimationMgr.h"
#include "Classes/anim/PosAniMgr.h"
#include "Classes/battle/BattleClock.h"
#include "Classes/battle/BattleDatabase.h"
#include "Classes/battle/BattleEntry.h"
#include "Classes/battle/BattleMan.h"
#include "Classes/battle/CoreBattle.h"
#include "Classes/battle/DebuffConfig.h"
#include "Classes/battle/EffectDatabase.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/player/VXSelfObject.h"
#include "Classes/util/Snd.h"
#include "engine/director/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/LogCapture.h"
#include "engine/settings/UserSettings.h"
#include "tests/support/game/GameFixture.h"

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
class FieldTest : public kvtest::GameTest {
protected:
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr int kW = 1136, kH = 640;

    FieldTest() : GameTest(Setup(kRecorderScript).view(kW, kH)) {}

    // The writable directory moves to the temporary one before the settings are read again, so the
    // test does not start from settings saved elsewhere. Tables are dropped before the base
    // set-up, so nothing loaded by an earlier test is reused.
    void SetUp() override {
        savedWritable_ = kv::FileSystem::instance().writableDir();
        kv::FileSystem::instance().setWritableDir(dir.path() + "/w/");
        kv::UserSettings::instance().reload();
        purgeTables();
        GameTest::SetUp();
        // A fatal failure in the base may leave the scene and the player unfinished, and the steps
        // below build on them.
        if (HasFatalFailure()) return;
        CoreBattle::Reset();
        installBattleField();
        setLevel(20);
        // Sound time follows now instead of real time, with 1000 s as its value at the start. The
        // lambda holds this fixture, so TearDown has to take it out again.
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
        GameTest::TearDown();
        Snd::deactivateSndEffect();
        Snd::SndEffectMgr::getInst()->setClock(nullptr);
        purgeTables();
        CoreBattle::Reset();
        kv::FileSystem::instance().setWritableDir(savedWritable_);
        kv::UserSettings::instance().reload();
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
        // A path that cannot be opened gives an empty string and no error.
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
        // Time moves first, so code that runs within the frame sees the time at the frame's end.
        now += kFrame;
        kv::Director::instance().mainLoop(kFrame);
    }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.1 s gives 6, even if the division comes out
        // slightly below.
        const int n = int(seconds / kFrame + 0.5);
        for (int i = 0; i < n; ++i) step();
    }
    // Frames until `done` holds (true) or `limit` seconds passed (false).
    template <class Done>
    bool runUntil(Done&& done, double limit) {
        // The limit counts test time, so it bounds the number of frames and not the real wait. The
        // condition is checked before each frame and once more after the last, so a result reached
        // in the final frame still counts.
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
        // Victory is recorded with its arguments after the name, so the start of the entry is
        // compared; the failed panel writes a fixed text. setUnrealBattleEndAPI is recorded as
        // well but does not count as a result here.
        for (const std::string& c : peekCalls())
            n += c.rfind("showBattleVictoryAPI", 0) == 0 || c == "BattleFailedPanel:show";
        return n;
    }
    double now = 0;

private:
    std::string savedWritable_;
};

}  // namespace fieldtest
