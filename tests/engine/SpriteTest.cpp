/*
 * Checks what a sprite takes from its image or sheet frame and the quads it hands to a renderer:
 * corner positions, texture coordinates, colour and opacity. The fixture writes two images,
 * empties the shared caches and loads one sheet, so a test can make sprites by file or by frame
 * name. Some tests ask a sprite for its quad directly; the last one walks a small node tree with a
 * visitor that gathers the quads of sprites, labels and digit labels in draw order.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileSystem.h"
#include "engine/label/Label.h"
#include "engine/label/LabelAtlas.h"
#include "engine/log/LogCapture.h"
#include "engine/scene/NodeVisitor.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/texture/TextureCache.h"
#include "tests/engine/ImageFixture.h"
#include "tests/support/SavedFileSystem.h"
#include "tests/support/TempDir.h"

namespace {

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs().setSearchPaths({KV_FIXTURES, dir_.path()});
        kvtest::writeImage(dir_.file("sheet.png"), 32, 32);
        kvtest::writeImage(dir_.file("uires/hero.png"), 40, 20);
        kv::SpriteFrameCache::instance().removeSpriteFrames();
        kv::TextureCache::instance().removeAllTextures();
        ASSERT_TRUE(kv::SpriteFrameCache::instance().addSpriteFramesWithFile("sheet_f2.plist"));
    }
    void TearDown() override {
        kv::SpriteFrameCache::instance().removeSpriteFrames();
        kv::TextureCache::instance().removeAllTextures();
        kv::AutoreleasePool::instance().drain();
    }
    kv::FileSystem& fs() { return kv::FileSystem::instance(); }
    kvtest::TempDir dir_;
    kvtest::SavedFileSystem saved_;
};

// Compares with a small tolerance, as transforms and divisions leave rounding errors; the x or y
// in the message tells which part was off.
void expectNear(const kv::Vec2& got, float x, float y) {
    EXPECT_NEAR(got.x, x, 1e-4) << "x";
    EXPECT_NEAR(got.y, y, 1e-4) << "y";
}

TEST_F(SpriteTest, SizeComesFromTheImageOrTheFrame) {
    auto* fromFile = kv::Sprite::create("uires/hero.png");
    EXPECT_EQ(fromFile->getContentSize(), kv::Size(40, 20));
    EXPECT_EQ(fromFile->getTextureRect(), kv::Rect(0, 0, 40, 20));

    // The trimmed, rotated frame keeps its untrimmed size as the content size.
    auto* fromFrame = kv::Sprite::createWithSpriteFrameName("1.png");
    EXPECT_EQ(fromFrame->getContentSize(), kv::Size(30, 20));
    EXPECT_TRUE(fromFrame->isTextureRectRotated());
    auto* frame = kv::SpriteFrameCache::instance().findSpriteFrame("1.png");
    EXPECT_TRUE(fromFrame->isFrameDisplayed(frame));
    EXPECT_FALSE(
        fromFrame->isFrameDisplayed(kv::SpriteFrameCache::instance().findSpriteFrame("0.png")));
    // The current frame read back describes the same picture.
    EXPECT_TRUE(fromFrame->isFrameDisplayed(fromFrame->getDisplayFrame()));

    // A new frame brings its own size and rotation; nothing of "1.png" remains.
    fromFrame->setDisplayFrame(kv::SpriteFrameCache::instance().findSpriteFrame("0.png"));
    EXPECT_EQ(fromFrame->getContentSize(), kv::Size(10, 12));
    EXPECT_FALSE(fromFrame->isTextureRectRotated());

    auto* part = kv::Sprite::create("uires/hero.png", kv::Rect(10, 5, 8, 6));
    EXPECT_EQ(part->getContentSize(), kv::Size(8, 6));
    part->setTexture("uires/hero.png");  // by name: the whole image again
    EXPECT_EQ(part->getContentSize(), kv::Size(40, 20));
}

TEST_F(SpriteTest, MissingImageOrFrameGivesAnEmptySprite) {
    kv::LogCapture logs;
    kv::Sprite* cases[] = {kv::Sprite::create("uires/gone.png"),
                           kv::Sprite::createWithSpriteFrameName("gone.png")};
    // Creation does not return null on a missing name: the sprite exists with size 0 x 0, and quad
    // returns false, so a caller must check that before using q.
    for (kv::Sprite* s : cases) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getTexture(), nullptr);
        EXPECT_EQ(s->getContentSize(), kv::Size(0, 0));
        kv::TexturedQuad q;
        EXPECT_FALSE(s->quad(kv::DrawState{}, q));
    }
    // A repeated request for the same missing file must not add a second log line.
    kv::Sprite::create("uires/gone.png");
    EXPECT_EQ(logs.count("image not found: uires/gone.png"), 1u);
    EXPECT_EQ(logs.count("sprite frame not found: gone.png"), 1u);

    // An empty sprite given a texture takes the whole of it.
    kv::Sprite* s = cases[0];
    s->setTexture(kv::TextureCache::instance().addImage("uires/hero.png"));
    EXPECT_EQ(s->getContentSize(), kv::Size(40, 20));
}

TEST_F(SpriteTest, QuadCornersFollowTheWorldTransformAndColour) {
    auto* s = kv::Sprite::create("uires/hero.png");
    s->setPosition(100, 50);
    s->setScale(2);
    s->setOpacity(128);
    s->setColor(kv::Color3B(10, 20, 30));
    // 0.5 stands for the opacity passed down from the parents; it multiplies the sprite's own 128
    // to give the alpha of 64 below.
    kv::DrawState state{s->getNodeToParentTransform(), 0.5f};
    kv::TexturedQuad q;
    ASSERT_TRUE(s->quad(state, q));
    // 40 x 20 around the anchor at the centre, doubled.
    expectNear(q.bl.pos, 60, 30);
    // 80 x 40 around (100, 50): x runs from 60 to 140, y from 30 to 70.
    expectNear(q.tr.pos, 140, 70);
    expectNear(q.br.pos, 140, 30);
    expectNear(q.tl.pos, 60, 70);
    expectNear(q.bl.uv, 0, 1);  // v runs down from the image's top row
    expectNear(q.tr.uv, 1, 0);
    EXPECT_EQ(q.color, kv::Color4B(10, 20, 30, 64));
    EXPECT_EQ(q.texture, s->getTexture());
}

TEST_F(SpriteTest, FlipsMirrorTextureAndTrimOffset) {
    // Frame "1.png": 20 x 8 of a 30 x 20 picture, centre offset (2, -3): its pixels start at
    // ((30 - 20) / 2 + 2, (20 - 8) / 2 - 3) = (7, 3).
    auto* s = kv::Sprite::createWithSpriteFrameName("1.png");
    expectNear(s->getOffsetPosition(), 7, 3);
    kv::TexturedQuad plain = s->localQuad();
    // Stored a quarter turn clockwise at (12, 0): 8 wide, 20 high in the 32 x 32 image.
    expectNear(plain.bl.uv, 12 / 32.f, 0);
    // Because of the turn, going right in the picture moves v from 0 to 20/32, and going up moves
    // u from 12/32 to 20/32.
    expectNear(plain.br.uv, 12 / 32.f, 20 / 32.f);
    expectNear(plain.tl.uv, 20 / 32.f, 0);
    expectNear(plain.tr.uv, 20 / 32.f, 20 / 32.f);

    s->setFlipX(true);
    EXPECT_TRUE(s->isFlipX());
    // The flip turns the sign of the x offset: (30 - 20) / 2 - 2 = 3.
    expectNear(s->getOffsetPosition(), 3, 3);
    kv::TexturedQuad fx = s->localQuad();
    // Left and right corners trade their texture coordinates, also for a rotated frame.
    expectNear(fx.bl.uv, plain.br.uv.x, plain.br.uv.y);
    expectNear(fx.br.uv, plain.bl.uv.x, plain.bl.uv.y);
    s->setFlipX(false);
    s->setFlipY(true);
    // Here the y offset changes sign instead: (20 - 8) / 2 + 3 = 9, and x is back at 7.
    expectNear(s->getOffsetPosition(), 7, 9);
    kv::TexturedQuad fy = s->localQuad();
    expectNear(fy.bl.uv, plain.tl.uv.x, plain.tl.uv.y);
    expectNear(fy.tr.uv, plain.br.uv.x, plain.br.uv.y);

    auto* upright = kv::Sprite::create("uires/hero.png");
    upright->setFlipX(true);
    kv::TexturedQuad u = upright->localQuad();
    expectNear(u.bl.uv, 1, 1);
    expectNear(u.br.uv, 0, 1);
}

}  // namespace

namespace {

// What a renderer does: walk the tree in draw order and ask each node kind for its quads.
struct QuadCollector : kv::NodeVisitor {
    // Entry i of order names the node that gave entry i of quads; a node with several quads is
    // listed once for each.
    std::vector<std::string> order;
    std::vector<kv::TexturedQuad> quads;
    void draw(kv::Node& node, const kv::DrawState& state) override {
        kv::TexturedQuad q;
        // A quad call that returns false, as for an empty sprite, records nothing in its branch.
        if (auto* s = dynamic_cast<kv::Sprite*>(&node); s && s->quad(state, q)) {
            order.push_back(node.getName());
            quads.push_back(q);
        } else if (auto* l = dynamic_cast<kv::Label*>(&node); l && l->quad(state, q)) {
            order.push_back(node.getName());
            quads.push_back(q);
        } else if (auto* a = dynamic_cast<kv::LabelAtlas*>(&node)) {
            for (auto& aq : a->quads(state)) {
                order.push_back(node.getName());
                quads.push_back(aq);
            }
        }
    }
};

TEST_F(SpriteTest, DrawWalkGivesEachKindsQuadsInOrderWithCascadedOpacity) {
    auto* root = kv::Node::create();
    root->setPosition(100, 100);
    root->setCascadeOpacityEnabled(true);
    auto* hero = kv::Sprite::create("uires/hero.png");
    hero->setName("hero");
    auto* name = kv::Label::create("Guan Yu", "", 16);
    name->setName("name");
    // 80 pixels in cells of 8 give ten cells, the first standing for '0', so "12" takes two cells
    // and yields two quads.
    auto* digits = kv::LabelAtlas::create("12", kv::Texture2D::createWithPixels(80, 8), 8, 8, '0');
    digits->setName("digits");
    auto* hidden = kv::Sprite::create("uires/hero.png");
    hidden->setName("hidden");
    hidden->setVisible(false);
    // The numbers are draw orders: added as 1, -1, 0, the visible nodes must come out as name,
    // digits, hero.
    root->addChild(hero, 1);
    root->addChild(name, -1);
    root->addChild(digits, 0);
    root->addChild(hidden, 2);
    root->setOpacity(128);

    QuadCollector v;
    root->visit(v);
    EXPECT_EQ(v.order, (std::vector<std::string>{"name", "digits", "digits", "hero"}));
    ASSERT_EQ(v.quads.size(), 4u);
    // The hero sits at the root's origin, centred: 40 x 20 around (100, 100).
    expectNear(v.quads[3].bl.pos, 80, 90);
    // The children kept their own full opacity, so the 128 is the root's, passed down.
    EXPECT_EQ(v.quads[3].color.a, 128);
    EXPECT_EQ(v.quads[1].color.a, 128);
}

}  // namespace
