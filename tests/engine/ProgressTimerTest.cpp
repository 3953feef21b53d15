/*
 * Checks the geometry that a progress display yields for a percentage, and the actions that
 * animate this percentage. Shapes are compared as fractions of the sprite with y pointing up; one
 * bar case then maps them to positions and texture coordinates. A bar lists its corners as bottom
 * left, bottom right, top left, top right, while a radial shape starts at the center and follows
 * the border. The action test puts the timer in a scene and steps it by fixed frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/nodes/ProgressActions.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/scene/NodeVisitor.h"
#include "engine/texture/Texture2D.h"
#include "tests/engine/DrainingTest.h"
#include "tests/engine/EngineFixture.h"

namespace {

using ProgressTimerTest = kvtest::DrainingTest;

kv::ProgressTimer* timer() {
    kv::Texture2D* tex = kv::Texture2D::createWithPixels(100, 20);
    return kv::ProgressTimer::create(kv::Sprite::createWithTexture(tex));
}

// ASSERT_EQ leaves only this helper, which keeps the loop from indexing past want when the sizes
// differ; the calling test carries on.
void expectPoints(const std::vector<kv::Vec2>& got, std::vector<kv::Vec2> want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-4) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-4) << "point " << i;
    }
}

TEST_F(ProgressTimerTest, PercentageIsClampedToTheRange) {
    auto* p = timer();
    struct Case {
        // NAN compares false with any bound, so a clamp built only from comparisons could let it
        // through; the table pins it to 0.
        float in, out;
    } cases[] = {{-5, 0}, {0, 0}, {42.5f, 42.5f}, {100, 100}, {250, 100}, {NAN, 0}};
    for (auto& c : cases) {
        p->setPercentage(c.in);
        EXPECT_EQ(p->getPercentage(), c.out) << c.in;
    }
    EXPECT_EQ(p->getContentSize(), kv::Size(100, 20));
    p->setMidpoint(kv::Vec2(-1, 3));
    EXPECT_EQ(p->getMidpoint(), kv::Vec2(0, 1));
}

TEST_F(ProgressTimerTest, BarGrowsFromTheMidpointAlongTheChangingAxis) {
    auto* p = timer();
    p->setType(kv::ProgressTimer::Type::Bar);
    // The rate is 1 for x and 0 for y: the width follows the percentage and the height stays full.
    p->setBarChangeRate(kv::Vec2(1, 0));
    p->setPercentage(30);
    // The expected spans fit a start of m * (1 - w). For w = 0.3, a midpoint x of 0 starts at 0, 1
    // starts at 0.7 and 0.5 starts at 0.35.
    p->setMidpoint(kv::Vec2(0, 0.5f));  // fills from the left
    expectPoints(p->shape(), {{0, 0}, {0.3f, 0}, {0, 1}, {0.3f, 1}});
    p->setMidpoint(kv::Vec2(1, 0.5f));  // from the right
    expectPoints(p->shape(), {{0.7f, 0}, {1, 0}, {0.7f, 1}, {1, 1}});
    p->setMidpoint(kv::Vec2(0.5f, 0.5f));
    expectPoints(p->shape(), {{0.35f, 0}, {0.65f, 0}, {0.35f, 1}, {0.65f, 1}});
    p->setPercentage(0);
    EXPECT_TRUE(p->shape().empty());

    // In world space the fractions land on the sprite's picture, uv included.
    p->setMidpoint(kv::Vec2(0, 0.5f));
    p->setPercentage(50);
    p->setPosition(50, 10);  // anchor at the centre: the picture spans 0..100 x 0..20
    kv::ProgressTimer::Geometry g;
    ASSERT_TRUE(p->geometry(kv::DrawState{p->getNodeToParentTransform(), 1}, g));
    EXPECT_FALSE(g.fan);
    ASSERT_EQ(g.vertices.size(), 4u);
    // Vertex 1 is the bottom right corner: half of 100 gives x = 50 and u = 0.5. Vertex 3 is the
    // top right one, where v is 0 because v runs downwards from the top of the picture.
    EXPECT_NEAR(g.vertices[1].pos.x, 50, 1e-4);
    EXPECT_NEAR(g.vertices[3].pos.y, 20, 1e-4);
    EXPECT_NEAR(g.vertices[1].uv.x, 0.5f, 1e-6);
    EXPECT_NEAR(g.vertices[3].uv.y, 0, 1e-6);
}

TEST_F(ProgressTimerTest, RadialSweepsClockwiseFromTwelveOrReversed) {
    auto* p = timer();
    p->setPercentage(25);  // a quarter: up to three o'clock
    expectPoints(p->shape(), {{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0.5f}});
    p->setPercentage(70);  // 252 degrees: past two corners, leaving by the left edge
    // 252 degrees is 18 short of nine o'clock, so the ray meets the left edge 0.5 * tan(18°),
    // about 0.162, below the middle, at y of about 0.338. Angles are taken in the unit square, not
    // in the 100 by 20 picture.
    float y = 0.5f - 0.5f * std::tan(18 * 3.14159265f / 180);
    expectPoints(p->shape(), {{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0}, {0, 0}, {0, y}});
    p->setReverseDirection(true);
    p->setPercentage(25);
    expectPoints(p->shape(), {{0.5f, 0.5f}, {0.5f, 1}, {0, 1}, {0, 0.5f}});
    p->setPercentage(100);
    // A full turn repeats the first border point at the end, which closes the fan.
    expectPoints(p->shape(), {{0.5f, 0.5f}, {0.5f, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}, {0.5f, 1}});
}

}  // namespace

namespace {

using ProgressActionTest = kvtest::EngineTest;

TEST_F(ProgressActionTest, ProgressToRunsThePercentageOverItsDuration) {
    auto* p = kv::ProgressTimer::create(
        kv::Sprite::createWithTexture(kv::Texture2D::createWithPixels(10, 10)));
    scene->addChild(p);
    p->setPercentage(20);
    // Half of 0.4 s covers half of the 80 points still to go: 20 + 40 = 60. The three further
    // frames overshoot the duration, and the value must stop at exactly 100.
    p->runAction(kv::ProgressTo::create(0.4, 100));
    frames(2, 0.1);
    EXPECT_NEAR(p->getPercentage(), 60, 1e-3);
    frames(3, 0.1);
    EXPECT_EQ(p->getPercentage(), 100);

    p->runAction(kv::ProgressFromTo::create(0.2, 100, 0)->reverse());  // 0 to 100
    frames(1, 0.1);
    EXPECT_NEAR(p->getPercentage(), 50, 1e-3);
}

}  // namespace
