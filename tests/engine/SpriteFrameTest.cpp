/*
 * Loads sprite sheets of several plist formats into the shared frame cache and checks the frames
 * that come out, the log lines for bad input, and which frames each kind of removal takes away.
 * The sheets are fixture files, while the images they refer to are written anew for each test.
 * Frame cache and texture cache are single instances that outlive a test, so the fixture empties
 * both before and after. The last test calls the parsers directly, without the cache.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileSystem.h"
#include "engine/log/LogCapture.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/SpriteSheetParser.h"
#include "engine/texture/TextureCache.h"
#include "tests/engine/ImageFixture.h"
#include "tests/support/SavedFileSystem.h"
#include "tests/support/TempDir.h"

namespace {

class SpriteFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs().setSearchPaths({KV_FIXTURES, dir_.path()});
        kvtest::writeImage(dir_.file("sheet.png"), 32, 32);
        // The two images differ in size, so a texture's width tells which one a frame came from.
        kvtest::writeImage(dir_.file("sheet_f0.png"), 16, 16);
        frames().removeSpriteFrames();
        kv::TextureCache::instance().removeAllTextures();
    }
    void TearDown() override {
        frames().removeSpriteFrames();
        kv::TextureCache::instance().removeAllTextures();
        // The pool is drained last, when the caches have let go, so that objects only it still
        // holds are freed.
        kv::AutoreleasePool::instance().drain();
    }
    kv::FileSystem& fs() { return kv::FileSystem::instance(); }
    kv::SpriteFrameCache& frames() { return kv::SpriteFrameCache::instance(); }
    kvtest::TempDir dir_;
    kvtest::SavedFileSystem saved_;
};

TEST_F(SpriteFrameTest, SheetsOfEachFormatGiveRectsRotationAndTrim) {
    struct Case {
        const char* sheet;
        const char* frame;
        kv::Rect rect;
        bool rotated;
        kv::Vec2 offset;
        kv::Size original;
        int texWide;
    } cases[] = {
        {"sheet_f2.plist", "0.png", {0, 0, 10, 12}, false, {0, 0}, {10, 12}, 32},
        {"sheet_f2.plist", "1.png", {12, 0, 20, 8}, true, {2, -3}, {30, 20}, 32},
        {"sheet_f0.plist", "old.png", {4, 5, 6, 7}, false, {1.5f, -0.5f}, {9, 10}, 16},
        {"sheet_f3.plist", "@_0.png", {20, 10, 5, 9}, true, {-1, 2}, {16, 16}, 32},
        {"sheet_f3.plist", "first.png", {20, 10, 5, 9}, true, {-1, 2}, {16, 16}, 32},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.frame);
        ASSERT_TRUE(frames().addSpriteFramesWithFile(c.sheet));
        kv::SpriteFrame* f = frames().findSpriteFrame(c.frame);
        ASSERT_NE(f, nullptr);
        ASSERT_NE(f->texture(), nullptr);
        EXPECT_EQ(f->texture()->pixelsWide(), c.texWide);
        EXPECT_FLOAT_EQ(f->rect().origin.x, c.rect.origin.x);
        EXPECT_FLOAT_EQ(f->rect().origin.y, c.rect.origin.y);
        EXPECT_FLOAT_EQ(f->rect().size.width, c.rect.size.width);
        EXPECT_FLOAT_EQ(f->rect().size.height, c.rect.size.height);
        EXPECT_EQ(f->isRotated(), c.rotated);
        EXPECT_FLOAT_EQ(f->offset().x, c.offset.x);
        EXPECT_FLOAT_EQ(f->offset().y, c.offset.y);
        EXPECT_FLOAT_EQ(f->originalSize().width, c.original.width);
        EXPECT_FLOAT_EQ(f->originalSize().height, c.original.height);
    }
    // A rotated frame occupies its height as width in the image.
    kv::Rect region = frames().findSpriteFrame("1.png")->textureRegion();
    // The rect says 20 x 8, the region therefore 8 x 20.
    EXPECT_FLOAT_EQ(region.size.width, 8);
    EXPECT_FLOAT_EQ(region.size.height, 20);
    // The second name leads to the same frame object, not to an equal copy.
    EXPECT_EQ(frames().findSpriteFrame("first.png"), frames().findSpriteFrame("@_0.png"));
}

TEST_F(SpriteFrameTest, BadFramesAreSkippedAndMissingThingsLogged) {
    kv::LogCapture logs;
    // The second argument names an image to use for the sheet; as it is missing, the load fails
    // and adds no frame.
    EXPECT_FALSE(frames().addSpriteFramesWithFile("sheet_f2.plist", "uires/gone.png"));
    EXPECT_TRUE(logs.contains("image not found: uires/gone.png"));
    EXPECT_EQ(frames().frameCount(), 0u);
    ASSERT_TRUE(frames().addSpriteFramesWithFile("sheet_f2.plist"));
    // Two unusable frames are left out with a log line each, and the load still succeeds with the
    // other two.
    EXPECT_EQ(frames().frameCount(), 2u);
    EXPECT_TRUE(logs.contains("frame \"outside.png\" lies outside its image"));
    EXPECT_TRUE(logs.contains("frame \"broken.png\" has missing or bad values"));

    EXPECT_EQ(frames().spriteFrameByName("nope.png"), nullptr);
    EXPECT_TRUE(logs.contains("sprite frame not found: nope.png"));
    EXPECT_FALSE(frames().addSpriteFramesWithFile("absent.plist"));
    EXPECT_TRUE(logs.contains("sprite sheet not found: absent.plist"));
}

TEST_F(SpriteFrameTest, RemovalBySheetKeepsFramesOthersReplaced) {
    ASSERT_TRUE(frames().addSpriteFramesWithFile("sheet_f2.plist"));
    // Held by a RefPtr so that its address cannot go to a new frame, which the comparisons below
    // rely on.
    kv::RefPtr<kv::SpriteFrame> first = frames().findSpriteFrame("0.png");
    EXPECT_TRUE(frames().isSheetLoaded("sheet_f2.plist"));
    ASSERT_TRUE(frames().addSpriteFramesWithFile("sheet_f2.plist"));  // already loaded: kept
    EXPECT_EQ(frames().findSpriteFrame("0.png"), first.get());

    // A single frame takes over "1.png"; removing the sheet must leave it.
    auto* own = kv::SpriteFrame::createEmpty();
    frames().addSpriteFrame(own, "1.png");
    // With one of its names taken over, the sheet no longer counts as loaded, so a later load
    // reads it again instead of keeping what is there.
    EXPECT_FALSE(frames().isSheetLoaded("sheet_f2.plist"));
    frames().removeSpriteFramesFromFile("sheet_f2.plist");
    EXPECT_EQ(frames().findSpriteFrame("0.png"), nullptr);
    EXPECT_EQ(frames().findSpriteFrame("1.png"), own);
    EXPECT_EQ(first->rect().size.height, 12);  // frames taken out stay valid for their holders

    // After removal the sheet is read again, giving new frames (and "1.png" back).
    ASSERT_TRUE(frames().addSpriteFramesWithFile("sheet_f2.plist"));
    ASSERT_NE(frames().findSpriteFrame("0.png"), nullptr);
    EXPECT_NE(frames().findSpriteFrame("0.png"), first.get());
    EXPECT_NE(frames().findSpriteFrame("1.png"), own);
    frames().removeSpriteFrameByName("0.png");
    EXPECT_EQ(frames().findSpriteFrame("0.png"), nullptr);

    // By texture: the f0 sheet has its own image and stays.
    ASSERT_TRUE(frames().addSpriteFramesWithFile("sheet_f0.plist"));
    // first has left the cache but still points to the texture of sheet.png, which the reloaded
    // frames share. The call takes out "1.png" and leaves the one frame of the f0 sheet.
    frames().removeSpriteFramesFromTexture(first->texture());
    EXPECT_EQ(frames().findSpriteFrame("1.png"), nullptr);
    EXPECT_EQ(frames().frameCount(), 1u);
    // The pool's references must go first, or its frames would still count as used and survive the
    // next call.
    kv::AutoreleasePool::instance().drain();
    frames().removeUnusedSpriteFrames();
    EXPECT_EQ(frames().frameCount(), 0u);
}

TEST_F(SpriteFrameTest, ValueFormsAndDocumentErrors) {
    // Spaces between the parts are allowed; a missing number or brace, a third pair, letters, nan
    // and empty text are refused.
    struct Case {
        const char* text;
        bool ok;
    } rects[] = {{"{{1,2},{3,4}}", true},        {" { {1.5, 2} , {3,4} } ", true},
                 {"{{1,2},{3}}", false},         {"{{1,2},{3,4}", false},
                 {"{{1,2},{3,4},{5,6}}", false}, {"{{a,2},{3,4}}", false},
                 {"{{1,2},{3,nan}}", false},     {"", false}};
    for (auto& c : rects) EXPECT_EQ(kv::parsePlistRect(c.text).has_value(), c.ok) << c.text;
    auto p = kv::parsePlistPoint("{-3.5,4}");
    ASSERT_TRUE(p.has_value());
    EXPECT_FLOAT_EQ(p->first, -3.5f);
    EXPECT_FALSE(kv::parsePlistPoint("{1,2,3}").has_value());

    kv::LogCapture logs;
    // The second argument is the name the log gives the sheet. The three documents fail in turn on
    // unclosed tags, on a missing frames dictionary and on a format number that is not supported.
    EXPECT_FALSE(kv::parseSpriteSheet("<plist><dict>", "a").has_value());
    EXPECT_FALSE(kv::parseSpriteSheet("<plist><dict></dict></plist>", "b").has_value());
    EXPECT_TRUE(logs.contains("sprite sheet b: no \"frames\" dictionary"));
    EXPECT_FALSE(kv::parseSpriteSheet("<plist><dict><key>frames</key><dict/><key>metadata</key>"
                                      "<dict><key>format</key><integer>7</integer></dict>"
                                      "</dict></plist>",
                                      "c")
                     .has_value());
    EXPECT_TRUE(logs.contains("sprite sheet c: unsupported format"));
}

}  // namespace
