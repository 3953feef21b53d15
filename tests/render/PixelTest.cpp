// Exact pixel behaviour of the software renderer: coverage, blending, viewports, clips, render
// targets, sampling.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cmath>
#include <limits>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/TransitionScene.h"
#include "engine/label/LabelAtlas.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/scene/DrawSink.h"
#include "engine/scene/Layer.h"
#include "engine/scene/NodeVisitor.h"
#include "engine/ui/Panel.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/TempDir.h"

namespace {

using kv::Color4B;
using kvtest::RenderTest;

// Each channel is checked on its own, alpha included. With tolerance 1, (127, 1, 126, 254) still
// matches (128, 0, 127, 255), but a single channel off by 2 fails.
MATCHER_P2(ColorNear, want, tolerance, "") {
    return std::abs(arg.r - want.r) <= tolerance && std::abs(arg.g - want.g) <= tolerance &&
           std::abs(arg.b - want.b) <= tolerance && std::abs(arg.a - want.a) <= tolerance;
}

int countPixels(const kv::CpuRenderer& r, Color4B c) {
    int n = 0;
    const uint32_t* px = r.framePixels();
    // Packs the colour with red in the lowest byte, the same layout that pixel() in the fixture
    // unpacks, so opaque red is 0xFF0000FF. Alpha takes part, so a pixel matches only if all four
    // bytes are equal.
    uint32_t want = uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
    for (int i = 0; i < r.frameWidth() * r.frameHeight(); ++i) n += px[i] == want;
    return n;
}

// With the anchor at (0, 0), x and y give the sprite's lower-left corner, and the tests can work
// out covered pixels directly. Scene y grows upward while frame rows count from the top, so scene
// row y is frame row height - 1 - y.
kv::Sprite* cornerSprite(kv::Texture2D* tex, float x, float y) {
    auto* s = kv::Sprite::createWithTexture(tex);
    s->setAnchorPoint(kv::Vec2(0, 0));
    s->setPosition(x, y);
    return s;
}

TEST_F(RenderTest, UprightSpritesCoverExactlyTheirSizeWherever) {
    const Color4B red(255, 0, 0, 255);
    // The positions cover whole, fractional and exact-half coordinates, plus sprites hanging over
    // the left edge and over the top right corner.
    for (kv::Vec2 at : {kv::Vec2(10, 10), kv::Vec2(10.3f, 10.7f), kv::Vec2(10.5f, 9.5f),
                        kv::Vec2(-3.2f, 4), kv::Vec2(27.9f, 30)}) {
        // Resets the director and makes a new scene and renderer, so nothing from the previous
        // position is left in the frame.
        start(32, 32);
        scene->addChild(cornerSprite(kvtest::solidTexture(8, 6, red), at.x, at.y));
        render();
        int inside = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (pixel(x, y) == red) ++inside;
        // Snapped to whole pixels, no blurred border; only the frame edge cuts.
        int left = int(std::floor(at.x + 0.5f)), bottom = int(std::floor(at.y + 0.5f));
        // Clamps the snapped rectangle to the frame. For x = -3.2 the left edge snaps to -3,
        // leaving 5 - 0 = 5 columns; for (27.9, 30) it snaps to 28 and leaves 4 columns by 2 rows.
        int w = std::min(left + 8, 32) - std::max(left, 0);
        int h = std::min(bottom + 6, 32) - std::max(bottom, 0);
        EXPECT_EQ(inside, w * h) << at.x << "," << at.y;
        // Every other pixel must be plain black. A softened edge pixel would be neither red nor
        // black, so the two counts together rule out partial coverage.
        EXPECT_EQ(countPixels(*renderer, Color4B(0, 0, 0, 255)), 32 * 32 - w * h);
    }
}

TEST_F(RenderTest, BlendingFollowsTheBlendFunctionAndTint) {
    struct Case {
        const char* what;
        Color4B texel;
        uint8_t opacity;
        kv::Color3B tint;
        kv::BlendFunc blend;
        const char* program;
        Color4B want;
    };
    const Color4B bg(0, 0, 255, 255);
    // Expected values are the blend worked out over opaque blue. For "half texel", red is 255 *
    // 128 / 255 = 128 and blue keeps 255 * 127 / 255 = 127. For "additive faded", red is 200 * 128
    // / 255, about 100, while blue stays at 255. The frame's alpha is 255 in every case, even with
    // blending off and a texel alpha of 128.
    const Case cases[] = {
        {"half texel",
         {255, 0, 0, 128},
         255,
         {255, 255, 255},
         kv::BlendFunc::alphaBlend(),
         kv::Sprite::kDefaultProgram,
         {128, 0, 127, 255}},
        {"quarter opacity",
         {255, 255, 255, 255},
         64,
         {255, 255, 255},
         kv::BlendFunc::alphaBlend(),
         kv::Sprite::kDefaultProgram,
         {64, 64, 255, 255}},
        {"tint",
         {255, 255, 255, 255},
         255,
         {128, 255, 0},
         kv::BlendFunc::alphaBlend(),
         kv::Sprite::kDefaultProgram,
         {128, 255, 0, 255}},
        {"additive",
         {100, 50, 0, 255},
         255,
         {255, 255, 255},
         kv::BlendFunc::additive(),
         kv::Sprite::kDefaultProgram,
         {100, 50, 255, 255}},
        {"additive faded",
         {200, 0, 0, 255},
         128,
         {255, 255, 255},
         kv::BlendFunc::additive(),
         kv::Sprite::kDefaultProgram,
         {100, 0, 255, 255}},
        {"blending off",
         {255, 0, 0, 128},
         255,
         {255, 255, 255},
         kv::BlendFunc::disabled(),
         kv::Sprite::kDefaultProgram,
         {255, 0, 0, 255}},
        {"grey program",
         {255, 0, 0, 255},
         255,
         {255, 255, 255},
         kv::BlendFunc::alphaBlend(),
         "ShaderMakeGrayTexture",
         {76, 76, 76, 255}},
        {"transparent",
         {255, 0, 0, 0},
         255,
         {255, 255, 255},
         kv::BlendFunc::alphaBlend(),
         kv::Sprite::kDefaultProgram,
         bg},
    };
    for (const Case& c : cases) {
        start(8, 8);
        scene->addChild(kv::LayerColor::create(bg), -1);
        // The sprite covers pixels 2 to 5 both ways, so (4, 4) shows the blend and (0, 0) must
        // still show the untouched background.
        auto* s = cornerSprite(kvtest::solidTexture(4, 4, c.texel), 2, 2);
        s->setOpacity(c.opacity);
        s->setColor(c.tint);
        s->setBlendFunc(c.blend);
        s->setProgramName(c.program);
        scene->addChild(s);
        render();
        // A tolerance of 1 leaves room for rounding in the 8-bit arithmetic; the background check
        // below is exact because nothing is blended there.
        EXPECT_THAT(pixel(4, 4), ColorNear(c.want, 1)) << c.what;
        EXPECT_EQ(pixel(0, 0), bg) << c.what;
    }
}

TEST_F(RenderTest, CascadedOpacityAndCrossFadeAlphaMultiply) {
    start(8, 8);
    auto* parent = kv::Node::create();
    // Lets the parent's opacity reach the child. The two multiply to 128 * 128 / 255, about 64;
    // without the cascade the white sprite would come out near 128.
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    scene->addChild(parent);
    auto* s = cornerSprite(kvtest::solidTexture(8, 8, Color4B(255, 255, 255, 255)), 0, 0);
    s->setOpacity(128);
    parent->addChild(s);
    render();
    EXPECT_THAT(pixel(3, 3), ColorNear(Color4B(64, 64, 64, 255), 1));

    // A quarter into a cross-fade from white to a black layer: white at 3/4 over the clear
    // black, then black at 1/4 over that.
    auto* next = kv::Scene::create();
    next->addChild(kv::LayerColor::create(Color4B(0, 0, 0, 255)));
    auto* white = kv::LayerColor::create(Color4B(255, 255, 255, 255));
    scene->removeAllChildren();
    scene->addChild(white);
    renderer->setClearColor(Color4B(0, 0, 0, 255));
    auto& director = kv::Director::instance();
    director.replaceScene(kv::TransitionCrossFade::create(1.0, next));
    // A tick of zero length lets the director take up the transition while its progress is still
    // 0, so the first frame can be checked before any fading.
    director.mainLoop(0);
    // At the very start the incoming side has alpha 0 and is skipped.
    render();
    EXPECT_EQ(pixel(3, 3), Color4B(255, 255, 255, 255));
    EXPECT_EQ(renderer->stats().culled, 1u);
    director.mainLoop(0.25);
    render();
    // White at 3/4 gives about 191 over black, and black at 1/4 on top leaves 191 * 3/4, about
    // 143. Two blends round twice, hence the tolerance of 2.
    EXPECT_THAT(pixel(3, 3), ColorNear(Color4B(143, 143, 143, 255), 2));
}

TEST_F(RenderTest, ViewportPoliciesPlaceTheDesignArea) {
    struct Case {
        kv::ResolutionPolicy policy;
        int redRowsFromTop;  // frame rows showing the design's top half
        int firstColumn, lastColumn;
    };
    // The design is 50x50 in a 100x50 frame. EXACT_FIT stretches only x by 2. SHOW_ALL keeps scale
    // 1 and centres 50 columns, 25 to 74. NO_BORDER scales both axes by 2 to 100x100, so 25 rows
    // are lost at the top and at the bottom. The red and blue halves meet at frame row 25 each
    // time.
    const Case cases[] = {
        {kv::ResolutionPolicy::EXACT_FIT, 25, 0, 99},
        {kv::ResolutionPolicy::SHOW_ALL, 25, 25, 74},
        {kv::ResolutionPolicy::NO_BORDER, 25, 0, 99},  // scale 2: the design's middle rows
    };
    for (const Case& c : cases) {
        start(100, 50);
        // Must follow start(), which sets the design size equal to the frame with EXACT_FIT.
        kv::Director::instance().setDesignResolutionSize(50, 50, c.policy);
        auto* bottom = kv::LayerColor::create(Color4B(0, 0, 255, 255), 50, 25);
        auto* top = kv::LayerColor::create(Color4B(255, 0, 0, 255), 50, 25);
        top->setPosition(0, 25);
        scene->addChild(bottom);
        scene->addChild(top);
        render();
        int row = c.redRowsFromTop;
        // The two rows on either side of the border pin the design's middle to an exact frame row;
        // the corner checks below pin its left and right edges.
        EXPECT_EQ(pixel(50, row - 1), Color4B(255, 0, 0, 255)) << int(c.policy);
        EXPECT_EQ(pixel(50, row), Color4B(0, 0, 255, 255)) << int(c.policy);
        EXPECT_EQ(pixel(c.firstColumn, 0), Color4B(255, 0, 0, 255)) << int(c.policy);
        EXPECT_EQ(pixel(c.lastColumn, 49), Color4B(0, 0, 255, 255)) << int(c.policy);
        // Only SHOW_ALL leaves bars. Columns 24 and 75, just outside the design area, must keep
        // the clear colour.
        if (c.firstColumn > 0) {
            EXPECT_EQ(pixel(c.firstColumn - 1, 0), Color4B(0, 0, 0, 255));
            EXPECT_EQ(pixel(c.lastColumn + 1, 49), Color4B(0, 0, 0, 255));
        }
    }
}

TEST_F(RenderTest, ClippingPanelsCutToTheirRectangleAndNest) {
    start(60, 60);
    const Color4B green(0, 255, 0, 255);
    auto* outer = kv::ui::Panel::create();
    outer->setSize(kv::Size(20, 20));
    outer->setPosition(10, 10);
    outer->setClippingEnabled(true);
    // Offset by -10 inside a panel at (10, 10), the sprite covers the whole 60x60 frame. The 400
    // green pixels counted below are therefore the panel's 20x20 clip and not the sprite's own
    // outline.
    auto* fill = cornerSprite(kvtest::solidTexture(60, 60, green), -10, -10);
    outer->addChild(fill);
    scene->addChild(outer);
    render();
    EXPECT_EQ(countPixels(*renderer, green), 400);
    // Scene row 10 is frame row 60 - 1 - 10 = 49, and the panel's top row 29 is frame row 30.
    EXPECT_EQ(pixel(10, 49), green);  // lower-left corner of the panel
    EXPECT_EQ(pixel(29, 30), green);  // upper-right
    EXPECT_NE(pixel(30, 30), green);
    EXPECT_NE(pixel(9, 49), green);

    // A turned clipping panel inside: only the overlap of both shows.
    fill->removeFromParent();
    auto* inner = kv::ui::Panel::create();
    inner->setSize(kv::Size(20, 20));
    inner->setPosition(10, 0);
    inner->setRotation(45);
    inner->setClippingEnabled(true);
    // The sheet spans -40 to 40 around a panel that spans 0 to 20, so the visible shape comes from
    // the clips and not from the sheet's edges.
    inner->addChild(cornerSprite(kvtest::solidTexture(80, 80, green), -40, -40));
    outer->addChild(inner);
    render();
    int shown = countPixels(*renderer, green);
    EXPECT_GT(shown, 0);
    // Fewer than the outer panel's 400 pixels means the turned clip cuts too, and the loop below
    // shows that the outer clip still holds while the inner one is active.
    EXPECT_LT(shown, 400);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            if (pixel(x, y) == green) {
                EXPECT_TRUE(x >= 10 && x < 30 && y >= 30 && y < 50) << x << "," << y;
            }
}

TEST_F(RenderTest, StencilsCountByAlphaThresholdAndInvert) {
    struct Case {
        float threshold;
        bool inverted;
        bool leftShown, rightShown, outsideShown;
    };
    // The faint half has alpha 60 / 255, about 0.24. It fails a threshold of 0.5 and passes 0.1.
    // At 1.0 it is shown as well, so that value acts as "no alpha test" and not as the strictest
    // one. Inverting swaps all three results of the 0.5 case.
    const Case cases[] = {
        {1.0f, false, true, true, false},   // every drawn stencil pixel counts
        {0.5f, false, true, false, false},  // the faint half does not
        {0.5f, true, false, true, true},
        {0.1f, false, true, true, false},
    };
    const Color4B green(0, 255, 0, 255);
    for (const Case& c : cases) {
        start(40, 20);
        // Stencil 20x10: left half opaque, right half alpha 60.
        auto* stencilTex = kvtest::makeTexture(
            20, 10, [](int x, int) { return Color4B(255, 255, 255, x < 10 ? 255 : 60); });
        auto* clip = kv::ClippingNode::create(cornerSprite(stencilTex, 10, 5));
        clip->setAlphaThreshold(c.threshold);
        clip->setInverted(c.inverted);
        // The content fills the frame, so whether a probed pixel is green depends on the stencil
        // alone.
        clip->addChild(cornerSprite(kvtest::solidTexture(40, 20, green), 0, 0));
        scene->addChild(clip);
        render();
        // The stencil spans columns 10 to 29: column 15 lies in its opaque half, column 25 in its
        // faint half, and (2, 2) outside it.
        EXPECT_EQ(pixel(15, 10) == green, c.leftShown) << c.threshold << c.inverted;
        EXPECT_EQ(pixel(25, 10) == green, c.rightShown) << c.threshold << c.inverted;
        EXPECT_EQ(pixel(2, 2) == green, c.outsideShown) << c.threshold << c.inverted;
    }

    // A stencil that draws nothing hides everything; no stencil cuts nothing.
    start(10, 10);
    // A plain node serves as the stencil: it is present but draws no pixels, which is a different
    // case from having no stencil at all.
    auto* blank = kv::ClippingNode::create(kv::Node::create());
    blank->addChild(cornerSprite(kvtest::solidTexture(10, 10, green), 0, 0));
    scene->addChild(blank);
    auto* open = kv::ClippingNode::create();
    open->addChild(cornerSprite(kvtest::solidTexture(2, 2, green), 0, 0));
    scene->addChild(open);
    render();
    // The 4 pixels are the 2x2 sprite under the node without a stencil. If the empty stencil let
    // its content through, the count would be 100.
    EXPECT_EQ(countPixels(*renderer, green), 4);
}

TEST_F(RenderTest, DigitAtlasCellsShowTheirCharacters) {
    start(24, 8);
    const Color4B colors[4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    // Cells 4x6 for '0'..'3' in one row.
    auto* map = kvtest::makeTexture(16, 6, [&](int x, int) { return colors[x / 4]; });
    // The label starts at x = 1 with cells 4 wide, so its characters occupy columns 1-4, 5-8, 9-12
    // and 13-16. The probes at 3, 7, 11 and 15 fall inside one cell each.
    auto* label = kv::LabelAtlas::create("31x0", map, 4, 6, '0');
    label->setPosition(1, 1);
    scene->addChild(label);
    render();
    int row = 8 - 1 - 3;
    EXPECT_EQ(pixel(3, row), colors[3]);
    EXPECT_EQ(pixel(7, row), colors[1]);
    EXPECT_EQ(pixel(11, row), Color4B(0, 0, 0, 255));  // 'x' is not on the map
    // Also shows that the unmapped 'x' still takes up a full cell; if it were dropped without
    // advancing, '0' would sit at columns 9 to 12.
    EXPECT_EQ(pixel(15, row), colors[0]);
}

TEST_F(RenderTest, RenderTexturesCompositeStraightAlphaAndRefresh) {
    start(16, 16);
    auto* rt = kv::RenderTexture::create(8, 8);
    ASSERT_NE(rt, nullptr);
    // Starts from fully transparent pixels, so what is read back is the sprite's own colour and
    // alpha with no background mixed in.
    rt->beginWithClear(0, 0, 0, 0);
    rt->draw(cornerSprite(kvtest::solidTexture(8, 8, Color4B(255, 0, 0, 128)), 0, 0));
    rt->end();
    const uint8_t* px = rt->getTexture()->pixels();
    // Not darkened by the transparent target: the colour stays, the alpha is the sprite's.
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[2], 0);
    EXPECT_NEAR(px[3], 128, 1);

    rt->setPosition(8, 8);
    scene->addChild(rt);
    render();
    // The straight colour 255 is multiplied by alpha once, here: 255 * 128 / 255 = 128. Had the
    // target stored darkened colour, red would come out near 64.
    EXPECT_THAT(pixel(8, 8), ColorNear(Color4B(128, 0, 0, 255), 1));

    // Drawn again: the frame shows the new pixels.
    rt->begin();
    // begin() without a clear keeps the red, so blue goes over it. Alpha becomes 128 + 128 * 127 /
    // 255, about 191. Red's share is 64 of that 191 and blue's is 128, which in straight colour
    // gives about 85 and 170.
    rt->draw(cornerSprite(kvtest::solidTexture(8, 8, Color4B(0, 0, 255, 128)), 0, 0));
    rt->end();
    px = rt->getTexture()->pixels();
    EXPECT_NEAR(px[0], 85, 1);
    EXPECT_NEAR(px[2], 170, 1);
    EXPECT_NEAR(px[3], 191, 1);
    render();
    // The new texels over black: 85 * 191 / 255 is about 64 and 170 * 191 / 255 about 128. The old
    // frame's 128 of red would mean the renderer was still using the earlier pixels.
    EXPECT_THAT(pixel(8, 8), ColorNear(Color4B(64, 0, 128, 255), 2));
}

TEST_F(RenderTest, BilinearBlendsScaledTexelsNearestKeepsThem) {
    auto checker = [] {
        return kvtest::makeTexture(2, 2, [](int x, int y) {
            return (x + y) % 2 ? Color4B(255, 255, 255, 255) : Color4B(0, 0, 0, 255);
        });
    };
    for (auto mode : {kv::cpu::Sampling::Nearest, kv::cpu::Sampling::Bilinear}) {
        start(16, 16);
        renderer->setSampling(mode);
        auto* s = cornerSprite(checker(), 0, 0);
        // Each of the 2x2 texels becomes an 8x8 block, which gives bilinear sampling room for a
        // visible ramp between black and white.
        s->setScale(8);
        scene->addChild(s);
        render();
        int between = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) between += pixel(x, y).r > 10 && pixel(x, y).r < 245;
        if (mode == kv::cpu::Sampling::Nearest)
            EXPECT_EQ(between, 0);
        else
            EXPECT_GT(between, 32);
        // Texture rows run top-down, so the bottom-left texel is (0, 1); its odd sum makes it
        // white, and (1, 1) at the bottom right is black.
        EXPECT_EQ(pixel(0, 15).r, 255);  // bottom-left texel is white, at its centre exactly
        EXPECT_EQ(pixel(15, 15).r, 0);
    }
}

TEST_F(RenderTest, HostileGeometryDrawsNothingWrong) {
    start(16, 16);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto* tex = kvtest::solidTexture(4, 4, Color4B(255, 0, 0, 255));
    // Huge, zero, almost flat, NaN and infinite scales. The rotation set below mixes both axes in
    // the transform, so a bad value on one axis spreads to both coordinates.
    for (kv::Vec2 scale : {kv::Vec2(1e30f, 1e30f), kv::Vec2(0, 0), kv::Vec2(1e-30f, 5),
                           kv::Vec2(nan, 1), kv::Vec2(inf, inf)}) {
        auto* s = kv::Sprite::createWithTexture(tex);
        s->setScale(scale.x, scale.y);
        s->setPosition(8, 8);
        s->setRotation(33);
        scene->addChild(s);
    }
    auto* lost = kv::Sprite::createWithTexture(tex);
    lost->setPosition(nan, 3);
    scene->addChild(lost);
    auto* far = kv::Sprite::createWithTexture(tex);
    far->setPosition(1e9f, -1e9f);
    scene->addChild(far);
    auto* layer = kv::LayerColor::create(Color4B(0, 255, 0, 255), inf, 5);
    scene->addChild(layer);
    render();
    // Finishing the frame is the main check: none of these sizes or positions may stop the
    // renderer or trap it in an endless loop.
    EXPECT_EQ(renderer->framesRendered(), 1u);
    EXPECT_GE(renderer->stats().culled, 1u);  // the far one
}

// Address of the last object the destroy hook reported. It is only compared, never dereferenced,
// since the object is gone by then.
const kv::Ref* g_destroyed = nullptr;

TEST_F(RenderTest, RendererDoesNotKeepDroppedTexturesAlive) {
    start(8, 8);
    kv::Ref::setDestroyHook([](kv::Ref* ref) { g_destroyed = ref; });
    kv::Texture2D* tex = kvtest::solidTexture(4, 4, Color4B(255, 0, 0, 255));
    tex->markScriptVisible();  // so its destruction is reported
    // The sprite is not marked as script visible, so its own destruction should not reach the hook
    // and g_destroyed can only come to hold the texture.
    auto* s = kv::Sprite::createWithTexture(tex);
    scene->addChild(s);
    render();
    s->removeFromParent();
    // Drops the pool's references as well. After this the scene and the pool no longer keep the
    // texture, so only the renderer can.
    kv::AutoreleasePool::instance().drain();
    EXPECT_EQ(g_destroyed, nullptr);  // the renderer's copy still holds it
    // This frame no longer draws the texture, and that is when the renderer lets go of it. The
    // release therefore comes one frame after the last use, not at removal.
    render();
    EXPECT_EQ(g_destroyed, tex);
    // The hook is global, so it is taken out again before other tests destroy objects.
    kv::Ref::setDestroyHook(nullptr);
}

TEST_F(RenderTest, ScreenshotWritesTheLastFrameAsPng) {
    kvtest::TempDir dir;
    start(12, 10);
    // Before the first frame there is nothing to save, and the call reports that by returning
    // false.
    EXPECT_FALSE(renderer->screenshot(dir.file("early.png")));
    // Only the left half is coloured, so an image mirrored left to right would not compare equal.
    scene->addChild(kv::LayerColor::create(Color4B(10, 200, 30, 255), 6, 10));
    auto frame = render();
    // The directories shots/a do not exist yet in the temporary directory; the screenshot has to
    // create them.
    std::string path = dir.file("shots/a/frame.png");
    ASSERT_TRUE(renderer->screenshot(path));
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes the decoded data RGBA whatever the file stores, so it lines up
    // byte for byte with the frame: 12 * 10 * 4 = 480 bytes. The buffer belongs to the caller and
    // is freed below.
    stbi_uc* png = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, 12);
    EXPECT_EQ(h, 10);
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), png));
    stbi_image_free(png);
    EXPECT_FALSE(renderer->screenshot(path + "/under/a/file.png"));  // a file is in the way
}

TEST_F(RenderTest, NullRendererCountsWhatWouldBeDrawn) {
    start(32, 32);
    // Drops the software renderer first, leaving the null renderer as the only one in this test.
    renderer.reset();
    scene->addChild(kv::LayerColor::create(Color4B(0, 0, 0, 255)));
    auto* tex = kvtest::solidTexture(4, 4, Color4B(255, 0, 0, 255));
    scene->addChild(kv::Sprite::createWithTexture(tex));
    scene->addChild(kv::Sprite::create());  // empty: nothing to draw
    auto* hidden = kv::Sprite::createWithTexture(tex);
    hidden->setVisible(false);
    scene->addChild(hidden);
    auto* panel = kv::ui::Panel::create();
    panel->setClippingEnabled(true);
    panel->addChild(kv::Sprite::createWithTexture(tex));
    scene->addChild(panel);
    auto* timer = kv::ProgressTimer::create(kv::Sprite::createWithTexture(tex));
    timer->setPercentage(50);
    scene->addChild(timer);

    kv::NullRenderer null;
    // Once attached, it gets its frames from the director's mainLoop; the other tests ask their
    // renderer for a frame directly.
    null.attach(kv::Director::instance());
    kv::Director::instance().mainLoop(1.0 / 60);
    kv::Director::instance().mainLoop(1.0 / 60);
    EXPECT_EQ(null.framesRendered(), 2u);
    // The empty and the hidden sprite add nothing. stats() covers only the last frame, while
    // totalDrawCalls() adds up both: 2 * 4 = 8.
    EXPECT_EQ(null.stats().drawCalls, 4u);  // layer, sprite, clipped sprite, timer
    EXPECT_EQ(null.stats().clips, 1u);
    EXPECT_EQ(null.totalDrawCalls(), 8u);
    EXPECT_FALSE(null.screenshot("/tmp/never.png"));
    null.detach();
    kv::Director::instance().mainLoop(1.0 / 60);
    // The third loop ran after detach(), so the count must stay at 2.
    EXPECT_EQ(null.framesRendered(), 2u);
}

// A drawable the renderer has never heard of: fills its box and clips its subtree (itself
// included) to the left half.
class HalfClippedFill : public kv::Node {
public:
    // The node is handed to the autorelease pool, so the caller does not own it and has to add it
    // to a parent to keep it.
    static HalfClippedFill* create(Color4B color) {
        auto* n = new HalfClippedFill();
        n->autorelease();
        n->color_ = color;
        return n;
    }
    void draw(kv::DrawSink& sink, const kv::DrawState& state) override {
        kv::Vec2 corners[4];
        box(state, getContentSize().width, corners);
        const Color4B colors[4] = {color_, color_, color_, color_};
        sink.colorQuad(corners, colors, kv::BlendFunc::alphaBlend());
    }
    // Uses the same box as draw() at half the width. Returning true reports that a clip was
    // pushed.
    bool pushClip(kv::DrawSink& sink, kv::NodeVisitor&, const kv::DrawState& state) override {
        kv::Vec2 corners[4];
        box(state, getContentSize().width / 2, corners);
        sink.pushClipQuad(corners);
        return true;
    }

private:
    // Writes the corners row by row, lower left, lower right, upper left, upper right, and not
    // around the outline. They are transformed to world space here, so the sink gets final
    // positions even if the node is moved or turned.
    void box(const kv::DrawState& state, float w, kv::Vec2 out[4]) const {
        float h = getContentSize().height;
        out[0] = state.toWorld.apply(kv::Vec2(0, 0));
        out[1] = state.toWorld.apply(kv::Vec2(w, 0));
        out[2] = state.toWorld.apply(kv::Vec2(0, h));
        out[3] = state.toWorld.apply(kv::Vec2(w, h));
    }
    Color4B color_;
};

// A sprite with an added light colour, as flash effects make them.
class LitSprite : public kv::Sprite {
public:
    static LitSprite* create(kv::Texture2D* texture) {
        auto* s = new LitSprite();
        s->initWithTexture(texture);
        s->autorelease();
        return s;
    }
    // Starts from the sprite's own effects and changes only the red light, so whatever the base
    // class sets is kept. Half of full light adds about 128 to red: a texel of 100 comes out as
    // 228.
    kv::DrawEffects drawEffects() const override {
        kv::DrawEffects fx = Sprite::drawEffects();
        fx.light[0] = 0.5f;
        return fx;
    }
};

TEST_F(RenderTest, NewDrawablesDrawAndClipThemselves) {
    start(16, 16);
    auto* fill = HalfClippedFill::create(Color4B(0, 0, 255, 255));
    fill->setContentSize(kv::Size(16, 16));
    auto* lit = LitSprite::create(kvtest::solidTexture(16, 8, Color4B(100, 100, 100, 255)));
    lit->setAnchorPoint(kv::Vec2(0, 0));
    // Puts the lit sprite over the upper half of the fill, which is frame rows 0 to 7. It is 16
    // wide, so its right half is there only to be clipped by its parent.
    lit->setPosition(0, 8);
    fill->addChild(lit);
    scene->addChild(fill);
    // Also through a timer showing the lit sprite: the timer draws with its sprite's effects.
    auto* timer = kv::ProgressTimer::create(
        LitSprite::create(kvtest::solidTexture(4, 4, Color4B(100, 100, 100, 255))));
    timer->setType(kv::ProgressTimer::Type::Bar);
    timer->setPercentage(100);
    timer->setAnchorPoint(kv::Vec2(0, 0));
    timer->setPosition(12, 0);
    // Added to the scene and not to the fill, so the fill's clip does not apply; at columns 12 to
    // 15 it would otherwise be cut away.
    scene->addChild(timer);
    render();

    EXPECT_THAT(pixel(2, 2), ColorNear(Color4B(228, 100, 100, 255), 1));  // lit, top half
    EXPECT_EQ(pixel(12, 2), Color4B(0, 0, 0, 255));                       // clipped away
    EXPECT_EQ(pixel(2, 12), Color4B(0, 0, 255, 255));                     // the fill itself
    EXPECT_EQ(pixel(10, 12), Color4B(0, 0, 0, 255));                      // its clipped half
    EXPECT_THAT(pixel(14, 14), ColorNear(Color4B(228, 100, 100, 255), 1));
    // One call each for the fill, the lit sprite and the timer; pushing a clip is not counted as a
    // draw.
    EXPECT_EQ(renderer->stats().drawCalls, 3u);
}

}  // namespace

namespace {

TEST_F(RenderTest, BandsOnThreadsGiveTheSameBytes) {
    start(90, 70);
    scene->addChild(kv::LayerGradient::create(Color4B(200, 30, 30, 255), Color4B(20, 20, 200, 255),
                                              kv::Vec2(1, -1)));
    auto* tex = kvtest::markerTexture();
    // Each sprite differs in position, angle, size and opacity, and neighbours overlap, so both
    // the sampling and the order of blending affect the bytes. Opacity ends at 120 + 11 * 10 =
    // 230, within a byte.
    for (int i = 0; i < 12; ++i) {
        auto* s = kv::Sprite::createWithTexture(tex);
        s->setPosition(8.0f + i * 7, 10.0f + (i % 5) * 12);
        s->setRotation(i * 17.0f);
        s->setScale(0.6f + 0.1f * i);
        s->setOpacity(uint8_t(120 + i * 10));
        scene->addChild(s);
    }
    auto* panel = kv::ui::Panel::create();
    panel->setSize(kv::Size(30, 30));
    panel->setPosition(40, 20);
    panel->setRotation(25);
    panel->setClippingEnabled(true);
    panel->addChild(cornerSprite(kvtest::solidTexture(60, 60, Color4B(0, 255, 0, 160)), -10, -10));
    scene->addChild(panel);
    auto* clip = kv::ClippingNode::create(kv::Sprite::createWithTexture(tex));
    clip->setAlphaThreshold(0.5f);
    clip->setInverted(true);
    clip->setPosition(20, 50);
    clip->addChild(cornerSprite(kvtest::solidTexture(30, 30, Color4B(255, 255, 0, 255)), -15, -15));
    scene->addChild(clip);

    // The single-threaded frame is the reference. The scene does not change afterwards, so any
    // difference comes from the thread count.
    renderer->setThreads(1);
    auto alone = render();
    for (int threads : {2, 3, 4}) {
        renderer->setThreads(threads);
        EXPECT_EQ(renderer->threads(), threads);
        EXPECT_EQ(render(), alone) << threads << " threads";
    }
}

// Enough draws that the bands replay them while later ones are still being recorded, over
// several frames whose scene changes in between.
TEST_F(RenderTest, ManyDrawsOnThreadsGiveTheSameBytesFrameAfterFrame) {
    start(160, 120);
    scene->addChild(kv::LayerColor::create(Color4B(20, 30, 40, 255)));
    auto* tex = kvtest::markerTexture();
    std::vector<kv::Sprite*> sprites;
    for (int i = 0; i < 400; ++i) {
        auto* s = kv::Sprite::createWithTexture(tex);
        // x runs from -5 to 164 and y from -5 to 124, so some sprites cross the edges of the
        // 160x120 frame.
        s->setPosition(float((i * 37) % 170) - 5, float((i * 53) % 130) - 5);
        if (i % 3 == 0) s->setRotation(float(i * 11));
        if (i % 4 == 1) s->setScale(0.5f + float(i % 7) * 0.25f);
        // The largest possible opacity is 60 + 149 = 209, so the cast never wraps.
        if (i % 5 == 2) s->setOpacity(uint8_t(60 + i % 150));
        if (i % 9 == 4) s->setBlendFunc(kv::BlendFunc::additive());
        scene->addChild(s);
        sprites.push_back(s);
    }
    auto* panel = kv::ui::Panel::create();
    panel->setSize(kv::Size(50, 40));
    panel->setPosition(60, 30);
    panel->setRotation(15);
    panel->setClippingEnabled(true);
    panel->addChild(cornerSprite(kvtest::solidTexture(80, 80, Color4B(0, 255, 0, 120)), -10, -10));
    scene->addChild(panel);

    // A second renderer draws the same running scene. Both live through all frames, so state kept
    // from one frame to the next is tested too.
    auto threaded = std::make_unique<kv::CpuRenderer>();
    threaded->setThreads(4);
    renderer->setThreads(1);
    for (int frame = 0; frame < 3; ++frame) {
        // Moves every seventh sprite before either renderer runs, so both draw the same scene in
        // each round.
        for (size_t i = 0; i < sprites.size(); i += 7)
            sprites[i]->setPosition(sprites[i]->getPosition() + kv::Vec2(3, 2));
        threaded->renderRunningScene();
        EXPECT_EQ(threaded->frameRGBA(), render()) << "frame " << frame;
    }
}

// Changes a texture's pixels when drawn, as a node that renders into a texture would.
class Repaint : public kv::Node {
public:
    static Repaint* create(kv::Texture2D* texture, Color4B color) {
        auto* n = new Repaint();
        n->autorelease();
        n->texture_ = texture;
        n->color_ = color;
        return n;
    }
    // Sends nothing to the sink; its only effect is to overwrite every texel while the frame is
    // being recorded.
    void draw(kv::DrawSink&, const kv::DrawState&) override {
        uint8_t* px = texture_->mutablePixels();
        for (int i = 0; i < texture_->pixelsWide() * texture_->pixelsHigh(); ++i, px += 4) {
            px[0] = color_.r;
            px[1] = color_.g;
            px[2] = color_.b;
            px[3] = color_.a;
        }
    }

private:
    // A plain pointer that is not retained here, so something else, such as a sprite using the
    // texture, must keep it alive while this node can be drawn.
    kv::Texture2D* texture_ = nullptr;
    Color4B color_;
};

// A draw reads the texture as it was when it was made, however many threads replay it.
TEST_F(RenderTest, PixelsChangedMidFrameLeaveEarlierDrawsAsTheyWere) {
    const Color4B red(255, 0, 0, 255), blue(0, 0, 255, 255);
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        start(40, 20);
        renderer->setThreads(threads);
        auto* tex = kvtest::solidTexture(8, 8, red);
        scene->addChild(cornerSprite(tex, 2, 2));
        // Sits between two sprites that share the texture, so the pixels change after the first
        // draw is recorded and before the second.
        scene->addChild(Repaint::create(tex, blue));
        scene->addChild(cornerSprite(tex, 20, 2));
        render();
        // If the texture were read only when the draws are replayed, this sprite would show blue
        // as well. Blue at (23, 15) shows that the later draw does pick up the change.
        EXPECT_EQ(pixel(5, 15), red);
        EXPECT_EQ(pixel(23, 15), blue);
    }
}

}  // namespace
