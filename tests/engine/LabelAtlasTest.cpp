/*
 * Checks how a label fed from a grid of equal glyph cells picks a texture region for each
 * character and lays the cells out from left to right. The first test follows one string from
 * cells to the quads that are drawn; the second covers characters and maps that are not there.
 */
#include <gtest/gtest.h>

#include "engine/label/LabelAtlas.h"
#include "engine/scene/NodeVisitor.h"
#include "engine/texture/Texture2D.h"
#include "tests/engine/DrainingTest.h"

namespace {

using LabelAtlasTest = kvtest::DrainingTest;

TEST_F(LabelAtlasTest, DigitStringMapsToCellsOfTheCharacterMap) {
    // 11 glyphs of 36 x 48 from "0" (the eleventh is ":"), six to a row.
    kv::Texture2D* map = kv::Texture2D::createWithPixels(6 * 36, 2 * 48);
    auto* label = kv::LabelAtlas::create(":907", map, 36, 48, '0');
    EXPECT_EQ(label->getContentSize(), kv::Size(4 * 36, 48));
    const auto& cells = label->cells();
    ASSERT_EQ(cells.size(), 4u);
    struct Expect {
        char ch;
        float x;
        // A cell's index is its character minus the first one. ':' is 10, so with six to a row it
        // lies in column 4 of row 1: x = 4 * 36, y = 48.
        kv::Rect region;
    } expect[] = {{':', 0, {4 * 36, 48, 36, 48}},
                  {'9', 36, {3 * 36, 48, 36, 48}},
                  {'0', 72, {0, 0, 36, 48}},
                  {'7', 108, {36, 48, 36, 48}}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(cells[i].ch, expect[i].ch);
        EXPECT_EQ(cells[i].local, kv::Rect(expect[i].x, 0, 36, 48));
        EXPECT_EQ(cells[i].region, expect[i].region);
    }

    label->setPosition(10, 20);
    label->setOpacity(51);
    auto quads = label->quads(kv::DrawState{label->getNodeToParentTransform(), 1});
    ASSERT_EQ(quads.size(), 4u);
    // Cell 1 starts at 36 and the label at 10, so its left edge is at 46; its top is at 20 + 48 =
    // 68.
    EXPECT_NEAR(quads[1].bl.pos.x, 46, 1e-4);
    EXPECT_NEAR(quads[1].tr.pos.y, 68, 1e-4);
    EXPECT_NEAR(quads[2].tl.uv.x, 0, 1e-6);
    // '0' lies in the upper of two rows, so its lower edge is at half the texture's height.
    EXPECT_NEAR(quads[2].br.uv.y, 0.5f, 1e-6);
    EXPECT_EQ(quads[0].color.a, 51);
}

TEST_F(LabelAtlasTest, CharactersOutsideTheMapLeaveGaps) {
    kv::Texture2D* map = kv::Texture2D::createWithPixels(10 * 8, 8);
    auto* label = kv::LabelAtlas::create("1 -x2", map, 8, 8, '0');
    // All five characters advance by 8, drawn or not, so '2' keeps the fifth place, at 4 * 8 = 32.
    EXPECT_EQ(label->getContentSize().width, 40);
    ASSERT_EQ(label->cells().size(), 2u);
    EXPECT_EQ(label->cells()[1].local.origin.x, 32);

    // Without a map: sized, nothing to draw.
    auto* blind = kv::LabelAtlas::create("123", "number/none.png", 8, 8, '0');
    EXPECT_EQ(blind->getContentSize(), kv::Size(24, 8));
    EXPECT_TRUE(blind->quads(kv::DrawState{}).empty());
}

}  // namespace
