// Small scenes against reference pictures (tests/render/fixtures). Regenerate with
// KV_UPDATE_GOLDEN=1 after a deliberate change, and look at every picture before committing.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/director/TransitionScene.h"
#include "engine/label/Label.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ImageNode.h"
#include "engine/ui/Panel.h"
#include "tests/render/Golden.h"
#include "tests/render/RenderFixture.h"

namespace {

using kv::Color4B;
using kvtest::RenderTest;

// Renders small scenes and compares the pixels with reference pictures. A test calls start() with
// the frame size, hangs nodes under `scene`, and passes the result of render() to matchesGolden
// with the same size, since a size other than the reference's fails. Textures are computed in
// code, so a picture depends on no image file but its reference. background() puts its layer at
// order -100, which keeps it behind the other children whenever they are added.
kv::LayerColor* background(kv::Node* parent, Color4B c) {
    auto* layer = kv::LayerColor::create(c);
    parent->addChild(layer, -100);
    return layer;
}

// A disc: opaque inside radius r, fading out over one texel.
kv::Texture2D* discTexture(int size) {
    return kvtest::makeTexture(size, size, [size](int x, int y) {
        // The half texel measures from texel centres, which keeps the disc symmetric.
        float dx = x + 0.5f - size / 2.0f, dy = y + 0.5f - size / 2.0f;
        float d = std::sqrt(dx * dx + dy * dy);
        // For size 36 the alpha is full up to 16 texels from the centre, half at 16.5 and zero
        // from 17 on, so a clear rim of about one texel stays inside the texture's border.
        float a = std::clamp(size / 2.0f - 1 - d, 0.0f, 1.0f);
        return Color4B(255, 255, 255, uint8_t(a * 255));
    });
}

// Stripes to show through clips.
kv::Texture2D* stripeTexture(int w, int h) {
    return kvtest::makeTexture(w, h, [](int x, int y) {
        // Integer division makes diagonal bands six texels wide: x + y from 0 to 5 is blue, 6 to
        // 11 orange, and so on.
        return ((x + y) / 6) % 2 ? Color4B(250, 160, 30, 255) : Color4B(40, 120, 220, 255);
    });
}

TEST_F(RenderTest, RotatedFadedAndFlippedSprites) {
    start(96, 96);
    background(scene, Color4B(50, 55, 70, 255));
    auto* turned = kv::Sprite::createWithTexture(kvtest::markerTexture());
    turned->setPosition(48, 52);
    turned->setScale(2.5f);
    turned->setRotation(30);
    turned->setOpacity(170);
    scene->addChild(turned);
    auto* flipped = kv::Sprite::createWithTexture(kvtest::markerTexture());
    flipped->setPosition(14, 14);
    flipped->setFlipX(true);
    flipped->setColor(kv::Color3B(255, 140, 140));
    scene->addChild(flipped);
    // Cascaded opacity: the child shows at half of its own.
    auto* parent = kv::Node::create();
    // A plain Node draws nothing itself, so its 128 of 255 can show in the picture through the
    // child alone.
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    parent->setPosition(80, 14);
    scene->addChild(parent);
    auto* child = kv::Sprite::createWithTexture(kvtest::markerTexture());
    // The negative factor mirrors the sprite top to bottom and also stretches it by half.
    child->setScaleY(-1.5f);
    parent->addChild(child);
    EXPECT_TRUE(kvtest::matchesGolden("sprites", render(), 96, 96));
}

TEST_F(RenderTest, NineSliceImagesStretchTheirCentre) {
    start(128, 80);
    background(scene, Color4B(30, 30, 30, 255));
    auto* tex = kvtest::makeTexture(24, 24, [](int x, int y) {
        bool edge = x < 6 || x >= 18 || y < 6 || y >= 18;
        // Corner texels also satisfy `edge`, so they must be tested first. Red on the left and
        // green on the right tell the two sides apart in the picture.
        bool corner = (x < 6 || x >= 18) && (y < 6 || y >= 18);
        if (corner) return x < 12 ? Color4B(220, 60, 60, 255) : Color4B(60, 200, 90, 255);
        if (edge) return Color4B(200, 200, 210, 255);
        return Color4B(70, 90, 160, 200);
    });
    auto* image = kv::ui::ImageNode::create();
    image->setTexture(tex);
    image->setScale9Enabled(true);
    // The insets match the texture's pattern: 6 + 12 + 6 = 24 texels each way. If one changes, the
    // other must follow, or border texels get stretched with the centre.
    image->setCapInsets(kv::Rect(6, 6, 12, 12));
    // With 6 kept on each side, the centre grows from 12 x 12 to 68 x 38; in the grey image below
    // it becomes 18 x 58.
    image->setPreferredSize(kv::Size(80, 50));
    image->setAnchorPoint(kv::Vec2(0, 0));
    image->setPosition(6, 24);
    scene->addChild(image);
    auto* grey = kv::ui::ImageNode::create();
    grey->setTexture(tex);
    grey->setScale9Enabled(true);
    grey->setCapInsets(kv::Rect(6, 6, 12, 12));
    grey->setPreferredSize(kv::Size(30, 70));
    grey->setGray(true);
    grey->setAnchorPoint(kv::Vec2(0, 0));
    grey->setPosition(92, 5);
    scene->addChild(grey);
    auto* small = kv::ui::ImageNode::create();
    small->setTexture(tex);
    small->setAnchorPoint(kv::Vec2(0, 0));
    // At 24 high this one ends at y = 24, just where the large image begins, so the two do not
    // overlap.
    small->setPosition(6, 0);
    small->setFlipY(true);
    scene->addChild(small);
    EXPECT_TRUE(kvtest::matchesGolden("nine_slice", render(), 128, 80));
}

// The wider tolerance in numbers: of 160 x 48 = 7680 pixels, up to 153 may be off by more than 24
// in a channel. The defaults would allow 15 pixels, each off by more than 6.
TEST_F(RenderTest, LabelDrawsRealGlyphs) {
    start(160, 48);
    background(scene, Color4B(20, 24, 40, 255));
    auto* label = kv::Label::create("Kelvora 42", "", 22);
    label->setAnchorPoint(kv::Vec2(0, 0));
    label->setPosition(6, 18);
    label->setColor(kv::Color3B(255, 220, 80));
    scene->addChild(label);
    auto* small = kv::Label::create("fade", "", 12);
    small->setAnchorPoint(kv::Vec2(0, 0));
    small->setPosition(110, 4);
    small->setOpacity(140);
    small->setRotation(-15);
    scene->addChild(small);
    // Glyph edges depend on the font build: a few more pixels may differ.
    EXPECT_TRUE(kvtest::matchesGolden("label", render(), 160, 48, {24, 0.02}));
}

TEST_F(RenderTest, ClipsByStencilRectangleAndTurnedPanel) {
    start(120, 64);
    background(scene, Color4B(25, 25, 25, 255));
    // A disc stencil with an alpha threshold.
    auto* stencil = kv::Sprite::createWithTexture(discTexture(36));
    auto* clip = kv::ClippingNode::create(stencil);
    // The disc fades from 16 to 17 texels, so a threshold of 0.5 puts the cut at a radius of about
    // 16.5. The 48 x 48 stripes reach past the disc on every side, which leaves the outline to the
    // stencil.
    clip->setAlphaThreshold(0.5f);
    clip->setPosition(22, 32);
    clip->addChild(kv::Sprite::createWithTexture(stripeTexture(48, 48)));
    scene->addChild(clip);
    // Inverted: stripes everywhere but the disc.
    auto* hole = kv::ClippingNode::create(kv::Sprite::createWithTexture(discTexture(24)));
    hole->setInverted(true);
    hole->setAlphaThreshold(0.5f);
    hole->setPosition(62, 32);
    // The stripes end at their own 34 x 34 square, so the result is a square with a round hole.
    hole->addChild(kv::Sprite::createWithTexture(stripeTexture(34, 34)));
    scene->addChild(hole);
    // A clipping panel turned by 20 degrees: its children are cut to the turned rectangle.
    auto* panel = kv::ui::Panel::create();
    panel->setSize(kv::Size(26, 40));
    panel->setClippingEnabled(true);
    panel->setBackGroundColorType(kv::ui::PanelColorType::Solid);
    panel->setBackGroundColor(kv::Color3B(90, 40, 120));
    panel->setPosition(88, 14);
    panel->setRotation(20);
    auto* inside = kv::Sprite::createWithTexture(stripeTexture(60, 60));
    // (13, 20) is the middle of the 26 x 40 panel, and the 60 x 60 stripes overlap all its edges.
    // Any failure to clip would therefore show, and so would a cut along an upright rectangle
    // instead of the turned one. Opacity 200 lets the panel's own colour through.
    inside->setPosition(13, 20);
    inside->setOpacity(200);
    panel->addChild(inside);
    scene->addChild(panel);
    EXPECT_TRUE(kvtest::matchesGolden("clipping", render(), 120, 64));
}

TEST_F(RenderTest, CrossFadeDrawsBothScenesWithComplementaryAlpha) {
    start(64, 64);
    background(scene, Color4B(220, 40, 40, 255));
    auto* star = kv::Sprite::createWithTexture(kvtest::markerTexture());
    // The two scenes carry their markers in opposite corners, here (20, 44) and in the next scene
    // (44, 20), so both can be made out in the blended picture.
    star->setPosition(20, 44);
    scene->addChild(star);

    auto* next = kv::Scene::create();
    next->addChild(kv::LayerGradient::create(Color4B(30, 60, 230, 255), Color4B(30, 220, 120, 255),
                                             kv::Vec2(1, -1)));
    auto* marker = kv::Sprite::createWithTexture(kvtest::markerTexture());
    marker->setPosition(44, 20);
    next->addChild(marker);
    auto& director = kv::Director::instance();
    director.replaceScene(kv::TransitionCrossFade::create(1.0, next));
    // The step of zero length brings the transition on without using up any of its one second; the
    // 0.5 after it is then exactly half.
    director.mainLoop(0);    // the transition starts
    director.mainLoop(0.5);  // halfway
    // While the fade lasts, the running scene is the transition itself and not `next`. The cast
    // confirms that before its progress is read.
    auto* fade = dynamic_cast<kv::TransitionScene*>(director.getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_NEAR(fade->getProgress(), 0.5f, 1e-3);
    EXPECT_TRUE(kvtest::matchesGolden("cross_fade", render(), 64, 64));
}

TEST_F(RenderTest, ProgressTimersRadialAndBar) {
    start(128, 64);
    background(scene, Color4B(40, 40, 48, 255));
    auto* radial =
        kv::ProgressTimer::create(kv::Sprite::createWithTexture(kvtest::markerTexture(40)));
    radial->setType(kv::ProgressTimer::Type::Radial);
    // 62 percent of a full turn is a sweep of about 223 degrees.
    radial->setPercentage(62);
    radial->setPosition(32, 32);
    scene->addChild(radial);
    auto* bar = kv::ProgressTimer::create(kv::Sprite::createWithTexture(stripeTexture(60, 14)));
    bar->setType(kv::ProgressTimer::Type::Bar);
    // The midpoint at x = 0 ties the bar to its left edge, and the change rate (1, 0) lets only
    // the width follow the percentage: 40 percent of 60 is 24, at the full height of 14.
    bar->setMidpoint(kv::Vec2(0, 0.5f));
    bar->setBarChangeRate(kv::Vec2(1, 0));
    bar->setPercentage(40);
    bar->setPosition(94, 44);
    scene->addChild(bar);
    // No type is set here, so this timer draws with its default type, in the reverse direction.
    auto* reversed = kv::ProgressTimer::create(kv::Sprite::createWithTexture(discTexture(30)));
    reversed->setReverseDirection(true);
    reversed->setPercentage(30);
    reversed->setColor(kv::Color3B(120, 255, 120));
    reversed->setPosition(94, 18);
    scene->addChild(reversed);
    EXPECT_TRUE(kvtest::matchesGolden("progress", render(), 128, 64));
}

TEST_F(RenderTest, GradientAndRenderTextureInsideAShowAllViewport) {
    start(120, 60);
    // A square design area fitted into a wide frame: bars left and right.
    auto& director = kv::Director::instance();
    // SHOW_ALL takes the smaller of 120 / 40 = 3 and 60 / 40 = 1.5. The design area thus fills 60
    // x 60 pixels, with a bar of 30 on each side.
    director.setDesignResolutionSize(40, 40, kv::ResolutionPolicy::SHOW_ALL);
    // This scene has no background layer, so the clear colour shows through the gradient's
    // translucent end (alpha 120).
    renderer->setClearColor(Color4B(0, 0, 0, 255));
    auto* g = kv::LayerGradient::create(Color4B(250, 250, 250, 255), Color4B(200, 30, 160, 120),
                                        kv::Vec2(0, -1));
    g->setContentSize(kv::Size(40, 40));
    scene->addChild(g);

    auto* rt = kv::RenderTexture::create(20, 20);
    ASSERT_NE(rt, nullptr);
    auto* drawn = kv::Sprite::createWithTexture(kvtest::markerTexture());
    // These are coordinates in the 20 x 20 target, not in the scene: the sprite sits in its
    // middle. It is drawn between beginWithClear and end and never joins the scene.
    drawn->setPosition(10, 10);
    drawn->setRotation(45);
    drawn->setOpacity(200);
    // Clearing to transparent lets the gradient show around the turned sprite once the texture is
    // placed in the scene.
    rt->beginWithClear(0, 0, 0, 0);
    rt->draw(drawn);
    rt->end();
    rt->setPosition(20, 20);
    // The target becomes 30 design units wide, which the viewport's factor of 1.5 turns into 45
    // pixels of the frame.
    rt->setScale(1.5f);
    scene->addChild(rt);
    EXPECT_TRUE(kvtest::matchesGolden("viewport_rt", render(), 120, 60));
}

}  // namespace
