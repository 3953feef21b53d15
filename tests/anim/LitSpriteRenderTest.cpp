// Grey and lit sprites drawn by the software renderer, against a reference picture
// (tests/anim/fixtures). Regenerate with KV_UPDATE_GOLDEN=1 after a deliberate change.
#include <gtest/gtest.h>

#include "Classes/anim/XoSprite.h"
#include "engine/scene/Layer.h"
#include "tests/render/Golden.h"
#include "tests/render/RenderFixture.h"

namespace {

using kv::Color4B;
using kvtest::RenderTest;

TEST_F(RenderTest, GreyAndLitSpritesAndTheLightGoesWithItsSprite) {
    start(160, 48);
    scene->addChild(kv::LayerColor::create(Color4B(40, 44, 60, 255)), -100);
    kv::Texture2D* marker = kvtest::markerTexture(16);
    // Left to right: plain, grey, lit, grey and lit, then a plain engine sprite drawn after the
    // lit ones (it must not be lit).
    auto place = [&](kv::Sprite* s, int i) {
        s->setPosition(18.0f + 31 * i, 24);
        s->setScale(1.6f);
        scene->addChild(s, i);
    };
    XoSprite* plain = XoSprite::createWithTexture(marker);
    place(plain, 0);
    XoSprite* grey = XoSprite::createWithTexture(marker);
    grey->setProgramName(XoSprite::kGrayProgram);
    place(grey, 1);
    XoSprite* lit = XoSprite::createWithTexture(marker);
    lit->setAmbients(0.5f, 0.35f, 0.1f);
    place(lit, 2);
    XoSprite* both = XoSprite::createWithTexture(marker);
    both->setProgramName(XoSprite::kGrayProgram);
    both->setAmbients(0.4f, 0.4f, 0.4f);
    place(both, 3);
    auto* after = kv::Sprite::createWithTexture(marker);
    place(after, 4);

    std::vector<uint8_t> frame = render();
    EXPECT_TRUE(kvtest::matchesGolden("grey_and_lit_sprites", frame, 160, 48));
    // The sprite after the lit ones looks like the first one; the lit one is brighter, the
    // grey one has equal channels.
    const int y = 20;
    for (int dx : {-8, 8}) {
        Color4B a = pixel(18 + dx, y), b = pixel(18 + 31 * 4 + dx, y);
        EXPECT_EQ(a.r, b.r);
        EXPECT_EQ(a.g, b.g);
        EXPECT_EQ(a.b, b.b);
        Color4B g = pixel(18 + 31 + dx, y);
        EXPECT_NEAR(g.r, g.g, 1);
        EXPECT_NEAR(g.g, g.b, 1);
        Color4B l = pixel(18 + 62 + dx, y);
        EXPECT_GT(l.r + l.g + l.b, a.r + a.g + a.b);
    }
    // Drawing leaves the sprite's light as it was set.
    EXPECT_FLOAT_EQ(lit->getAmbients()[0], 0.5f);
}

}  // namespace
