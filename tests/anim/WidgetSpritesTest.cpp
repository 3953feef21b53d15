// Press effects, the light sweep, the blur kernel and the widget sprites drawn by the software
// renderer (references in tests/anim/fixtures; KV_UPDATE_GOLDEN=1 rewrites them).
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "Classes/anim/CCJeally.h"
#include "Classes/anim/CCRub.h"
#include "Classes/anim/RimLight.h"
#include "Classes/anim/XCrossSprite.h"
#include "Classes/anim/XScale9Sprite.h"
#include "Classes/anim/XSprite.h"
#include "Classes/anim/XSpriteShift.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Layer.h"
#include "tests/render/Golden.h"
#include "tests/render/RenderFixture.h"

namespace {

using kv::Color4B;
using kvtest::RenderTest;

// Plain tests make autoreleased nodes without a frame loop: the pool is drained after each.
class PressEffect : public ::testing::Test {
protected:
    void TearDown() override { kv::AutoreleasePool::instance().drain(); }
};
using LightSweep = PressEffect;
using RimBlur = PressEffect;

std::vector<float> runRub(CCRub* rub, int frames) {
    std::vector<float> seen;
    for (int i = 0; i < frames; ++i) {
        rub->update(1 / 60.0f);
        seen.push_back(rub->getScaleX());
    }
    return seen;
}

void expectScales(const std::vector<float>& seen, const std::vector<float>& want) {
    ASSERT_EQ(seen.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(seen[i], want[i], 1e-4) << "frame " << i;
}

TEST_F(PressEffect, ShrinksAndGrowsByThreeHundredthsPerFrame) {
    // Mode 1 on a base scale of 2: press shrinks 1.0 -> 0.9, release grows back.
    kv::RefPtr<CCRub> rub = CCRub::create();
    rub->setScale(2.0f);
    rub->setEffectOn(true, 1);
    rub->start();
    EXPECT_EQ(rub->getState(), CCRub::kShrinking);
    expectScales(runRub(rub.get(), 5), {1.94f, 1.88f, 1.82f, 1.8f, 1.8f});
    EXPECT_EQ(rub->getState(), CCRub::kHeld);
    rub->rstart();
    expectScales(runRub(rub.get(), 5), {1.86f, 1.92f, 1.98f, 2.0f, 2.0f});
    EXPECT_EQ(rub->getState(), CCRub::kDone);

    // A second press while still shrinking changes nothing.
    rub->start();
    runRub(rub.get(), 2);
    rub->start();
    expectScales(runRub(rub.get(), 2), {1.82f, 1.8f});

    // Mode 2 grows on press (1.0 -> 1.1) and shrinks back on release; a press while growing
    // is ignored.
    kv::RefPtr<CCRub> up = CCRub::create();
    up->setEffectOn(true, 2);
    up->start();
    runRub(up.get(), 1);
    up->start();
    expectScales(runRub(up.get(), 4), {1.06f, 1.09f, 1.1f, 1.1f});
    up->rstart();
    expectScales(runRub(up.get(), 4), {1.07f, 1.04f, 1.01f, 1.0f});

    // A scale set from outside becomes the base and stops the movement.
    rub->start();
    runRub(rub.get(), 1);
    rub->setScale(3.0f);
    EXPECT_EQ(rub->getState(), CCRub::kIdle);
    expectScales(runRub(rub.get(), 1), {3.0f});
}

TEST_F(PressEffect, JellyRunsFiftyFourFramesThroughTheStageTable) {
    kv::RefPtr<CCJeally> j = CCJeally::create();
    j->setScale(2.0f, 1.0f);
    j->start();
    int frames = 0;
    float maxX = 0, minX = 10;
    while (j->isJellyRunning() && frames < 200) {
        EXPECT_FLOAT_EQ(j->getScaleX(), 2.0f);  // reports its base while running
        j->update(1 / 60.0f);
        ++frames;
        maxX = std::max(maxX, j->Node::getScaleX());
        minX = std::min(minX, j->Node::getScaleX());
        if (frames == 8) EXPECT_NEAR(j->Node::getScaleX(), 2.0f * 1.07f, 1e-4);  // stage 1 end
    }
    EXPECT_EQ(frames, 54);
    EXPECT_NEAR(maxX, 2.0f * 1.07f, 1e-4);
    EXPECT_NEAR(minX, 2.0f * 0.88f, 1e-4);
    EXPECT_FLOAT_EQ(j->Node::getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(j->Node::getScaleY(), 1.0f);

    // A scale from outside stops a run.
    j->start();
    j->update(0);
    j->update(0);
    j->setScale(1.5f);
    EXPECT_FALSE(j->isJellyRunning());
    EXPECT_FLOAT_EQ(j->getScaleX(), 1.5f);
}

class ShiftOwner : public XSpriteShiftOwner {
public:
    bool isShifting() const override { return shifting; }
    void nextPicture() override { ++next; }
    bool shifting = true;
    int next = 0;
};

TEST_F(LightSweep, RisesToOneThenFallsToZeroAndStops) {
    ShiftOwner owner;
    kv::RefPtr<XSpriteShift> s = XSpriteShift::create(&owner);
    s->setProgramName("ShaderOpening");
    s->startOpening(0, 0, 0, 0.1f, 0);
    EXPECT_TRUE(s->isOpening());
    std::vector<float> seen;
    for (int i = 0; i < 40 && s->isUpdating(); ++i) {
        s->updateLight(0);
        seen.push_back(s->getAmbients()[0]);
    }
    // 0.1 .. 1.0 (the tenth step passes 1 only by rounding, the eleventh surely), held at 1,
    // then down by 0.0667 until below 0.
    size_t peak = 0;
    while (peak < seen.size() && seen[peak] < 1.0f) ++peak;
    ASSERT_LT(peak, seen.size());
    for (size_t i = 0; i < peak; ++i) EXPECT_NEAR(seen[i], 0.1f * float(i + 1), 1e-4);
    EXPECT_FLOAT_EQ(seen[peak], 1.0f);
    EXPECT_EQ(owner.next, 1);
    EXPECT_EQ(s->getProgramName(), kv::Sprite::kDefaultProgram);
    for (size_t i = peak + 1; i + 1 < seen.size(); ++i) {
        EXPECT_NEAR(seen[i - 1] - seen[i], 0.0667f, 1e-3) << i;
    }
    EXPECT_FLOAT_EQ(seen.back(), 0.0f);
    EXPECT_FALSE(s->isUpdating());
    EXPECT_FALSE(s->isOpening());
    EXPECT_EQ(s->getSpeed(), 0.0f);
    // 14 steps down stay above 0 (1 - 14 x 0.0667); the 15th ends at 0.
    EXPECT_EQ(seen.size(), peak + 1 + 14 + 1);
}

TEST_F(RimBlur, WeightsAreNormalisedForEveryKernelIncludingOne) {
    kv::RefPtr<SpriteRimLight> rim =
        SpriteRimLight::createWithTexture(kvtest::solidTexture(4, 4, Color4B(255, 255, 255, 255)));
    for (int n : {0, 1, 2, 10, 25}) {
        rim->setBlurSize(n);
        int r = std::min(n, SpriteRimLight::kMaxRadius);
        EXPECT_EQ(rim->getRadius(), r);
        const std::vector<float>& w = rim->getWeights();
        ASSERT_EQ(w.size(), size_t((2 * r + 1) * (2 * r + 1)));
        EXPECT_NEAR(std::accumulate(w.begin(), w.end(), 0.0), 1.0, 1e-4) << n;
        for (float x : w) EXPECT_TRUE(std::isfinite(x));
        // The centre weighs most.
        EXPECT_EQ(*std::max_element(w.begin(), w.end()), w[w.size() / 2]);
    }
}

TEST(CrossMask, GreyOutsideTheMaskColourInside) {
    uint8_t px[4] = {200, 100, 50, 255}, out[4];
    XCrossSprite::crossTexel(px, 51, out);  // 0.2 keeps the colour
    EXPECT_EQ(out[0], 200);
    EXPECT_EQ(out[2], 50);
    XCrossSprite::crossTexel(px, 50, out);
    uint8_t grey = uint8_t(200 * 0.399f + 100 * 0.187f + 50 * 0.214f + 0.5f);
    EXPECT_EQ(out[0], grey);
    EXPECT_EQ(out[1], grey);
    EXPECT_EQ(out[3], 255);
    uint8_t half[4] = {200, 100, 50, 128};
    XCrossSprite::crossTexel(half, 0, out);
    EXPECT_NEAR(out[0], grey * 128 / 255.0, 1);
}

TEST_F(RenderTest, WidgetSpritesDrawTheirPrograms) {
    start(200, 64);
    scene->addChild(kv::LayerColor::create(Color4B(40, 44, 60, 255)), -100);
    kv::Texture2D* marker = kvtest::markerTexture(16);
    // The left half of the mask is dark: the left half of the crossed picture turns grey.
    kv::Texture2D* mask = kvtest::makeTexture(16, 16, [](int x, int) {
        return x < 8 ? Color4B(0, 0, 0, 255) : Color4B(255, 255, 255, 255);
    });
    XCrossSprite* cross = XCrossSprite::createWithTextures(marker, mask);
    ASSERT_NE(cross, nullptr);
    cross->setScale(2.0f);
    cross->setPosition(24, 32);
    scene->addChild(cross);

    XSprite* lit = XSprite::createWithTexture(marker);
    lit->setAmbients(0.45f, 0.3f, 0.0f);
    lit->setScale(2.0f);
    lit->setPosition(72, 32);
    scene->addChild(lit);

    // A disc with a green rim around it.
    kv::Texture2D* disc = kvtest::makeTexture(32, 32, [](int x, int y) {
        float dx = float(x) - 15.5f, dy = float(y) - 15.5f;
        bool in = dx * dx + dy * dy < 100;
        return in ? Color4B(220, 200, 180, 255) : Color4B(0, 0, 0, 0);
    });
    kv::TextureCache::instance().addTexture("test/disc.png", disc);
    RimLightSprite* rim = RimLightSprite::create("test/disc.png");
    rim->setRimLight(0.1f, 1.0f, 0.2f);
    ASSERT_NE(rim->getLightPicture(), nullptr);
    rim->setPosition(124, 32);
    scene->addChild(rim);

    kv::TextureCache::instance().addTexture("test/marker.png", marker);
    XScale9Sprite* nine = XScale9Sprite::create("test/marker.png");
    nine->setPreferredSize(kv::Size(36, 24));
    nine->setAmbients(0.0f, 0.25f, 0.5f);
    nine->setPosition(176, 32);
    scene->addChild(nine);

    std::vector<uint8_t> frame = render();
    EXPECT_TRUE(kvtest::matchesGolden("widget_sprites", frame, 200, 64));

    // Crossed: the left (masked-out) half is grey, the right half keeps its green.
    Color4B left = pixel(24 - 8, 32 - 8), right = pixel(24 + 8, 32 - 8);
    EXPECT_EQ(left.r, left.g);
    EXPECT_EQ(left.g, left.b);
    EXPECT_GT(right.g, right.r + 100);
    // Lit: brighter than the plain picture's red.
    EXPECT_GT(pixel(72 - 8, 32 - 8).r, 230);
    // Rim: just outside the disc it is green, where the empty background was.
    Color4B rimPx = pixel(124 + 11, 32);
    EXPECT_GT(rimPx.g, 44 + 30);
    EXPECT_LT(rimPx.r + 20, rimPx.g);
    // The inner picture is lit by a fifth of the rim colour.
    EXPECT_FLOAT_EQ(rim->getPicture()->getAmbients()[1], 0.2f);
}

}  // namespace
