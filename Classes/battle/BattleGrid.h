#pragma once

#include "engine/base/Types.h"

namespace kv::ui {
class Widget;
}

// Where things stand on the nine squares of a battle team and of the formation screen
// (index = 3 x column + row; row 0 is the top one).

// Draw order of a square on the field: lower rows in front, column 0 in front of 1 and 2.
int CalcZOrderByPosIndex(int index);

// Formation screen: the centre of slot `index` for the current design size (the zero point
// outside 0..8).
kv::Vec2 calcLegionPosByIndex(int index);
// The same for a given design size (the layout is made for 960 x 640 and centred in larger
// ones).
kv::Vec2 calcLegionPosByIndex(int index, const kv::Size& window);

// Field: the point of square `index` of one team in the field's layout: the container's
// position plus that of the widget "squares_left_%d_ico" / "squares_right_%d_ico" under
// `layout`; with `inFront` moved by the square's width towards the middle. The zero point when
// the square widget is missing or the index is off the grid.
kv::Vec2 GetSquarePosition(const kv::ui::Widget* layout, const kv::Vec2& containerPos, int index,
                           bool leftTeam, bool inFront);

// The field's layout when it opens: the background centred in the window, the top group
// centred over it near the top edge, the field container centred over it at y = 0 (positions
// of the widgets' lower-left corners).
struct BattleFieldLayout {
    kv::Vec2 background;
    kv::Vec2 top;
    kv::Vec2 container;
};
BattleFieldLayout CalcBattleFieldLayout(const kv::Size& window, const kv::Size& background,
                                        const kv::Size& top, const kv::Size& container);
