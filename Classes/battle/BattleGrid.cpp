/*
 * Computes draw orders and positions for the nine squares of a team, for the formation screen and
 * for the battle field. Apart from the overload that asks the director for the window size, the
 * results depend only on the arguments.
 */
#include "Classes/battle/BattleGrid.h"

#include <cmath>
#include <cstdio>

#include "Classes/battle/BattleReport.h"
#include "engine/director/Director.h"
#include "engine/ui/Widget.h"

// Index 5 is row 2 of column 1 and gives 100 + 2 - 3 = 99, just behind index 0 with 100. The step
// of 3 per column keeps columns from overlapping; the nine squares span 94..102.
int CalcZOrderByPosIndex(int index) {
    const int row = index % 3;
    const int column = index / 3;
    return 100 + row - 3 * column;
}

kv::Vec2 calcLegionPosByIndex(int index) {
    return calcLegionPosByIndex(index, kv::Director::instance().getWinSize());
}

kv::Vec2 calcLegionPosByIndex(int index, const kv::Size& window) {
    // Grid units of the nine slots, as the formation screen's art places them.
    static const float kSlots[kBattleGridSize][2] = {
        {2.3f, 2.03f}, {2.23f, 1.11f}, {2.08f, 0.1f},  {1.4f, 2.03f}, {1.23f, 1.11f},
        {1.08f, 0.1f}, {0.5f, 2.03f},  {0.23f, 1.11f}, {0.08f, 0.1f},
    };
    if (!IsBattleGridPos(index)) return kv::Vec2();
    // Slot 0 at 960 x 640 lies at x = 2.3 x 158 + 323 = 686.4; a window 1136 wide adds (1136 -
    // 960) / 2 = 88.
    return kv::Vec2(kSlots[index][0] * 158 + 323 + (window.width - 960) / 2,
                    kSlots[index][1] * 136 + 142 + (window.height - 640) / 2);
}

kv::Vec2 GetSquarePosition(const kv::ui::Widget* layout, const kv::Vec2& containerPos, int index,
                           bool leftTeam, bool inFront) {
    if (!layout || !IsBattleGridPos(index)) return kv::Vec2();
    char name[32];
    std::snprintf(name, sizeof name, leftTeam ? "squares_left_%d_ico" : "squares_right_%d_ico",
                  index);
    const kv::ui::Widget* square = layout->findChildByName(name);
    if (!square) return kv::Vec2();
    kv::Vec2 p = containerPos + square->getPosition();
    if (inFront) p.x += leftTeam ? square->getSize().width : -square->getSize().width;
    return p;
}

BattleFieldLayout CalcBattleFieldLayout(const kv::Size& window, const kv::Size& background,
                                        const kv::Size& top, const kv::Size& container) {
    BattleFieldLayout l;
    l.background =
        kv::Vec2((window.width - background.width) / 2, (window.height - background.height) / 2);
    // Measured from the background's corner. With a window 640 high, a background of 768 and a top
    // group of 100, y is 64 + 640 - 100 = 604, which puts the group's upper edge at the window's.
    l.top = kv::Vec2((background.width - top.width) / 2,
                     std::fabs(window.height - background.height) / 2 + window.height - top.height);
    l.container = kv::Vec2((background.width - container.width) / 2, 0);
    return l;
}
