// Contact sheets: the grid's size, pictures scaled into their cells (aspect kept, centred, box
// means when shrunk) and cells left empty for pictures without pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/sheet/ContactSheet.h"

namespace {

constexpr uint8_t kGround = 28;  // the red of the sheet's ground

// A w x h picture whose pixels `colour(x, y)` gives as 0xRRGGBB.
template <class Colour>
kv::SheetPicture picture(int w, int h, Colour&& colour) {
    kv::SheetPicture p;
    p.width = w;
    p.height = h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colour(x, y);
            p.rgba.insert(p.rgba.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255});
        }
    }
    return p;
}

uint32_t at(const kv::SheetImage& s, int x, int y) {
    const uint8_t* p = &s.rgba[(size_t(y) * s.width + x) * 4];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// Cells of 8 x 8 with 3 pixels of label under them and margins of 2: a cell's left edge is at
// 2 + 10 * column, its top at 2 + 13 * row.
kv::SheetLayout smallGrid(int columns) {
    kv::SheetLayout layout;
    layout.columns = columns;
    layout.cellWidth = 8;
    layout.cellHeight = 8;
    layout.labelHeight = 3;
    layout.margin = 2;
    return layout;
}

TEST(ContactSheetTest, TheGridFitsThePictures) {
    const kv::SheetPicture one = picture(1, 1, [](int, int) { return 0xffffffu; });
    const struct {
        size_t pictures;
        int columns, width, height;
    } cases[] = {
        {0, 3, 12, 15},                  // no picture: one empty cell
        {1, 3, 12, 15},                  // fewer pictures than columns: a narrower sheet
        {3, 3, 32, 15}, {4, 3, 32, 28},  // the fourth starts a second row
        {2, 0, 12, 28},                  // no columns asked for: one
    };
    for (const auto& c : cases) {
        const kv::SheetImage sheet = kv::drawContactSheet(
            std::vector<kv::SheetPicture>(c.pictures, one), smallGrid(c.columns));
        EXPECT_EQ(sheet.width, c.width) << c.pictures << " in " << c.columns;
        EXPECT_EQ(sheet.height, c.height) << c.pictures << " in " << c.columns;
        ASSERT_EQ(sheet.rgba.size(), size_t(sheet.width) * sheet.height * 4);
        EXPECT_EQ(at(sheet, 0, 0) >> 16, kGround);
        EXPECT_EQ(sheet.rgba[3], 255);  // opaque
    }
}

TEST(ContactSheetTest, PicturesAreScaledIntoTheirCellsAspectKept) {
    // 4 x 2, red left and blue right: doubled to 8 x 4, centred from the cell's row 2.
    const kv::SheetPicture wide =
        picture(4, 2, [](int x, int) { return x < 2 ? 0xff0000u : 0x0000ffu; });
    // 16 x 16 in black and white squares of one pixel: each target pixel the mean of 2 x 2.
    const kv::SheetPicture checks =
        picture(16, 16, [](int x, int y) { return (x + y) % 2 ? 0xffffffu : 0x000000u; });
    // Too few pixels for its size: the cell stays empty.
    kv::SheetPicture cut = wide;
    cut.rgba.resize(cut.rgba.size() - 4);
    const kv::SheetImage sheet = kv::drawContactSheet({wide, checks, cut}, smallGrid(3));

    for (int y = 2; y < 10; ++y) {
        for (int x = 2; x < 10; ++x) {
            const bool inside = y >= 4 && y < 8;
            const uint32_t want = !inside ? at(sheet, 0, 0) : x < 6 ? 0xff0000u : 0x0000ffu;
            EXPECT_EQ(at(sheet, x, y), want) << x << "," << y;
        }
    }
    for (int y = 2; y < 10; ++y)
        for (int x = 12; x < 20; ++x) EXPECT_EQ(at(sheet, x, y), 0x7f7f7fu) << x << "," << y;
    for (int y = 2; y < 10; ++y)
        for (int x = 22; x < 30; ++x) EXPECT_EQ(at(sheet, x, y), at(sheet, 0, 0)) << x << "," << y;
}

}  // namespace
