/*
 * Gives battle tests a legion that can run without a real battle field. LegionTest writes small
 * frame sets and tables, installs a silent audio engine and ties the sound clock to the test's own
 * time. FakePlayer answers a legion's questions with simple fixed positions and logs what the
 * legion reports. Both read the same clock, which step() moves by one frame before the director
 * runs, so events, sounds and command starts can be compared in time. A usual test makes a legion,
 * appends commands, starts the pump with the player and calls run().
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Classes/anim/AnimationMgr.h"
#include "Classes/anim/PosAniMgr.h"
#include "Classes/battle/BattleDatabase.h"
#include "Classes/battle/DebuffConfig.h"
#include "Classes/battle/EffectDatabase.h"
#include "Classes/battle/Legion.h"
#include "Classes/util/Snd.h"
#include "engine/audio/Audio.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/director/Director.h"
#include "engine/log/LogCapture.h"
#include "engine/script/ScriptHost.h"
#include "tests/anim/AnimFixture.h"
#include "tests/engine/EngineFixture.h"

namespace kvtest {

// A battle field stand-in: squares on a line, every call logged with the time it came.
class FakePlayer : public IBattlePlayer {
public:
    // Keeps the address, not the value, so an event gets the time of its call. The clock must
    // outlive the player.
    explicit FakePlayer(const double* clock) : clock_(clock) {}

    struct Event {
        double t;
        std::string what;
    };
    std::vector<Event> events;
    // Answers the attacker count, the index set and the status set alike, so a test changes them
    // together.
    std::set<int> atkStatus{0};
    std::vector<int> defPos{0};

    int count(const std::string& what) const {
        int n = 0;
        for (const Event& e : events) n += e.what == what;
        return n;
    }
    double timeOf(const std::string& what) const {
        // The first match wins; -1 means it was never logged, as the clock starts at 0.
        for (const Event& e : events)
            if (e.what == what) return e.t;
        return -1;
    }

    void onElementDone() override { log("done"); }
    void onElementStarted() override { log("started"); }
    int GetAttackerCount() override { return int(atkStatus.size()); }
    int GetDefenderCount() override { return int(defPos.size()); }
    void GetAttackerIndexSet(std::set<int>& set) override { set = atkStatus; }
    kv::Vec2 GetPositionByPos(bool side, int pos) override {
        // Squares run from 0 to 8. Square 4 is at (140, 120) on the home side and at (640, 120) on
        // the other.
        if (pos < 0 || pos > 8) return kv::Vec2();
        return kv::Vec2((side ? 100.0f : 600.0f) + 10 * pos, 100.0f + 5 * pos);
    }
    int GetTargetPosIndex(int i) override {
        // The argument is an index into defPos, not a square; out of range it falls back to square
        // 0, while GetTargetPosition gives a default point.
        return i >= 0 && i < int(defPos.size()) ? defPos[size_t(i)] : 0;
    }
    kv::Vec2 GetTargetPosition(bool side, int i) override {
        if (i < 0 || i >= int(defPos.size())) return kv::Vec2();
        return GetPositionByPos(side, defPos[size_t(i)]);
    }
    // Squares in a row of three rise by 1 and each further row drops by 3: square 4 gives 100 + 1
    // - 3 = 98. The nine squares all get different orders.
    int CalcZOrderByPosIndex(int pos) override { return 100 + pos % 3 - 3 * (pos / 3); }
    void GetAtkStatusSet(std::set<int>& set) override { set = atkStatus; }
    void getAliveIndexSet(bool, std::set<int>& set) override { set = {0}; }
    void UpdateHealth(int health, int delta, bool, int, int) override {
        // The side and the other arguments are left out, so a test matches the text "health 700
        // -300".
        log("health " + std::to_string(health) + " " + std::to_string(delta));
    }
    void UpdateLegionPosition(CLegion*, bool isHome, int pos) override {
        log("position " + std::to_string(isHome) + " " + std::to_string(pos));
    }
    void UpdatePower(int power, bool, int, int) override { log("power " + std::to_string(power)); }
    void UpdateBuffState(int, bool, int, int bit, bool on) override {
        log("buff " + std::to_string(bit) + " " + std::to_string(on));
    }

private:
    void log(const std::string& what) { events.push_back({*clock_, what}); }
    const double* clock_;
};

// Soldier frame sets (role ids above 100000 read "animation/ours/1<rank>/<type>/<action>"),
// the three battle tables, a unit time the test sets, and the sound engine's call log.
class LegionTest : public EngineTest {
protected:
    static constexpr int kRole = 100001;  // rank 1, type 1: "animation/ours/11/1/..."
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        EngineTest::SetUp();
        CAnimationMgr::purge();
        PosAniMgr::sharedMgr()->clear();
        kv::ScriptHost::instance().reset();
        // After the reset, since the unit time is a function in the script state.
        setUnit(0.1f);
        auto engine = std::make_unique<kv::NullAudioEngine>();
        // The plain pointer is taken before the engine is moved away and stays usable until
        // TearDown replaces the engine.
        audio = engine.get();
        kv::Audio::setEngine(std::move(engine));
        Snd::deactivateSndEffect();
        // Sound time is the test time plus 1000 s, so it moves with the frames and not with the
        // wall clock. The function captures this fixture, which is why TearDown must clear it.
        Snd::SndEffectMgr::getInst()->setClock([this] {
            return Snd::SndEffectMgr::Clock::time_point(
                std::chrono::duration_cast<Snd::SndEffectMgr::Clock::duration>(
                    std::chrono::duration<double>(1000 + now)));
        });
        Snd::activateSndEffect();
        soldierSet("stand", 4);
        soldierSet("attack", 6);
        soldierSet("skill_a", 8);
        soldierSet("skill_b", 9);
        folder.image("animation/ours/shadow.png", 8, 4, 0x00000080u);
        loadTables();
    }
    void TearDown() override {
        Snd::deactivateSndEffect();
        Snd::SndEffectMgr::getInst()->setClock(nullptr);
        // The base goes down while the audio engine and the tables are still there, as nodes on
        // the scene may use them.
        EngineTest::TearDown();
        kv::Audio::setEngine(nullptr);
        BattleDatabase::purge();
        EffectDatabase::purge();
        DebuffConfig::purge();
        CAnimationMgr::purge();
        PosAniMgr::sharedMgr()->clear();
        kv::ScriptHost::instance().reset();
    }

    void setUnit(float t) {
        ASSERT_TRUE(kv::ScriptHost::instance().executeString(
            "function getCoreBattleUnitTime() return " + std::to_string(t) + " end"));
        // Position animations already loaded have taken the old unit time and must be told of the
        // new one.
        PosAniMgr::sharedMgr()->UpdateUnitTimeForPreloaded();
    }
    void soldierSet(const std::string& action, int frames) {
        const std::string base = "animation/ours/11/1/" + action;
        // The count in the text has to agree with the number of frames in the sheet.
        folder.text(base + "_pi.txt", std::to_string(frames));
        folder.sheet(base, frames, 8, 8, "@_%d.png");
    }
    static std::string row(const std::vector<std::string>& f) {
        std::string s;
        // Tabs go between fields but not after the last: {"a", "b"} becomes "a", a tab, "b" and a
        // newline.
        for (size_t i = 0; i < f.size(); ++i) s += (i ? "\t" : "") + f[i];
        return s + "\n";
    }
    // Type 1 rank 1: element 0 the attack (forward 8), element 1 "skill_a" (skill 1 and 2),
    // element 2 "skill_b" (skills 3 and 4), element 3 aimed at the own team.
    void loadTables() {
        // Two filler lines stand where the table has its headings. The row holds 3 leading fields
        // and 4 elements of 8, which makes 35.
        std::string action = "h\nh\n";
        std::vector<std::string> f = {"0", "1", "1"};
        const char* paths[4] = {"attack", "skill_a", "skill_b", "attack"};
        for (int e = 0; e < 4; ++e) {
            // opposite, forward, attack delay, effect delay, sound delay, hit delay, post delay
            for (const char* v : {e == 3 ? "0" : "1", "0", "2", "3", "12", "15", "4"})
                f.push_back(v);
            f.push_back(paths[e]);
        }
        action += row(f);
        BattleDatabase::sharedDb()->InitData(action);
        // skill 0: a hit with a sound; skill 1: self, foot, text, hit with a position list
        std::string effects = "h\nh\n";
        // Columns are found by position, so a dropped field would shift the ones after it. Both
        // effect rows have 38 fields.
        effects +=
            row({"1",         "0", "NA",       "0",  "NA", "0", "0",  "0",  "hit_slash", "0",
                 "slash.ogg", "0", "5",        "20", "NA", "0", "NA", "0",  "0",         "0",
                 "hit_blast", "0", "ouch.ogg", "0",  "4",  "0", "NA", "NA", "0",         "40",
                 "NA",        "0", "60",       "6",  "0",  "8", "0",  "10"});
        effects += row({"1",    "1",       "power_top",
                        "0",    "cry.ogg", "0",
                        "0",    "30",      "hit_slash*1:0;4:2;",
                        "0",    "NA",      "0",
                        "0",    "30",      "foot_ring",
                        "0",    "NA",      "0",
                        "0",    "0",       "NA",
                        "0",    "NA",      "0",
                        "0",    "0",       "word",
                        "spin", "0",       "40",
                        "NA",   "0",       "60",
                        "6",    "0",       "8",
                        "0",    "10"});
        EffectDatabase::sharedDb()->InitData(effects);
        DebuffConfig::sharedDb()->InitData(
            "h\nh\n2\tstun\tdebuff_stun\t1\t0\t60\tNA\tNA\tNA\n"
            "4\tsilence\tNA\t2\t0\t0\tNA\tNA\tNA\n");
    }

    // An ordinary legion of five at (300, 200) on the scene, with bars.
    CLegion* makeLegion(bool isHome = true, int total = 1000, int health = 1000, int godType = 0) {
        CLegion* l = CLegion::create(isHome);
        SBattleTeam team;
        team.id = kRole;
        team.soldier_level = 1;
        team.total_blood = total;
        team.health = health;
        // The legion gets its role, its starting health and power, and its team data before the
        // soldiers and bars are made from them.
        l->updateRoleId(kRole);
        l->updateInitStatus(health, 0);
        l->SetData(1, godType, 0, team);
        l->InitSoldiers(1, !isHome);
        l->InitBar(isHome);
        l->setPosition(300, 200);
        scene->addChild(l, 100);
        return l;
    }

    // Frames with the test clock; the legion's queue positions are logged as they change.
    void run(double seconds, CLegion* watch = nullptr) {
        // Rounds to whole frames, so 0.1 s is 6 steps.
        const int n = int(seconds / kFrame + 0.5);
        for (int i = 0; i < n; ++i) step(watch);
    }
    void step(CLegion* watch = nullptr) {
        // Time moves first, so what happens during a frame is logged with the time at its end:
        // 1/60 s for the first.
        now += kFrame;
        kv::Director::instance().mainLoop(kFrame);
        // A start is noted when the queue length differs from the last frame's. Appending a
        // command counts as well, and a frame that leaves the length as it was notes nothing.
        if (watch && watch->queuedCommands() != lastQueued_) {
            lastQueued_ = watch->queuedCommands();
            starts.push_back({now, watch->currentCmdType()});
        }
    }
    void watchFrom(CLegion* l) {
        // Takes the present length as the base, so commands already queued do not show up as a
        // start.
        lastQueued_ = l->queuedCommands();
        starts.clear();
    }

    struct Start {
        double t;
        int type;
    };
    std::vector<Start> starts;
    double now = 0;
    AnimFolder folder;
    kv::NullAudioEngine* audio = nullptr;
    FakePlayer player{&now};

private:
    size_t lastQueued_ = 0;
};

}  // namespace kvtest
