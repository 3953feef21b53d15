// The team formation: the field with its nine squares, the head-count plates, hero icons with
// their quality frames, the soldier-type marks and the fight-force mark of the cards.
#include <cmath>
#include <string>

#include "tools/sampleart/Art.h"

namespace art {

namespace {

// Paints the sample images of the formation screen and appends them to a list of pieces, each a
// path, a width, a height and a function that draws on a Canvas. addFormationArt is the way in; it
// only registers, and the helpers above it draw when a piece's function is called. They keep no
// state between calls. The plates, frames and marks take their measurements from the canvas they
// get, while the field works from kW and kH, which also give its piece's size, so those two must
// stay in step.
constexpr float kW = 1136, kH = 640;

// The squares' grid units (as the formation screen places its slots), for a 1136 x 640 field.
constexpr float kSlots[9][2] = {{2.3f, 2.03f}, {2.23f, 1.11f}, {2.08f, 0.1f},
                                {1.4f, 2.03f}, {1.23f, 1.11f}, {1.08f, 0.1f},
                                {0.5f, 2.03f}, {0.23f, 1.11f}, {0.08f, 0.1f}};

void diamond(Canvas& c, float cx, float cy, float rx, float ry, Rgba colour) {
    c.polygon({{cx - rx, cy}, {cx, cy - ry}, {cx + rx, cy}, {cx, cy + ry}}, colour);
}

void drawField(Canvas& c) {
    c.verticalGradient(0, kH, hex(0x3a4a2a), hex(0x2a331d));
    Dice dice(23);
    for (int i = 0; i < 120; ++i) {
        // The draws are separate declarations, so they leave the dice in the written order. Adding
        // or moving one shifts the numbers of each patch after it and changes the whole field,
        // although the seed is fixed.
        const float x = dice.range(0, kW), y = dice.range(0, kH);
        const float rx = dice.range(16, 46), ry = dice.range(6, 14);
        c.ellipse(x, y, rx, ry, hex(dice.next() < 0.5f ? 0x55683a : 0x222a16, 0.25f));
    }
    // The trampled ground the squares lie on.
    c.ellipse(640, 330, 330, 200, hex(0x6b5a3a, 0.45f));
    // Lies inside the ellipse before it, so the middle gets both tints and the outer rim only one,
    // which softens the edge.
    c.ellipse(640, 330, 290, 170, hex(0x7a6843, 0.35f));
    for (const auto& slot : kSlots) {
        // Where a legion's squad stands: a little left of and above the slot's centre.
        const float x = slot[0] * 158 + 323 + 88 - 6;
        // Slot units count upwards from the bottom while canvas y grows downwards, hence the
        // subtraction from kH. The first slot, {2.3, 2.03}, lands at x = 363.4 + 405 = 768.4 and y
        // = 640 - 418.08 - 58 = 163.92, in the top row.
        const float y = kH - (slot[1] * 136 + 142) - 58;
        diamond(c, x, y + 4, 74, 31, hex(0x000000, 0.25f));
        // Painted from large to small, so each diamond leaves only a rim of the one beneath. In
        // the top row the columns are 0.9 units or 142.2 pixels apart and this diamond is 144
        // wide, so neighbouring tips just overlap and the later slot lies on top.
        diamond(c, x, y, 72, 29, hex(0xc9a24f, 0.9f));
        diamond(c, x, y, 66, 25, hex(0x5c4a2c));
        diamond(c, x, y, 58, 20, hex(0x7a6440));
    }
}

void plate(Canvas& c, Rgba top, Rgba bottom, Rgba rim) {
    const float w = float(c.width()), h = float(c.height());
    // The box is h - 2 high and the radius is half of that, which makes the ends half circles: 14
    // for a plate 30 high.
    c.roundRectGradient(1, 1, w - 1, h - 1, h / 2 - 1, top, bottom);
    c.roundFrame(1, 1, w - 1, h - 1, h / 2 - 1, 2, rim);
}

void frame(Canvas& c, Rgba colour) {
    const float w = float(c.width()), h = float(c.height());
    c.roundRect(2, 2, w - 2, h - 2, 10, hex(0x1a120c, 0.85f));
    c.roundFrame(2, 2, w - 2, h - 2, 10, 4, colour);
    c.roundFrame(7, 7, w - 7, h - 7, 7, 1, withAlpha(colour, 0.6f));
}

// A hero's head: helmet or hat in the hero's colour, face, beard.
void heroIcon(Canvas& c, Rgba helmet, Rgba beard, bool hat) {
    // Only the width is read. The heights below are fixed numbers for a 72-pixel icon, where the
    // shoulders run on to y = 76, past the lower edge, so another icon size needs them reworked.
    const float w = float(c.width());
    const float cx = w / 2;
    c.ellipse(cx, 62, 26, 14, hex(0x3a2a20));  // shoulders
    c.ellipse(cx, 38, 17, 20, hex(0xf0c9a0));  // face
    c.ellipse(cx - 6, 36, 2.5f, 2.5f, hex(0x2a1a10));
    c.ellipse(cx + 6, 36, 2.5f, 2.5f, hex(0x2a1a10));
    c.ellipse(cx, 52, 12, 8, beard);  // beard
    if (hat) {
        c.rect(cx - 18, 12, cx + 18, 24, helmet);
        c.rect(cx - 8, 4, cx + 8, 14, helmet);
    } else {
        // Comes after the face to cover the forehead. It ends just above the eyes, which start at
        // y = 33.5; a lower or taller helmet would hide them.
        c.ellipse(cx, 22, 20, 12, helmet);
        c.polygon({{cx - 4, 12}, {cx, 0}, {cx + 4, 12}}, hex(0xe8c66a));
    }
}

void soldierMark(Canvas& c, Rgba body, int kind) {
    const float w = float(c.width()), h = float(c.height());
    c.ellipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1, hex(0x1a120c, 0.9f));
    // The radius comes from the width alone, so the rim follows the disc only on a square canvas.
    c.ring(w / 2, h / 2, w / 2 - 2, 2, body);
    const Rgba steel = hex(0xe6e6ee);
    switch (kind) {
        case 1:  // blade
            c.line(10, h - 10, w - 10, 10, 4, steel);
            // The guard crosses the blade at a right angle near its lower left end, at (12, 22) on
            // a 34-pixel mark.
            c.line(8, h - 16, 16, h - 8, 3, body);
            break;
        case 2:  // spear
            c.line(8, h - 8, w - 10, 10, 2, hex(0xa07040));
            c.polygon({{w - 6, 6}, {w - 16, 10}, {w - 10, 16}}, steel);
            break;
        case 3:  // horse
            c.ellipse(w / 2, h / 2 + 3, 10, 6, steel);
            c.line(w / 2 + 8, h / 2, w / 2 + 12, h / 2 - 9, 4, steel);
            break;
        case 4:  // strategist's fan
            c.polygon({{w / 2, h - 9}, {8, 12}, {w - 8, 12}}, steel);
            break;
        // Takes kind 5 and also any number without a case of its own.
        default:  // dancer's ribbon
            c.ring(w / 2, h / 2, 8, 3, hex(0xf07aa0));
            break;
    }
}

void forceMark(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    c.line(3, h - 3, w - 3, 3, 3, hex(0xe8c66a));
    c.line(3, 3, w - 3, h - 3, 3, hex(0xe8c66a));
}

struct HeroLook {
    const char* file;
    uint32_t helmet, beard;
    bool hat;
};

}  // namespace

void addFormationArt(std::vector<Piece>& out) {
    const std::string ui = "uires/ui_3rd/";
    out.push_back({ui + "embattle/field_bg.png", int(kW), int(kH), drawField});
    out.push_back({ui + "embattle/force.png", 22, 22, forceMark});
    out.push_back({ui + "common/font/embattle_people_num.png", 110, 30,
                   [](Canvas& c) { plate(c, hex(0x6a4a2a), hex(0x3a2414), hex(0xc9a24f)); }});
    out.push_back({ui + "common/font/embattle_people_max.png", 110, 30,
                   [](Canvas& c) { plate(c, hex(0xd8a640), hex(0x8a5a18), hex(0xfff0b0)); }});
    const std::pair<const char*, uint32_t> frames[] = {
        {"green", 0x5ab04a}, {"blue", 0x4a8ad8}, {"purple", 0xa45ad0}, {"red", 0xd84a3a}};
    for (const auto& [name, colour] : frames) {
        const Rgba c = hex(colour);
        // The colour is captured by value because the function is kept in the list after this
        // loop's locals are gone.
        out.push_back({ui + "common/bg/frame_" + name + ".png", 84, 84,
                       [c](Canvas& canvas) { frame(canvas, c); }});
    }
    // Where the beard has the face's own colour, 0xf0c9a0, as for diaochan, it blends into the
    // chin and the head looks beardless.
    const HeroLook heroes[] = {
        {"guanyu", 0x2f7a3a, 0x1a1a1a, false},     {"zhangfei", 0x3a3a4a, 0x101010, false},
        {"zhaoyun", 0xd8d8e0, 0x8a6a4a, false},    {"zhugeliang", 0x2a2a6a, 0x4a3a2a, true},
        {"diaochan", 0xd04a7a, 0xf0c9a0, true},    {"caocao", 0x6a1a1a, 0x2a1a10, true},
        {"lubu", 0xb03020, 0x3a2010, false},       {"sunshangxiang", 0xd86a2a, 0xf0c9a0, true},
        {"huangzhong", 0x8a7a3a, 0xe0e0e0, false}, {"xiahoudun", 0x2a4a8a, 0x2a1a10, false},
        {"ganning", 0x4a8a3a, 0x3a2010, true},     {"zhouyu", 0x7a3aa0, 0xf0c9a0, true},
    };
    for (const HeroLook& h : heroes) {
        const Rgba helmet = hex(h.helmet), beard = hex(h.beard);
        const bool hat = h.hat;
        out.push_back({ui + "icon/" + h.file + "_icon.png", 72, 72,
                       [helmet, beard, hat](Canvas& c) { heroIcon(c, helmet, beard, hat); }});
    }
    const std::pair<const char*, uint32_t> marks[] = {{"dao", 0xc04a3a},
                                                      {"qiang", 0x4a8ad8},
                                                      {"qibing", 0xc9a24f},
                                                      {"mou", 0x5ab04a},
                                                      {"hong", 0xd04a7a}};
    // Ties the order of marks to the cases in soldierMark: dao is 1, qiang 2, qibing 3, mou 4 and
    // hong 5, the default. Reordering the list swaps the drawings.
    int kind = 1;
    for (const auto& [name, colour] : marks) {
        const Rgba c = hex(colour);
        const int k = kind++;
        out.push_back({ui + "common/image/" + name + ".png", 34, 34,
                       [c, k](Canvas& canvas) { soldierMark(canvas, c, k); }});
    }
}

}  // namespace art
