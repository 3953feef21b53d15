/*
 * Checks how descriptor text and image files become cached animations, without a scene or a frame
 * loop. A descriptor gives the frame count, delay and repeat flag; the frames come from a packed
 * sheet or from a folder of images, and the result is kept under its path. Positioned animations
 * go through a second manager, which takes the count from a side file and the delay from a script
 * function. Both managers are shared by the whole process, so each fixture test starts and ends
 * with them empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "Classes/anim/AnimationMgr.h"
#include "Classes/anim/PosAniMgr.h"
#include "engine/log/LogCapture.h"
#include "engine/script/ScriptHost.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "tests/anim/AnimFixture.h"

namespace {

// Anything but exactly three fields gives an all-zero result. With three fields each one is judged
// alone: a bad count becomes 0 while the delay and repeat flag are still read, and a delay that is
// not a number becomes 0 while the count stays. Of the values tried in the third field, 1 alone
// means repeat.
TEST(AnimationDescriptorTest, Variants) {
    struct Case {
        const char* text;
        int frames;
        float delay;
        bool repeat;
    };
    const Case cases[] = {
        {"8,0.1,1", 8, 0.1f, true},
        {"8,0.1,2", 8, 0.1f, false},
        {"8,0.1,0", 8, 0.1f, false},
        {"8,0.1,1\r\n", 8, 0.1f, true},  // line ends after the third field are ignored
        {" 12 ,.05,1", 12, 0.05f, true},
        {"8,0.1", 0, 0, false},       // two fields
        {"8,0.1,1,", 0, 0, false},    // a trailing "," makes four
        {"8,0.1,1\n,", 0, 0, false},  // so does one on a second line
        {"", 0, 0, false},
        {"x,0.1,1", 0, 0.1f, true},
        {"-4,0.1,1", 0, 0.1f, true},
        {"5000,0.1,1", 0, 0.1f, true},  // a damaged count, not 5000 empty frames
        {"3,nan,1", 3, 0, true},
    };
    // The capture must exist before the parsing starts, or the message about the oversized count
    // would be missed.
    kv::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ST_AnimationData d = ParseAnimationDescriptor(c.text);
        EXPECT_EQ(d.frameCount, c.frames);
        EXPECT_FLOAT_EQ(d.delayPerUnit, c.delay);
        EXPECT_EQ(d.repeatForever, c.repeat);
    }
    EXPECT_TRUE(log.contains("5000 frames is beyond 1024"));
}

class AnimationLoaderTest : public ::testing::Test {
protected:
    // The script function is defined after the reset and before any positioned animation is
    // loaded, since their delay comes from it.
    void SetUp() override {
        CAnimationMgr::purge();
        PosAniMgr::sharedMgr()->clear();
        kv::ScriptHost::instance().reset();
        ASSERT_TRUE(kv::ScriptHost::instance().executeString(
            "function getCoreBattleUnitTime() return 0.1 end"));
    }
    void TearDown() override {
        CAnimationMgr::purge();
        PosAniMgr::sharedMgr()->clear();
        kv::ScriptHost::instance().reset();
    }
    kvtest::AnimFolder folder_;
    kv::LogCapture log_;
};

// The descriptor asks for 8 frames and the sheet has 6. The animation keeps all 8 at 0.1 s, so it
// lasts 0.8 s, and the last two are empty frames.
TEST_F(AnimationLoaderTest, PackedSheetHonoursTheDescriptorCount) {
    folder_.text("animation/soldier/attack.txt", "8,0.1,1");
    folder_.sheet("animation/soldier/attack", 6, 10, 12, "%d.png");
    // Starts as the opposite of the expected value, so the check below proves that the call wrote
    // it.
    bool repeat = false;
    kv::Animation* a =
        CAnimationMgr::GetInst()->GetAnimation("animation/soldier/attack", repeat, false);
    ASSERT_TRUE(a);
    EXPECT_TRUE(repeat);
    ASSERT_EQ(a->getFrames().size(), 8u);
    EXPECT_FLOAT_EQ(a->getDelayPerUnit(), 0.1f);
    EXPECT_NEAR(a->getDuration(), 0.8, 1e-6);
    auto frame = [&](size_t i) {
        return static_cast<kv::SpriteFrame*>(a->getFrames()[i].frame.get());
    };
    EXPECT_FALSE(frame(0)->isEmpty());
    // Frames are 10 wide side by side, so frame 5 starts at x = 50.
    EXPECT_EQ(frame(5)->rect().origin.x, 50);
    EXPECT_TRUE(frame(6)->isEmpty());
    EXPECT_TRUE(frame(7)->isEmpty());
    // The sheet's names are gone from the shared cache; the animation keeps its frames.
    EXPECT_EQ(kv::SpriteFrameCache::instance().findSpriteFrame("0.png"), nullptr);
    // A second request is the same object, loaded once.
    EXPECT_EQ(CAnimationMgr::GetInst()->GetAnimation("animation/soldier/attack", repeat, false), a);
    EXPECT_EQ(CAnimationMgr::GetInst()->cachedCount(), 1u);
}

// Both sheets name their frames from "0.png" up. The sheet of "b" has one frame though its
// descriptor asks for three, so if the names of "a" were still in the shared cache, frame 1 of "b"
// would pick up the picture of "a" instead of being empty.
TEST_F(AnimationLoaderTest, SheetsWithTheSameFrameNamesDoNotMix) {
    folder_.text("a.txt", "2,0.1,2");
    folder_.sheet("a", 2, 10, 10, "%d.png");
    folder_.text("b.txt", "3,0.2,2");
    folder_.sheet("b", 1, 7, 7, "%d.png");
    bool repeat = true;
    kv::Animation* a = CAnimationMgr::GetInst()->GetAnimation("a", repeat, false);
    EXPECT_FALSE(repeat);
    kv::Animation* b = CAnimationMgr::GetInst()->GetAnimation("b", repeat, false);
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(static_cast<kv::SpriteFrame*>(b->getFrames()[0].frame.get())->isEmpty());
    EXPECT_TRUE(static_cast<kv::SpriteFrame*>(b->getFrames()[1].frame.get())->isEmpty());
    // Loading "b" must not disturb the frames "a" already holds: they stay 10 wide, not 7.
    EXPECT_EQ(static_cast<kv::SpriteFrame*>(a->getFrames()[1].frame.get())->rect().size.width, 10);
}

// The last argument of GetAnimation selects this form, with descr.txt and numbered images inside
// the folder. 1.png is left out on purpose, and the different widths tell the other two apart.
TEST_F(AnimationLoaderTest, ImageFolderForm) {
    folder_.text("animation/effect/skill/fire/descr.txt", "3,0.05,2");
    folder_.image("animation/effect/skill/fire/0.png", 8, 8, 0xff0000ffu);
    folder_.image("animation/effect/skill/fire/2.png", 9, 9, 0xff0000ffu);
    bool repeat = true;
    kv::Animation* a =
        CAnimationMgr::GetInst()->GetAnimation("animation/effect/skill/fire", repeat, true);
    ASSERT_TRUE(a);
    EXPECT_FALSE(repeat);
    ASSERT_EQ(a->getFrames().size(), 3u);
    auto frame = [&](size_t i) {
        return static_cast<kv::SpriteFrame*>(a->getFrames()[i].frame.get());
    };
    EXPECT_EQ(frame(0)->rect().size.width, 8);
    // The gap keeps its place as an empty frame, so 2.png stays at index 2 and the timing does not
    // shift.
    EXPECT_TRUE(frame(1)->isEmpty());
    EXPECT_EQ(frame(2)->rect().size.width, 9);
    // The cache key is the path alone: asked as packed, the folder form comes back.
    EXPECT_EQ(CAnimationMgr::GetInst()->GetAnimation("animation/effect/skill/fire", repeat, false),
              a);
}

// A failed load returns null, sets the repeat flag to false and leaves no cache entry. The cases
// are an absent descriptor, one with two fields and one with a count of zero. If a failure were
// cached, the later request for "late" could not succeed.
TEST_F(AnimationLoaderTest, FailuresCacheNothingAndTryAgain) {
    bool repeat = true;
    EXPECT_EQ(CAnimationMgr::GetInst()->GetAnimation("late", repeat, false), nullptr);
    EXPECT_FALSE(repeat);
    folder_.text("bad.txt", "8,0.1");
    EXPECT_EQ(CAnimationMgr::GetInst()->GetAnimation("bad", repeat, false), nullptr);
    folder_.text("zero/descr.txt", "0,0.1,1");
    EXPECT_EQ(CAnimationMgr::GetInst()->GetAnimation("zero", repeat, true), nullptr);
    EXPECT_EQ(CAnimationMgr::GetInst()->cachedCount(), 0u);
    // An overlong path is refused with null as well.
    EXPECT_EQ(CAnimationMgr::GetInst()->LoadAnimation(std::string(300, 'p')), nullptr);
    // The file arrives (an update): the next request loads it.
    folder_.text("late.txt", "1,0.1,1");
    // Writing through folder_ also purges the file system's cache, so the earlier miss for "late"
    // is not remembered there.
    folder_.sheet("late", 1, 4, 4, "%d.png");
    EXPECT_NE(CAnimationMgr::GetInst()->GetAnimation("late", repeat, false), nullptr);
    EXPECT_TRUE(repeat);
}

TEST_F(AnimationLoaderTest, FirstFrameOfAUiEffectAndPurge) {
    folder_.text("animation/effect/ui/star.txt", "2,0.1,1");
    folder_.sheet("animation/effect/ui/star", 2, 6, 5, "%d.png");
    // The short name is looked up under animation/effect/ui/, where the files above were written.
    kv::SpriteFrame* first = CAnimationMgr::GetInst()->GetAnimationFirstFrame("star");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->rect().size.width, 6);
    EXPECT_EQ(CAnimationMgr::GetInst()->GetAnimationFirstFrame("none"), nullptr);
    CAnimationMgr::purge();
    EXPECT_EQ(CAnimationMgr::GetInst()->cachedCount(), 0u);
    // The descriptor said repeat, but the flag goes with the purge, and a path that is not loaded
    // reads as false.
    EXPECT_FALSE(CAnimationMgr::GetInst()->isRepeatForever("animation/effect/ui/star"));
}

// The side file says 12 and the sheet has 10. Here the missing frames are dropped, not filled with
// empty ones as in the packed form, so the length is 10 x 0.1 s = 1 s.
TEST_F(AnimationLoaderTest, PositionedFrameCountFromTheSideFile) {
    folder_.text("animation/effect/hit/flash_pi.txt", "12\n");
    folder_.sheet("animation/effect/hit/flash", 10, 16, 16, "@_%d.png");
    PosAnimation* a = PosAniMgr::sharedMgr()->LoadAni("animation/effect/hit/flash");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getFrames().size(), 10u);
    EXPECT_FLOAT_EQ(a->getTotalDelayUnits(), 10);
    EXPECT_FLOAT_EQ(a->getDelayPerUnit(), 0.1f);
    EXPECT_EQ(a->getLoops(), 1u);
    EXPECT_NEAR(a->getDuration(), 1.0, 1e-6);
    EXPECT_EQ(a->getFirstFrame()->rect().size.width, 16);
    EXPECT_EQ(kv::SpriteFrameCache::instance().findSpriteFrame("@_0.png"), nullptr);
    EXPECT_EQ(PosAniMgr::sharedMgr()->LoadAni("animation/effect/hit/flash"), a);

    // Without a side file: an empty animation, cached all the same.
    PosAnimation* none = PosAniMgr::sharedMgr()->LoadAni("animation/effect/hit/none");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->getFrames().empty());
    EXPECT_EQ(none->getFirstFrame(), nullptr);
    // The empty animation counts too, so unlike CAnimationMgr this manager remembers a name that
    // had no files.
    EXPECT_EQ(PosAniMgr::sharedMgr()->cachedCount(), 2u);

    // The battle speed changes every cached animation.
    ASSERT_TRUE(kv::ScriptHost::instance().executeString(
        "function getCoreBattleUnitTime() return 0.05 end"));
    // Reads the script function again and updates the cached objects in place, so the pointer a
    // already held sees the new pace: 10 x 0.05 s = 0.5 s.
    SyncPreloadedAnimations();
    EXPECT_FLOAT_EQ(a->getDelayPerUnit(), 0.05f);
    EXPECT_NEAR(a->getDuration(), 0.5, 1e-6);
}

}  // namespace
