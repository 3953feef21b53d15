/*
 * Checks the geometry of the battle field: draw order, formation slots, soldiers inside a squad,
 * squares of a layout and the placing of the field's parts. The results are compared with numbers
 * worked out by hand. The god figure takes its offset from a Lua function. Tests that use the
 * script host, the director or the widget pool clear them at the end.
 */
#include <gtest/gtest.h>

#include "Classes/battle/BattleGrid.h"
#include "Classes/battle/Legion.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/script/ScriptHost.h"
#include "engine/ui/Widget.h"

namespace {

TEST(BattleGridTest, SquareDrawOrder) {
    // Each group of three starts 3 lower than the one before: 100 - 3 x (i / 3) + i % 3, so square
    // 4 gives 100 - 3 + 1 = 98.
    const int expected[9] = {100, 101, 102, 97, 98, 99, 94, 95, 96};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(CalcZOrderByPosIndex(i), expected[i]) << i;
}

TEST(BattleGridTest, FormationSlotsForEachDesignSize) {
    struct Case {
        float w, h;
        int index;
        float x, y;
    };
    // Slots are laid out for 960 x 640 and shifted by half the extra size: (1136 - 960) / 2 = 88;
    // for 1280 x 720, 686.4 + 160 = 846.4 and 418.08 + 40 = 458.08. A slot outside 0 to 8 gives
    // (0, 0) without the shift.
    const Case cases[] = {
        {960, 640, 0, 2.3f * 158 + 323, 2.03f * 136 + 142},
        {960, 640, 4, 1.23f * 158 + 323, 1.11f * 136 + 142},
        {960, 640, 8, 0.08f * 158 + 323, 0.1f * 136 + 142},
        {1136, 640, 0, 2.3f * 158 + 323 + 88, 2.03f * 136 + 142},
        {1136, 640, 5, 1.08f * 158 + 323 + 88, 0.1f * 136 + 142},
        {1136, 640, 6, 0.5f * 158 + 323 + 88, 2.03f * 136 + 142},
        {1280, 720, 0, 846.4f, 458.08f},
        {960, 640, 9, 0, 0},
        {1136, 640, 9, 0, 0},
        {960, 640, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " slot " << c.index);
        const kv::Vec2 p = calcLegionPosByIndex(c.index, kv::Size(c.w, c.h));
        EXPECT_NEAR(p.x, c.x, 1e-3);
        EXPECT_NEAR(p.y, c.y, 1e-3);
    }
    // Without a size: the director's design size.
    kv::Director::instance().reset();
    kv::Director::instance().setDesignResolutionSize(1136, 640, kv::ResolutionPolicy::SHOW_ALL);
    EXPECT_NEAR(calcLegionPosByIndex(0).x, 2.3f * 158 + 323 + 88, 1e-3);
    kv::Director::instance().reset();
}

TEST(BattleGridTest, SoldiersOfASquad) {
    const float plain[5][2] = {{42, 55}, {47, 80}, {52, 105}, {92, 70}, {97, 95}};
    // Flipping turns x into 134 - x, so 42 becomes 92, and leaves y alone.
    const float flipped[5][2] = {{92, 55}, {87, 80}, {82, 105}, {42, 70}, {37, 95}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(CLegion::CalcPos(0, 1, 1, i, false), kv::Vec2(plain[i][0], plain[i][1])) << i;
        EXPECT_EQ(CLegion::CalcPos(0, 1, 1, i, true), kv::Vec2(flipped[i][0], flipped[i][1])) << i;
    }
}

TEST(BattleGridTest, GodFigureFromTheScripts) {
    kv::ScriptHost& host = kv::ScriptHost::instance();
    host.reset();
    struct Case {
        const char* script;  // body of getGodOffset(flip, roleId)
        bool flip;
        kv::Vec2 at;
    };
    // The script answers "x|y". An empty text, three parts or nil fall back to (60, 100), or to
    // (90, 100) when flipped. The second case gets its offset only if both flip and id reach the
    // function.
    const Case cases[] = {
        {"return '12|-30'", false, {12, -30}},
        {"if flip and id == 7 then return '5|6' end return ''", true, {5, 6}},
        {"return ''", false, {60, 100}},
        {"return ''", true, {90, 100}},
        {"return '1|2|3'", false, {60, 100}},
        {"return nil", true, {90, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_TRUE(host.executeString(std::string("function getGodOffset(flip, id) ") + c.script +
                                       " end"));
        EXPECT_EQ(CLegion::CalcPos(2, 7, 1, 0, c.flip), c.at);
    }
    // No function at all: the defaults.
    host.reset();
    EXPECT_EQ(CLegion::CalcPos(2, 7, 1, 0, false), kv::Vec2(60, 100));
    host.reset();
}

TEST(BattleGridTest, FieldSquaresFromTheLayout) {
    kv::RefPtr<kv::ui::Widget> layout = kv::ui::Widget::create();
    for (int i = 0; i < 9; ++i) {
        for (bool left : {true, false}) {
            kv::ui::Widget* sq = kv::ui::Widget::create();
            sq->setName(std::string(left ? "squares_left_" : "squares_right_") + std::to_string(i) +
                        "_ico");
            sq->setSize(kv::Size(80, 60));
            // Three columns of three: square 4 is at (180, 170) on the left and (680, 170) on the
            // right.
            sq->setPosition((left ? 100 : 600) + 80 * (i / 3), 100 + 70 * (i % 3));
            layout->addChild(sq);
        }
    }
    const kv::Vec2 origin(40, 10);
    EXPECT_EQ(GetSquarePosition(layout.get(), origin, 4, true, false), kv::Vec2(220, 180));
    // The origin is added to the square's position, 180 + 40 = 220. The last flag moves the point
    // by one square width, 80, towards the other side: 300 for the left, 680 + 40 - 80 = 640 for
    // the right.
    EXPECT_EQ(GetSquarePosition(layout.get(), origin, 4, true, true), kv::Vec2(300, 180));
    EXPECT_EQ(GetSquarePosition(layout.get(), origin, 4, false, true), kv::Vec2(640, 180));
    EXPECT_EQ(GetSquarePosition(layout.get(), origin, 9, true, false), kv::Vec2());
    EXPECT_EQ(GetSquarePosition(nullptr, origin, 1, true, false), kv::Vec2());
    layout.reset();
    kv::AutoreleasePool::instance().drain();
}

TEST(BattleGridTest, FieldLayoutForEachDesignWidth) {
    const kv::Size bg(1136, 640), top(900, 80), container(960, 500);
    const BattleFieldLayout narrow = CalcBattleFieldLayout(kv::Size(960, 640), bg, top, container);
    // The picture is centred in the window: (960 - 1136) / 2 = -88. The x of the other two is
    // measured against the picture's width, (1136 - 900) / 2 = 118 and (1136 - 960) / 2 = 88, so
    // the top group has the same x in the wide window.
    EXPECT_EQ(narrow.background, kv::Vec2(-88, 0));
    EXPECT_EQ(narrow.top, kv::Vec2(118, 560));
    EXPECT_EQ(narrow.container, kv::Vec2(88, 0));
    const BattleFieldLayout wide = CalcBattleFieldLayout(kv::Size(1136, 640), bg, top, container);
    EXPECT_EQ(wide.background, kv::Vec2(0, 0));
    EXPECT_EQ(wide.top, kv::Vec2(118, 560));
    // A window taller than the picture: the top group keeps to the window's top edge.
    const BattleFieldLayout tall = CalcBattleFieldLayout(kv::Size(1136, 720), bg, top, container);
    EXPECT_EQ(tall.background, kv::Vec2(0, 40));
    EXPECT_EQ(tall.top, kv::Vec2(118, 680));
}

}  // namespace
