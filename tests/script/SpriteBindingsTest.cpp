/*
 * Checks sprites, sprite frames, frame animation, labels and progress timers as scripts see them.
 * Images come from the fixtures directory, which SetUp makes the search path. Snippets leave
 * sizes, flags and enum values in globals for the C++ side to compare, and only the animation
 * needs a frame of engine time. TearDown empties the caches these tests fill, so that no texture
 * or frame carries over into the next test.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/texture/TextureCache.h"
#include "tests/script/ScriptFixture.h"

namespace {

using kvtest::ScriptTest;

class SpriteBindingsTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // Set after the base SetUp; the base TearDown puts the former paths back.
        kv::FileSystem::instance().setSearchPaths({KV_FIXTURES});
    }
    void TearDown() override {
        // The scene goes before the frames and textures its sprites use, and the script state goes
        // last, after the pool has dropped the remaining objects.
        kv::Director::instance().reset();
        kv::SpriteFrameCache::instance().removeSpriteFrames();
        kv::TextureCache::instance().removeAllTextures();
        kv::AutoreleasePool::instance().drain();
        ScriptTest::TearDown();
    }
    void run(const char* code) {
        // The captured log is added to the message because executeString only returns false, while
        // the Lua error text goes to the log.
        ASSERT_TRUE(host().executeString(code)) << code << testing::PrintToString(log_.lines());
    }
};

// The 8x4 image is cut into two 4x4 frames, so the right one starts at x = 4. The sprite called
// named gets no parent, so its rectangle is read in the same snippet, before a frame can empty the
// pool.
TEST_F(SpriteBindingsTest, SpritesFramesAndFrameAnimation) {
    run(R"(
        local director = kv.Director:instance()
        director:setDesignResolutionSize(960, 640, kv.ResolutionPolicy.EXACT_FIT)
        scene = kv.Scene:create()
        sprite = kv.Sprite:create('red8x4.png')
        scene:addChild(sprite)
        director:runWithScene(scene)
        local size = sprite:getContentSize()
        content = size.width .. 'x' .. size.height
        texture = sprite:getTexture():pixelsWide()
        sprite:setFlipX(true)
        flipped = tostring(sprite:isFlipX())

        local tex = kv.TextureCache:instance():addImage('red8x4.png')
        left = kv.SpriteFrame:create(tex, kv.Rect(0, 0, 4, 4))
        right = kv.SpriteFrame:create(tex, kv.Rect(4, 0, 4, 4))
        kv.SpriteFrameCache:instance():addSpriteFrame(right, 'right.png')
        named = kv.Sprite:createWithSpriteFrameName('right.png')
        namedRect = named:getTextureRect():getMinX()

        local animation = kv.Animation:create()
        animation:addFrame(left)
        animation:addFrame(right)
        animation:setDelayPerUnit(0.1)
        sprite:runAction(kv.Animate:create(animation))
    )");
    EXPECT_EQ(global("content"), "8x4");
    EXPECT_EQ(global("texture"), "8");
    EXPECT_EQ(global("flipped"), "true");
    EXPECT_EQ(global("namedRect"), "4");
    // At 0.1 s per frame the left image covers 0 to 0.1 s and the right one 0.1 to 0.2 s, so 0.15
    // s falls in the middle of the second.
    kv::Director::instance().mainLoop(0.15);
    run("showsRight = tostring(sprite:isFrameDisplayed(right))");
    EXPECT_EQ(global("showsRight"), "true");
}

// Enum values cross into Lua as plain numbers: Center is 1, Right and Bottom are 2, TYPE_BAR is 1.
// No frame runs here, so objects without a parent stay in the pool until TearDown.
TEST_F(SpriteBindingsTest, LabelsAndProgressTimersTakeTheirEnumsAsNumbers) {
    run(R"(
        local font = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf'
        label = kv.Label:create('hello', font, 20, kv.Size(200, 50), kv.TextHAlign.Center,
                                kv.TextVAlign.Bottom)
        label:setString('hello there')
        text = label:getString()
        h, v = label:getHorizontalAlignment(), label:getVerticalAlignment()
        label:setHorizontalAlignment(kv.TextHAlign.Right)
        h2 = label:getHorizontalAlignment()

        bar = kv.ProgressTimer:create(kv.Sprite:create('red8x4.png'))
        bar:setType(kv.ProgressTimer.TYPE_BAR)
        bar:setPercentage(40)
        barType, percent = bar:getType(), bar:getPercentage()
    )");
    EXPECT_EQ(global("text"), "hello there");
    EXPECT_EQ(global("h"), "1");
    EXPECT_EQ(global("v"), "2");
    EXPECT_EQ(global("h2"), "2");
    EXPECT_EQ(global("barType"), "1");
    EXPECT_EQ(global("percent"), "40");
}

}  // namespace
