// The battle field on the sample pack: whole battles from report to result at a fixed frame time,
// the speed and skip controls, replays, rounds and stars, the team bars and the unit-time stack.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Classes/ui/MessageBox.h"
#include "engine/render/cpu/CpuRenderer.h"
#include "engine/ui/Label.h"
#include "engine/ui/LoadingBar.h"
#include "tests/field/FieldFixture.h"
#include "tests/render/Golden.h"
#include "tests/support/ScriptEval.h"

namespace {

using fieldtest::FieldTest;

struct Playback {
    std::vector<std::string> log;
    std::vector<size_t> frames;  // a hash of the frame at the start of every turn
    std::vector<std::string> calls;
    double playing = 0;  // from "Play it !" to the finish
    double total = 0;    // from the open to the result screen
    bool victory = false;
};

class FieldPlayTest : public FieldTest {
protected:
    // Plays a report to its result screen; the time in state 2 is the playing time.
    Playback play(const std::string& json, int skippable = 0, int fromPlace = 999,
                  bool render = false) {
        Playback p;
        int turns = 0;
        const double start = now;
        EXPECT_TRUE(open(json, skippable, fromPlace));
        double playStart = -1, playEnd = -1;
        EXPECT_TRUE(runUntil(
            [&] {
                SlayFieldPanel* f = field();
                if (f && f->getState() == SlayFieldPanel::E_PLAYING && playStart < 0)
                    playStart = now;
                if (f && f->getState() == SlayFieldPanel::E_FINISHED && playEnd < 0) playEnd = now;
                if (render && f && f->getPlayedTurns() != turns) {
                    turns = f->getPlayedTurns();
                    p.frames.push_back(frameHash());
                }
                // The player reads every line at once.
                if (f && f->getDialogue() && f->getDialogue()->isVisible()) f->onDialogueTouched();
                return resultCalls() > 0;
            },
            900));
        p.total = now - start;
        p.playing = playEnd - playStart;
        if (SlayFieldPanel* f = field()) {
            p.log = f->getCommandLog();
            p.victory = f->isVictory();
        }
        p.calls = peekCalls();
        return p;
    }
    size_t frameHash() {
        renderer.renderRunningScene();
        const std::vector<uint8_t> rgba = renderer.frameRGBA();
        return std::hash<std::string_view>()(
            std::string_view(reinterpret_cast<const char*>(rgba.data()), rgba.size()));
    }
    void closeField() {
        BattleMan::GetInst()->HideBattleFieldPanel();
        run(0.1);
        clearCalls();
    }

    kv::CpuRenderer renderer;
};

TEST_F(FieldPlayTest, AWholeSampleBattlePlaysToItsResultTheSameWayTwice) {
    kv::LogCapture log;
    const Playback first = play(sample("short.json"), 0, 999, true);
    ASSERT_FALSE(first.log.empty());
    EXPECT_TRUE(log.contains("Play it !"));
    EXPECT_TRUE(log.contains("Playing round 0"));
    // The first turn: the left legion on square 1 strikes square 1 of the right team.
    EXPECT_EQ(first.log[0].rfind("1.1 L1: 9/rehurt", 0), 0u) << first.log[0];
    EXPECT_NE(first.log[0].find("3/skill0,0"), std::string::npos) << first.log[0];
    EXPECT_EQ(first.log[1].rfind("1.1 R1: 0/delay", 0), 0u) << first.log[1];
    EXPECT_EQ(first.calls, (std::vector<std::string>{"showBattleVictoryAPI 999"}));
    EXPECT_TRUE(first.victory);
    // Nothing shows the result twice, however long the field stays.
    run(3);
    EXPECT_EQ(resultCalls(), 1);
    closeField();

    const Playback second = play(sample("short.json"), 0, 999, true);
    EXPECT_EQ(second.log, first.log);
    ASSERT_EQ(first.frames.size(), 8u);
    EXPECT_EQ(second.frames, first.frames);
    EXPECT_EQ(second.calls, first.calls);
    EXPECT_NEAR(second.total, first.total, 1e-9);
}

// The third turn of the sample battle under way: the field, both teams and their bars, the
// round counter and the controls, drawn by the software renderer.
TEST_F(FieldPlayTest, AMidBattleFrameLooksAsItShould) {
    ASSERT_TRUE(open(sample("short.json")));
    ASSERT_TRUE(runUntil([] { return field() && field()->getPlayedTurns() == 3; }, 60));
    run(0.5);
    renderer.renderRunningScene();
    EXPECT_TRUE(kvtest::matchesGolden("field_mid_battle", renderer.frameRGBA(), kW, kH));
}

TEST_F(FieldPlayTest, FastSpeedHalvesThePlayingTimeAndSkipEndsAtOnceWithTheSameResult) {
    // Without cut-ins (fixed 1.2 s each) every delay is a multiple of the unit time.
    kv::UserSettings::instance().setBool("slayFieldEffectMode", false);
    kv::UserSettings::instance().setInteger("slayFieldSpeedMode", 0);
    const Playback normal = play(sample("dialogue.json"));
    closeField();
    kv::UserSettings::instance().setInteger("slayFieldSpeedMode", 1);
    const Playback fast = play(sample("dialogue.json"));
    EXPECT_EQ(fast.log, normal.log);
    EXPECT_GT(normal.playing, 1.0);
    EXPECT_NEAR(fast.playing / normal.playing, 0.5, 0.06)
        << normal.playing << " s against " << fast.playing << " s";
    closeField();

    ASSERT_TRUE(open(sample("dialogue.json"), 0));
    ASSERT_TRUE(runUntil(
        [] {
            SlayFieldPanel* f = field();
            if (f && f->getDialogue()->isVisible()) f->onDialogueTouched();
            return f && f->getActiveCount() > 0;
        },
        30));
    const int round = field()->getCurRound(), turn = field()->getCurTurn();
    field()->OnClickIgnore();
    EXPECT_EQ(field()->getState(), SlayFieldPanel::E_STOPPED);
    EXPECT_EQ(peekCalls(), normal.calls);
    // The legions still running finish, but no turn follows and no second result comes.
    run(20);
    EXPECT_EQ(field()->getCurRound(), round);
    EXPECT_EQ(field()->getCurTurn(), turn);
    EXPECT_EQ(resultCalls(), 1);
}

TEST_F(FieldPlayTest, TheResultRunsOnceAfterAMessageBoxOverTheFinishedField) {
    ASSERT_TRUE(open(sample("short.json")));
    ASSERT_TRUE(runToResult());
    // A message box over the field and closed again shows the field once more.
    CMessageBox::GetInst()->Open(CMsgBox::kOk, "over the field", [] {});
    run(1);
    CMessageBox::GetInst()->Hide();
    run(3);
    EXPECT_FALSE(field()->isStartTimerArmed());
    EXPECT_EQ(resultCalls(), 1);
}

TEST_F(FieldPlayTest, AReplayResetsTheDialogueAndTheBars) {
    ASSERT_TRUE(open(sample("dialogue.json")));
    ASSERT_TRUE(runUntil([] { return field() && field()->getDialogue()->isVisible(); }, 30));
    const std::vector<std::string> firstLine = field()->getCommandLog();
    field()->onDialogueTouched();
    ASSERT_TRUE(runUntil(
        [] { return field()->getBar(false)->getPercent() < 100 && field()->getActiveCount() == 0; },
        60));
    BattleMan::GetInst()->PlayBattle();
    EXPECT_EQ(field()->getBar(true)->getPercent(), 100);
    EXPECT_EQ(field()->getBar(false)->getPercent(), 100);
    EXPECT_FALSE(field()->getDialogue()->isVisible());
    for (const BattleRound& r : field()->getReport().rounds)
        for (const SSingleAtkInfo& t : r)
            for (const STalks& line : t.talks) EXPECT_EQ(line.shown, 0);
    EXPECT_EQ(field()->getState(), SlayFieldPanel::E_READY);
    // The same first line comes again.
    ASSERT_TRUE(runUntil([] { return field()->getDialogue()->isVisible(); }, 30));
    EXPECT_EQ(field()->getCommandLog(), firstLine);
}

// A report of `rounds` rounds whose turns start nothing (the actor's square is empty).
std::string emptyRounds(int rounds, int battleId) {
    std::string json = "{\"success\":1,\"battleId\":" + std::to_string(battleId) +
                       ",\"atk_team_health\":100,\"def_team_health\":100,"
                       "\"atk_team\":{\"0\":{\"id\":1,\"health\":100,\"total_blood\":100}},"
                       "\"def_team\":{\"0\":{\"id\":10001,\"health\":100,\"total_blood\":100}},"
                       "\"rounds\":{";
    for (int r = 1; r <= rounds; ++r) {
        json += (r > 1 ? "," : "") + std::string("\"") + std::to_string(r) +
                "\":[{\"atk\":0,\"atk_pos\":5,\"skill\":0,\"def_pos\":[0],\"visible\":1}]";
    }
    return json + "}}";
}

TEST_F(FieldPlayTest, RoundsAndStarsFollowTheStageLimits) {
    // Stage 900 gives three stars up to round 3 and two up to round 6.
    std::string stages =
        "id\tname\tc2\tc3\tbackground\tboss\tlevel\tfood\texp\tgold\tc10\tc11\tc12\tc13\tc14\tc15"
        "\tc16\tthree stars\ttwo stars\tplace\tx\ty\tc22\tc23\tc24\n"
        "int\ttext\tint\tint\tstring\tint\tint\tint\tint\tint\tint\tint\tint\tint\tint\tint\tint"
        "\tint\tint\tstring\tint\tint\tstring\tint\tint\n"
        "900\tTest\t1\t1\tbattle_bg_1.jpg\t10001\t3\t5\t100\t50\t6\t0\t0\t0\t0\t0\t0\t3\t6\tX\t1"
        "\t1\ts.png\t0\t0\n";
    dir.write("data/battles.dat", stages);
    kv::FileSystem::instance().purgeCache();
    CGameDataMgr::purge();
    ASSERT_TRUE(open(emptyRounds(17, 900), 0, 0));
    ASSERT_TRUE(runUntil([] { return field() != nullptr; }, 1));
    EXPECT_EQ(field()->getRoundText(), "0/3");
    std::map<int, std::pair<std::string, int>> seen;  // round (1-based) -> text, stars
    ASSERT_TRUE(runUntil(
        [&] {
            SlayFieldPanel* f = field();
            if (f->getCurRound() >= 0)
                seen[f->getCurRound() + 1] = {f->getRoundText(), f->getStars()};
            return f->getState() == SlayFieldPanel::E_FINISHED;
        },
        60));
    struct Row {
        int round;
        const char* text;
        int stars;
    };
    const Row rows[] = {{1, "1/3", 3},  {3, "3/3", 3},    {4, "4/6", 2},    {6, "6/6", 2},
                        {7, "7/15", 1}, {15, "15/15", 1}, {16, "16/15", 0}, {17, "17/15", 0}};
    for (const Row& r : rows) {
        ASSERT_TRUE(seen.count(r.round)) << r.round;
        EXPECT_EQ(seen[r.round].first, r.text) << "round " << r.round;
        EXPECT_EQ(seen[r.round].second, r.stars) << "round " << r.round;
    }
    // Without a stage the counter runs to 15 and the stars stay.
    closeField();
    ASSERT_TRUE(open(emptyRounds(2, 0)));
    ASSERT_TRUE(runUntil([] { return field()->getCurRound() == 1; }, 10));
    EXPECT_EQ(field()->getRoundText(), "2/15");
    EXPECT_EQ(field()->getStars(), 3);
}

TEST_F(FieldPlayTest, TeamBarsStartFromTheReportAndTheBossBlood) {
    // A boss battle: 5000 of the boss's 20000 left.
    std::string boss = sample("boss.json");
    const std::string from = "\"def_team_health\":30000,\"boss_blood\":30000";
    ASSERT_NE(boss.find(from), std::string::npos);
    boss.replace(boss.find(from), from.size(), "\"def_team_health\":5000,\"boss_blood\":20000");
    ASSERT_TRUE(open(boss, 0, E_BATTLE_FROM_BOSS));
    run(0.1);
    EXPECT_EQ(field()->getBar(false)->getPercent(), 25);
    EXPECT_EQ(field()->getHealthTotal(false), 20000);
    EXPECT_EQ(field()->getBar(true)->getPercent(), 100);
    closeField();

    // No team health at all: the totals stay 1, so the bars never divide by 0.
    std::string none = sample("short.json");
    for (const char* key : {"\"atk_team_health\":1800", "\"def_team_health\":580"}) {
        const std::string k = key;
        ASSERT_NE(none.find(k), std::string::npos) << k;
        none.replace(none.find(k), k.size(), k.substr(0, k.find(':')) + ":0");
    }
    ASSERT_TRUE(open(none));
    run(0.1);
    EXPECT_EQ(field()->getHealthTotal(true), 1);
    EXPECT_EQ(field()->getHealthTotal(false), 1);
    ASSERT_TRUE(runToResult());
    for (bool left : {true, false}) {
        const float p = field()->getBar(left)->getPercent();
        EXPECT_TRUE(std::isfinite(p) && p >= 0 && p <= 100) << p;
    }
}

TEST_F(FieldPlayTest, TargetSquaresOffTheGridAreIgnored) {
    // An actor on square 12 (kept as the server sent it), then the right legion on 1 striking
    // squares 12, -1 and 4 of the left team and knocking 4 back to square 14.
    const std::string json =
        "{\"success\":0,\"atk_team_health\":100,\"def_team_health\":100,"
        "\"atk_team\":{\"4\":{\"id\":1,\"health\":100,\"total_blood\":100}},"
        "\"def_team\":{\"1\":{\"id\":10001,\"health\":100,\"total_blood\":100}},"
        "\"rounds\":{\"1\":["
        "{\"atk\":1,\"atk_pos\":12,\"skill\":0,\"def_pos\":[4],\"visible\":1,"
        "\"atk_status\":{\"1\":[0,-1,100,0,0,0,0,0]},\"def_status\":{\"4\":[0,-1,90,-10,0,0,0,0]}},"
        "{\"atk\":1,\"atk_pos\":1,\"skill\":0,\"def_pos\":[12,-1,4],"
        "\"visible\":1,\"atk_status\":{\"1\":[0,-1,100,0,0,0,0,0]},"
        "\"def_status\":{\"4\":[0,14,60,-40,0,0,-40,0]}}]}}";
    ASSERT_TRUE(open(json));
    ASSERT_TRUE(runToResult(60));
    const std::vector<std::string>& log = field()->getCommandLog();
    ASSERT_EQ(log.size(), 2u) << ::testing::PrintToString(log);
    // The first turn starts nothing; the second strikes square 4 and nobody moves to 14.
    EXPECT_EQ(log[0], "1.2 L4: 0/delay 4/hurt 10/remove debuf");
    EXPECT_EQ(log[1].rfind("1.2 R1: 9/rehurt 1/moving 3/skill0,0", 0), 0u) << log[1];
    EXPECT_EQ(field()->getDefenderLegions().count(1), 1u);
    EXPECT_EQ(field()->getAttackerLegions().count(4), 1u);
    EXPECT_EQ(peekCalls(), (std::vector<std::string>{"BattleFailedPanel:show"}));
}

TEST_F(FieldPlayTest, SkipAndSpeedControlsByLevelAndMode) {
    kv::LogCapture log;
    struct Row {
        int level, skippable;
        bool skips;
        const char* prompt;
    };
    const Row rows[] = {
        {5, 0, false, "Skipping battles opens at level 10."},
        {20, 1, false, "This battle cannot be skipped the first time."},
        {20, 4, false, "Battles against players cannot be skipped."},
        {20, 2, true, nullptr},
        {20, 7, false, nullptr},
    };
    for (const Row& r : rows) {
        setLevel(r.level);
        ASSERT_TRUE(open(sample("short.json"), r.skippable));
        ASSERT_TRUE(runUntil([] { return field()->getState() == SlayFieldPanel::E_PLAYING; }, 5));
        log.clear();
        field()->OnClickIgnore();
        EXPECT_EQ(resultCalls(), r.skips ? 1 : 0) << r.skippable;
        EXPECT_EQ(field()->getState(),
                  r.skips ? SlayFieldPanel::E_STOPPED : SlayFieldPanel::E_PLAYING);
        if (r.prompt) EXPECT_TRUE(log.contains(std::string("prompt: ") + r.prompt)) << r.prompt;
        if (!r.prompt) EXPECT_FALSE(log.contains("prompt:")) << r.skippable;
        closeField();
    }
    // During a replay the same press skips at once.
    ASSERT_TRUE(open(sample("short.json"), 1));
    BattleMan::GetInst()->PlayBack();
    field()->OnClickIgnore();
    EXPECT_EQ(resultCalls(), 1);
    closeField();

    // Below the speed level a stored fast mode plays at normal speed; the effect switch keeps
    // its value; the button only prompts.
    kv::UserSettings::instance().setInteger("slayFieldSpeedMode", 1);
    SetFightEffectOn(false);
    setLevel(3);
    ASSERT_TRUE(open(sample("short.json")));
    EXPECT_EQ(GetBattlePlaySpeedMode(), 0);
    EXPECT_FLOAT_EQ(GetUnitTimeFromC(), 0.1f);
    EXPECT_FALSE(IsFightEffectOn());
    log.clear();
    field()->onClickPlaySpeed();
    EXPECT_TRUE(log.contains("prompt: The speed switch opens at level 5."));
    EXPECT_EQ(GetBattlePlaySpeedMode(), 0);
    closeField();
    // The field's speed entry goes with it; the choice is stored.
    EXPECT_EQ(CoreBattle::unitTimeTop, 0);
    EXPECT_EQ(kv::UserSettings::instance().getInteger("slayFieldSpeedMode", -1), 0);
}

TEST_F(FieldTest, PromptTextsAreFormattedOnlyWhenTheyFitTheirArguments) {
    kv::LogCapture log;
    dir.write("data/local/localtext.dat",
              "key\tvalue\ntext key\tdisplay text\n"
              "E_STR_OPEN_SKIP\tSkips open at %s%n level\n"
              "E_STR_OPEN_SPEED\tSpeed opens at level %d.\n");
    kv::FileSystem::instance().purgeCache();
    CGameDataMgr::purge();
    setLevel(1);
    ASSERT_TRUE(open(sample("short.json")));
    field()->OnClickIgnore();
    field()->onClickPlaySpeed();
    EXPECT_TRUE(log.contains("prompt: Skips open at %s%n level"));
    EXPECT_TRUE(log.contains("prompt: Speed opens at level 5."));
}

TEST_F(FieldTest, UnitTimeStackAndSpeedValues) {
    EXPECT_FLOAT_EQ(GetUnitTimeFromC(), 0.1f);
    EXPECT_FALSE(PopUnitTime());
    ASSERT_TRUE(kv::ScriptHost::instance().executeString(
        "function getCoreBattleUnitTime() return 0.25 end"));
    for (int i = 1; i <= 31; ++i) EXPECT_TRUE(DuplicateUnitTime()) << i;
    EXPECT_FALSE(DuplicateUnitTime());
    EXPECT_EQ(CoreBattle::unitTimeTop, 31);
    EXPECT_FLOAT_EQ(GetUnitTimeFromC(), 0.25f);
    SetUnitTime(0.3f);
    EXPECT_TRUE(PopUnitTime());
    EXPECT_FLOAT_EQ(GetUnitTimeFromC(), 0.25f);
    while (PopUnitTime()) {
    }
    EXPECT_EQ(CoreBattle::unitTimeTop, 0);
    EXPECT_FLOAT_EQ(GetUnitTimeFromC(), 0.1f);

    struct Row {
        const char* globals;
        float normal, fast;
    };
    const Row rows[] = {
        {"PlaySpeed\t0.2\nPlaySpeedHi\t0.07\n", 0.2f, 0.07f},
        {"PlaySpeed\t0\nPlaySpeedHi\t-1\n", 0.1f, 0.04f},
        {"Other\t1\n", 0.1f, 0.1f},
    };
    for (const Row& r : rows) {
        std::string text = "id\tname\tvalue\nrow\tglobal name\tvalue\n";
        std::string body = r.globals;
        int n = 1;
        for (size_t at = 0; at < body.size();) {
            const size_t end = body.find('\n', at);
            text += std::to_string(n++) + "\t" + body.substr(at, end - at) + "\n";
            at = end + 1;
        }
        dir.write("data/global.dat", text);
        kv::FileSystem::instance().purgeCache();
        CGameDataMgr::purge();
        CoreBattle::Reset();
        SetBattlePlaySpeedMode(1);
        EXPECT_FLOAT_EQ(GetUnitTimeFromC(), r.fast) << r.globals;
        FlipBattlePlaySpeedMode();
        EXPECT_EQ(GetBattlePlaySpeedMode(), 0);
        EXPECT_FLOAT_EQ(GetUnitTimeFromC(), r.normal) << r.globals;
    }
    // The battle clock follows the effect switch.
    FlipFightEffectOn();
    EXPECT_FALSE(BattleFightEffectOn());
    FlipFightEffectOn();
    EXPECT_TRUE(BattleFightEffectOn());
}

}  // namespace

namespace {

using fieldtest::FieldTest;

std::string eval(const std::string& expr) {
    return kvtest::evalProtected(expr);
}

// A scripted (unreal) battle from an archive: battle music and the delayed sounds while the
// field is up, no controls, and at its end the guide's script, the city's music and the field
// closed without a result screen.
TEST_F(FieldTest, AScriptedBattleEndsInTheGuideWithoutAResultScreen) {
    ASSERT_TRUE(PlayBattleFromArchive("battle/short.json", true));
    ASSERT_TRUE(runUntil([] { return field() && field()->getState() == 2; }, 5));
    EXPECT_TRUE(Snd::SndEffectMgr::getInst()->isActive());
    EXPECT_TRUE(field()->isUnreal());
    for (const char* button : {"play_btn", "display_btn", "jump_btn"})
        EXPECT_FALSE(field()->GetChilderByName(button)->isVisible()) << button;
    auto music = [this] {
        std::vector<std::string> out;
        for (const std::string& c : audio->callTexts())
            if (c.find("playBackgroundMusic") != std::string::npos) out.push_back(c);
        return out;
    };
    ASSERT_EQ(music().size(), 1u);
    EXPECT_NE(music()[0].find("Music/bgm/battle.ogg"), std::string::npos) << music()[0];
    ASSERT_TRUE(runUntil([] { return field() == nullptr; }, 120));
    EXPECT_EQ(peekCalls(), (std::vector<std::string>{"setUnrealBattleEndAPI"}));
    ASSERT_EQ(music().size(), 2u);
    EXPECT_NE(music()[1].find("Music/bgm/city.ogg"), std::string::npos) << music()[1];
    run(0.5);
    EXPECT_FALSE(Snd::SndEffectMgr::getInst()->isActive());
}

TEST_F(FieldTest, ScriptsOpenReplaySkipAndAskTheField) {
    // Nothing to do without a field.
    EXPECT_EQ(eval("BattleMan:GetInst():IsSuccess()"), "false");
    EXPECT_EQ(eval("(BattleMan:GetInst():SkipPlay() or 1)"), "1");
    EXPECT_EQ(eval("GetBattlePlaySpeedMode()"), "0");
    EXPECT_EQ(eval("IsFightEffectOn()"), "true");
    EXPECT_EQ(eval("string.format('%.2f', GetUnitTimeFromC())"), "0.10");

    lua_State* L = kv::ScriptHost::instance().state();
    lua_pushstring(L, sample("short.json").c_str());
    lua_setglobal(L, "report");
    EXPECT_EQ(eval("LoadBattleForLuaPlay(report, 0, 0)"), "true");
    EXPECT_EQ(eval("BattleMan:GetInst():IsLastBattleFromCopyScene()"), "true");
    EXPECT_EQ(eval("BattleMan:GetInst():IsSuccess()"), "true");
    EXPECT_EQ(eval("BattleMan:GetInst():IsPlayBack()"), "false");
    ASSERT_TRUE(runUntil([] { return field()->getState() == SlayFieldPanel::E_PLAYING; }, 5));
    EXPECT_EQ(eval("(BattleMan:GetInst():PlayBack() or 1)"), "1");
    EXPECT_EQ(eval("BattleMan:GetInst():IsPlayBack()"), "true");
    EXPECT_EQ(field()->getState(), SlayFieldPanel::E_READY);
    EXPECT_EQ(eval("(BattleMan:GetInst():SkipPlay() or 1)"), "1");
    EXPECT_EQ(peekCalls(), (std::vector<std::string>{"showBattleVictoryAPI 0"}));
    // Asking for the result again shows nothing more.
    EXPECT_EQ(eval("(BattleMan:GetInst():ShowResult() or 1)"), "1");
    EXPECT_EQ(resultCalls(), 1);
    EXPECT_EQ(eval("(BattleMan:GetInst():HideBattleFieldPanel() or 1)"), "1");
    run(0.1);
    EXPECT_EQ(field(), nullptr);
    EXPECT_NE(eval("BattleMan:GetInst():PlayBattle(1)").find("error"), std::string::npos);
}

}  // namespace
