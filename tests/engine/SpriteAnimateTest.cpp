/*
 * Plays a three-frame animation on a sprite in a running scene and checks picture and size at each
 * stage. The fixture writes the sheet's image to a temporary folder and loads the sheet into the
 * shared frame cache; the test takes its frames from there, steps the engine with frames(count,
 * seconds) and looks at the sprite after each step.
 */
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/files/FileSystem.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/texture/TextureCache.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/ImageFixture.h"
#include "tests/support/SavedFileSystem.h"
#include "tests/support/TempDir.h"

namespace {

// Frames taken from a sheet, then played on a sprite as the animation loaders do.
class SpriteAnimateTest : public kvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        kv::FileSystem::instance().setSearchPaths({KV_FIXTURES, dir_.path()});
        kvtest::writeImage(dir_.file("sheet.png"), 32, 32);
        ASSERT_TRUE(kv::SpriteFrameCache::instance().addSpriteFramesWithFile("sheet_f2.plist"));
    }
    void TearDown() override {
        kv::SpriteFrameCache::instance().removeSpriteFrames();
        kv::TextureCache::instance().removeAllTextures();
        EngineTest::TearDown();
    }
    kvtest::TempDir dir_;
    kvtest::SavedFileSystem saved_;
};

TEST_F(SpriteAnimateTest, AnimateShowsSheetFramesAndRestoresTheFirstPicture) {
    auto& cache = kv::SpriteFrameCache::instance();
    // RefPtr keeps both frames alive once the sheet leaves the cache below.
    kv::RefPtr<kv::SpriteFrame> f0 = cache.findSpriteFrame("0.png");
    kv::RefPtr<kv::SpriteFrame> f1 = cache.findSpriteFrame("1.png");
    kv::SpriteFrame* empty = kv::SpriteFrame::createEmpty();
    cache.removeSpriteFramesFromFile("sheet_f2.plist");  // the animation keeps its frames

    auto* sprite = kv::Sprite::createWithSpriteFrame(f0.get());
    scene->addChild(sprite);
    kv::Animation* a = kv::Animation::create({f1.get(), empty, f0.get()}, 0.1f);
    a->setRestoreOriginalFrame(true);
    sprite->runAction(kv::Animate::create(a));

    frames(1, 0.05);
    EXPECT_TRUE(sprite->isFrameDisplayed(f1.get()));
    // The size is the untrimmed 30 x 20, not the 20 x 8 of the cut-out.
    EXPECT_EQ(sprite->getContentSize(), kv::Size(30, 20));
    frames(1, 0.1);  // an empty frame shows nothing
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), kv::Size(0, 0));
    // Ten steps of 0.1 s outlast the 0.3 s of the three frames, so the action has finished and is
    // gone from the sprite.
    frames(10, 0.1);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(sprite->isFrameDisplayed(f0.get()));
    EXPECT_EQ(sprite->getContentSize(), kv::Size(10, 12));
}

}  // namespace
