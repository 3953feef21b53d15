/*
 * Plays animations on sprites in a running scene and checks what each sprite shows, frame by
 * frame. The fixture writes small sheets to a temporary content folder, and the sprites load them
 * by name through the shared animation managers. Time moves only through frames(n), at 60 steps a
 * second, so the expected values are worked out from step counts. The managers and the script host
 * outlive a test, so they are emptied before and after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/anim/AnimationMgr.h"
#include "Classes/anim/AnimationSpr.h"
#include "Classes/anim/BrightLightInterval.h"
#include "Classes/anim/PosAniMgr.h"
#include "Classes/anim/PosAnimationSpr.h"
#include "Classes/anim/VxAnimate.h"
#include "Classes/anim/XoSprite.h"
#include "engine/actions/Actions.h"
#include "engine/script/ScriptHost.h"
#include "tests/anim/AnimFixture.h"
#include "tests/engine/EngineFixture.h"

namespace {

// Counts the ends of its animations.
class CountingSpr : public CAnimationSpr {
public:
    static CountingSpr* create() { return kv::makeAutoreleased<CountingSpr>(); }
    void onAnimationFinishedCb() override { ++finished; }
    int finished = 0;
};

class AnimatedSpriteTest : public kvtest::EngineTest {
protected:
    // The script function sets the pace of the "walk" animation, whose side file holds just a
    // frame count. It has to be defined after the reset and before anything loads "walk". The
    // member folder_ exists before SetUp runs, so its directory is already the search path when
    // the files are written.
    void SetUp() override {
        EngineTest::SetUp();
        CAnimationMgr::purge();
        PosAniMgr::sharedMgr()->clear();
        kv::ScriptHost::instance().reset();
        ASSERT_TRUE(kv::ScriptHost::instance().executeString(
            "function getCoreBattleUnitTime() return 0.1 end"));
        // Ten frames of 0.1 s, played once; and the same looping.
        folder_.text("once.txt", "10,0.1,2");
        folder_.sheet("once", 10, 4, 4, "%d.png");
        folder_.text("loop.txt", "4,0.1,1");
        folder_.sheet("loop", 4, 4, 4, "%d.png");
        folder_.text("walk_pi.txt", "5");
        folder_.sheet("walk", 5, 6, 6, "@_%d.png");
    }
    // The scene goes first, then the caches its sprites drew from. folder_ is destroyed after
    // this, when its destructor drains the autorelease pool and puts the old search paths back.
    void TearDown() override {
        EngineTest::TearDown();
        CAnimationMgr::purge();
        PosAniMgr::sharedMgr()->clear();
        kv::ScriptHost::instance().reset();
    }
    // The index of the shown frame in the sheet (frames are 4 wide side by side).
    static int shownFrame(kv::Sprite* s, float width = 4) {
        // Frame i starts at x = i * width, so x = 12 in a sheet of 4 wide frames is frame 3. The
        // "walk" sheet is 6 wide and needs that width passed in.
        return int(s->getTextureRect().origin.x / width);
    }
    kvtest::AnimFolder folder_;
};

// Ten frames of 0.1 s last 1 s, so the seconds played equal the share played. The rest is (1 -
// share) * 10 * unit: after 0.3 s at the new 0.05 s a frame, 0.7 * 0.5 = 0.35 s.
TEST_F(AnimatedSpriteTest, RetimingKeepsTheShareAlreadyPlayed) {
    struct Case {
        double before;  // seconds played at 0.1 s a frame
        float unit;     // the new seconds per frame
        double rest;    // seconds left at the new pace
    };
    const Case cases[] = {{0.5, 0.05f, 0.25}, {0.5, 0.2f, 1.0}, {0.3, 0.05f, 0.35}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        CAnimationMgr::purge();  // a fresh animation at 0.1 s a frame
        CountingSpr* s = CountingSpr::create();
        scene->addChild(s);
        s->ChangeAnimation("once");
        ASSERT_TRUE(s->getAnimate());
        // Adding 0.5 rounds to the nearest step, so a product just under 18 is not cut to 17.
        frames(int(c.before * 60 + 0.5));
        EXPECT_NEAR(s->getAnimate()->playedShare(), c.before, 1e-3);
        const int shownBefore = shownFrame(s);
        s->setUnitTime(c.unit);
        EXPECT_NEAR(s->getAnimate()->playedShare(), c.before, 1e-3);
        EXPECT_EQ(shownFrame(s), shownBefore);
        // Just short of the new end: still playing; then it ends once.
        frames(int(c.rest * 60 + 0.5) - 2);
        EXPECT_EQ(s->finished, 0);
        EXPECT_LT(s->getAnimate()->playedShare(), 1.0);
        // Two steps of the rest remain, so three go one past the end: for 0.25 s, 13 + 3 = 16
        // steps against 15.
        frames(3);
        EXPECT_EQ(s->finished, 1);
        EXPECT_EQ(shownFrame(s), 9);
        s->removeFromParent();
    }
}

TEST_F(AnimatedSpriteTest, ChangeAnimationKeepsTheCurrentOneAndSurvivesMissingFiles) {
    CountingSpr* s = CountingSpr::create();
    scene->addChild(s);
    s->ChangeAnimation("loop");
    VxAnimate* first = s->getAnimate();
    frames(9);  // 0.15 s: frame 1
    // Asking for the name already playing must not restart it; a restart would show frame 0 again.
    s->ChangeAnimation("loop");
    EXPECT_EQ(s->getAnimate(), first);
    EXPECT_EQ(shownFrame(s), 1);
    s->ChangeAnimation("missing");
    EXPECT_EQ(s->getAnimate(), first);  // the old one keeps playing
    // The path follows the request even though the load failed, so it can differ from what is
    // playing.
    EXPECT_EQ(s->getAnimationPath(), "missing");
    frames(60);  // a repeating animation never finishes
    EXPECT_EQ(s->finished, 0);
    s->OverTurn();
    EXPECT_TRUE(s->isFlipX());
    s->ClearAnimation();
    EXPECT_EQ(s->getAnimate(), nullptr);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimatedSpriteTest, ThreeLoopsRestartAtEachThird) {
    bool repeat = false;
    // The manager hands out one shared object per path. Setting the loops on it directly would
    // change it for each later user, hence the clone.
    kv::Animation* a = CAnimationMgr::GetInst()->GetAnimation("loop", repeat, false)->clone();
    a->setLoops(3);  // 1.2 s in all
    auto* s = kv::Sprite::create();
    scene->addChild(s);
    s->runAction(VxAnimate::create(a));
    std::vector<int> shown;
    frames(3);  // sampled half way through each frame
    // The samples fall at 0.05 s, 0.15 s and so on, away from the frame changes, where rounding
    // could show either neighbour.
    for (int i = 0; i < 12; ++i) {
        shown.push_back(shownFrame(s));
        frames(6);  // 0.1 s
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}));
}

// "walk*3" queues three plays of 5 x 0.1 s, and the script callback is expected once, after the
// last of them.
TEST_F(AnimatedSpriteTest, PositionedPlaysCountedAndPinned) {
    ASSERT_TRUE(kv::ScriptHost::instance().executeString("ends = 0"));
    PosAnimationSpr* s = PosAnimationSpr::create();
    scene->addChild(s);
    s->setPosition(50, 60);
    lua_State* L = kv::ScriptHost::instance().state();
    ASSERT_TRUE(kv::ScriptHost::instance().executeString("onEnd = function() ends = ends + 1 end"));
    lua_getglobal(L, "onEnd");
    // The function is read from the top of the Lua stack; the pop after it leaves the stack
    // balanced.
    s->setLuaCallBackHandler(kv::ScriptHost::instance().handlers().registerHandler(L, -1));
    lua_pop(L, 1);
    s->ChangeAnimation("walk*3");
    ASSERT_EQ(s->getAnimates().size(), 3u);
    frames(3);
    s->setPosition(90, 90);  // an animation frame puts it back
    frames(9);
    EXPECT_EQ(s->getPosition(), kv::Vec2(50, 60));
    // 72 steps so far make 1.2 s, still inside the third play; 30 more reach 1.7 s, past the end
    // at 1.5 s.
    frames(60);  // three plays of 0.5 s
    auto ends = [&] {
        lua_getglobal(L, "ends");
        int n = int(lua_tointeger(L, -1));
        lua_pop(L, 1);
        return n;
    };
    EXPECT_EQ(ends(), 0);
    frames(30);
    EXPECT_EQ(ends(), 1);
    // The same name again: nothing, unless forced.
    s->ChangeAnimation("walk*3");
    // Two seconds would be enough for a whole new run of 1.5 s to end and be counted.
    frames(120);
    EXPECT_EQ(ends(), 1);
    s->ChangeAnimation("walk*3", false, true);
    frames(120);
    EXPECT_EQ(ends(), 2);
    // Looping: one animate, no end.
    s->ChangeAnimation("walk", true);
    EXPECT_EQ(s->getAnimates().size(), 1u);
    frames(120);
    EXPECT_EQ(ends(), 2);
    // Leaving the scene clears it.
    kv::RefPtr<PosAnimationSpr> keep(s);
    // Removal drops the parent's reference, so keep holds the sprite alive for the check that
    // follows.
    s->removeFromParent();
    EXPECT_TRUE(s->getAnimates().empty());
}

TEST_F(AnimatedSpriteTest, PositionedShowsOnlyTheLatestFrameDue) {
    PosAnimation* a = PosAniMgr::sharedMgr()->LoadAni("walk");
    ASSERT_EQ(a->getFrames().size(), 5u);
    XoSprite* s = XoSprite::create();
    scene->addChild(s);
    s->setPosition(10, 10);
    PosAnimate* animate = PosAnimate::create(a);
    animate->setResetPosition(true);
    s->runAction(animate);
    frames(21);  // 0.35 s: frames 0..3 are due, only 3 is shown
    EXPECT_EQ(shownFrame(s, 6), 3);
    // Frame 4 falls due at 0.4 s and puts the sprite back where it stood when the action started.
    // The 39 steps then run past the end at 0.5 s, and the last frame stays shown.
    s->setPosition(30, 30);
    frames(18);
    EXPECT_EQ(shownFrame(s, 6), 4);
    EXPECT_EQ(s->getPosition(), kv::Vec2(10, 10));
}

// The light rises in a straight line to its peak at half time and falls back to 0. The grey
// program holds during the rise and the default one returns for the fall.
TEST_F(AnimatedSpriteTest, BrightLightRisesAndFallsOnLitSpritesOnly) {
    XoSprite* s = XoSprite::create();
    scene->addChild(s);
    EXPECT_EQ(s->getProgramName(), kv::Sprite::kDefaultProgram);
    s->runAction(BrightLightInterval::create(1.0, 0.8f));
    EXPECT_EQ(s->getProgramName(), XoSprite::kGrayProgram);  // from the start
    struct Step {
        int frames;
        float light;
        const char* program;
    };
    // Step counts add up to 15, 29, 45 and 60 of 60. At 15 the light is 0.8 * 15 / 30 = 0.4, and
    // at 45 it is 0.8 * (60 - 45) / 30 = 0.4 again. Step 29 is the last one before the peak, so
    // the program is still grey.
    const Step steps[] = {{15, 0.4f, XoSprite::kGrayProgram},
                          {14, 0.8f * 29 / 30, XoSprite::kGrayProgram},
                          {16, 0.4f, kv::Sprite::kDefaultProgram},
                          {15, 0.0f, kv::Sprite::kDefaultProgram}};
    for (const Step& step : steps) {
        frames(step.frames);
        EXPECT_NEAR(s->getAmbients()[0], step.light, 1e-3);
        EXPECT_FLOAT_EQ(s->getAmbients()[1], s->getAmbients()[0]);
        EXPECT_EQ(s->getProgramName(), step.program);
    }
    // Without restoring, the grey program stays.
    s->runAction(BrightLightInterval::create(0.2, 1.0f, false));
    frames(20);
    EXPECT_EQ(s->getProgramName(), XoSprite::kGrayProgram);
    // Another node is left as it is.
    auto* plain = kv::Sprite::create();
    scene->addChild(plain);
    plain->setProgramName("custom");
    plain->runAction(BrightLightInterval::create(0.2, 1.0f));
    frames(20);
    EXPECT_EQ(plain->getProgramName(), "custom");
}

}  // namespace
