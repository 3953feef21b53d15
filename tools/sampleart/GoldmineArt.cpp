// The gold mine screens: the overview's cards, the pits of the inside view, the slate and the
// marks on a pit. Each mine type has its own colour, from copper to imperial jade.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/sampleart/Art.h"

namespace art {

namespace {

// Paints the sample images of the gold mine screens and lists them as pieces through
// addGoldmineArt. Most of the painting scales with the canvas, so shapes are given as fractions of
// its width and height with small fixed insets for rims. The mine type, 1 to 5, is the one value
// that links pieces: it picks the ore colour here for both the picture and the name banner, and
// entry 0 is a filler that lets the type index the table directly.
constexpr uint32_t kOre[] = {0, 0xc07a48, 0xc8ccd4, 0xf0c040, 0x5ec08a, 0xd05ad8};

void backdrop(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    c.verticalGradient(0, h * 0.45f, hex(0x4a6f8c), hex(0xa7b9a4));
    c.below(
        h * 0.2f, h * 0.6f, [h](float x) { return ridge(x, h * 0.42f, 26, 0.7f); }, hex(0x6d5a44));
    // Must follow the hills. Their band reaches down to 0.6 of the height, 384 of 640, and the
    // ground starts at 320, so it cuts off their foot; the hills in turn bridge the strip between
    // the sky's end at 288 and the ground.
    c.verticalGradient(h * 0.5f, h, hex(0x8a6e4c), hex(0x5a4430));
    Dice dice(23);
    for (int i = 0; i < 70; ++i) {
        // Stones start at 0.55 of the height, 352 of 640. With at most 8 pixels of vertical radius
        // they stay below the ground's upper edge at 320.
        const float x = dice.range(0, w), y = dice.range(h * 0.55f, h);
        c.ellipse(x, y, dice.range(8, 26), dice.range(3, 8), hex(0x3e2e20, 0.25f));
    }
}

void fieldBackdrop(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    // One gradient over the full height, with no horizon, since this view looks at the ground
    // alone; the patches may therefore fall anywhere on it.
    c.verticalGradient(0, h, hex(0x7c6448), hex(0x4c3a28));
    Dice dice(31);
    for (int i = 0; i < 120; ++i) {
        const float x = dice.range(0, w), y = dice.range(0, h);
        c.ellipse(x, y, dice.range(6, 30), dice.range(3, 10),
                  dice.next() < 0.5f ? hex(0x9a805c, 0.3f) : hex(0x352618, 0.3f));
    }
}

void titleBar(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    c.roundRectGradient(0, 0, w, h, 12, hex(0x6a2a18), hex(0x3a140c));
    c.roundFrame(1, 1, w - 1, h - 1, 12, 2, hex(0xe2bf64));
}

void cardBack(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    // The alpha of 0.92 lets a little of whatever lies behind the card show through.
    c.roundRectGradient(0, 0, w, h, 14, hex(0x3a2618, 0.92f), hex(0x1c110a, 0.92f));
    c.roundFrame(1, 1, w - 1, h - 1, 14, 3, hex(0xc9a24f));
    c.roundFrame(7, 7, w - 7, h - 7, 10, 1, hex(0x8d6a34));
}

// A mine mouth in the hillside with ore heaped in front, in the type's colour.
void minePicture(Canvas& c, int type) {
    const float w = float(c.width()), h = float(c.height());
    c.ellipse(w / 2, h * 0.62f, w * 0.48f, h * 0.36f, hex(0x6b5238));
    // The dark mouth is painted over the hill, then the posts and the beam over the mouth. On a
    // 150 x 110 picture the mouth spans x 45 to 105 and the posts 42 to 48 and 102 to 108, so they
    // hide its side edges.
    c.ellipse(w / 2, h * 0.55f, w * 0.2f, h * 0.22f, hex(0x1a120c));
    c.rect(w * 0.28f, h * 0.36f, w * 0.32f, h * 0.78f, hex(0x8a6a40));
    c.rect(w * 0.68f, h * 0.36f, w * 0.72f, h * 0.78f, hex(0x8a6a40));
    c.rect(w * 0.26f, h * 0.33f, w * 0.74f, h * 0.38f, hex(0x9a7a4c));
    // The type is not checked, so callers must keep it within the table, 1 to 5 for a real colour.
    const Rgba ore = hex(kOre[type]);
    // Seeded by type, 41 for the first and 45 for the fifth, so the heaps differ from one another
    // yet do not depend on what was drawn before.
    Dice dice(uint32_t(40 + type));
    for (int i = 0; i < 9; ++i) {
        const float x = w * (0.3f + 0.4f * dice.next()), y = h * (0.78f + 0.12f * dice.next());
        c.ellipse(x, y, w * 0.07f, h * 0.05f, ore);
        // The highlight sits up and to the left of its lump. As it is painted in the same turn, a
        // later lump can cover it, which makes the ore look piled.
        c.ellipse(x - w * 0.02f, y - h * 0.015f, w * 0.025f, h * 0.015f, hex(0xffffff, 0.5f));
    }
}

// The type's name banner (the pictures stand for the name text).
void nameBanner(Canvas& c, int type) {
    const float w = float(c.width()), h = float(c.height());
    c.roundRectGradient(0, 0, w, h, h / 2, hex(0x5a1e12), hex(0x2c0c06));
    c.roundFrame(1, 1, w - 1, h - 1, h / 2, 2, hex(kOre[type]));
    for (int i = 0; i < type; ++i) {
        // Centres the row of diamonds, one per type number. Type 3 on a 180-wide banner gives x =
        // 68, 90 and 112; type 2 gives 79 and 101. The halving is done in float, as an even count
        // needs the half step.
        const float x = w / 2 + (float(i) - float(type - 1) / 2) * 22;
        c.polygon({{x, h * 0.2f}, {x + 8, h / 2}, {x, h * 0.8f}, {x - 8, h / 2}}, hex(kOre[type]));
    }
}

void slate(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    c.roundRect(0, 0, w, h, 10, hex(0x1c0f0a, 0.88f));
    c.roundFrame(0, 0, w, h, 10, 2, hex(0xc9a24f));
}

void nobody(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    c.ellipse(w / 2, h * 0.38f, w * 0.2f, h * 0.2f, hex(0x6a5a4a));
    // Centred at 0.9 of the height with a radius of 0.3, so it runs past the lower edge and only
    // the rounded top is left as shoulders.
    c.ellipse(w / 2, h * 0.9f, w * 0.34f, h * 0.3f, hex(0x6a5a4a));
    c.line(w * 0.25f, h * 0.25f, w * 0.75f, h * 0.75f, 5, hex(0xa8261c, 0.8f));
}

void orangeFrame(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    c.roundRect(2, 2, w - 2, h - 2, 8, hex(0x2a1a12, 0.7f));
    c.roundFrame(1, 1, w - 1, h - 1, 9, 4, hex(0xe08a20));
}

void roundButton(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    c.roundRectGradient(1, 1, w - 1, h - 1, h / 2, hex(0xcc4a30), hex(0x8a2216));
    c.roundFrame(1, 1, w - 1, h - 1, h / 2, 2, hex(0xe2bf64));
}

// The action words: a flag (occupy), crossed blades (plunder), a banner lowered (retreat).
void occupyWord(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    c.line(w * 0.3f, h * 0.1f, w * 0.3f, h * 0.9f, 3, hex(0xf0e0b0));
    c.polygon({{w * 0.3f, h * 0.12f}, {w * 0.75f, h * 0.3f}, {w * 0.3f, h * 0.5f}}, hex(0xf0c040));
}

void plunderWord(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    c.line(w * 0.25f, h * 0.15f, w * 0.75f, h * 0.85f, 4, hex(0xe8e8f0));
    c.line(w * 0.75f, h * 0.15f, w * 0.25f, h * 0.85f, 4, hex(0xe8e8f0));
}

void retreatWord(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    // The shape is an arrow pointing left: this triangle is the head, and the bar starts where its
    // base ends, at half the width.
    c.polygon({{w * 0.2f, h / 2}, {w * 0.5f, h * 0.15f}, {w * 0.5f, h * 0.85f}}, hex(0xf0e0b0));
    c.rect(w * 0.5f, h * 0.38f, w * 0.8f, h * 0.62f, hex(0xf0e0b0));
}

void sideArrow(Canvas& c, bool left) {
    const float w = float(c.width()), h = float(c.height());
    // Swapping the two x values mirrors the arrow. At a width of 48 the left one has its tip at 2
    // and its back at 46, the right one the reverse.
    const float tip = left ? 2 : w - 2, back = left ? w - 2 : 2;
    c.polygon({{tip, h / 2}, {back, 2}, {back, h - 2}}, hex(0xe8c66a, 0.9f));
}

void ring(Canvas& c, Rgba colour) {
    const float w = float(c.width()), h = float(c.height());
    // The shorter side sets the radius, so the ring stays a circle on an oblong canvas: 130 x 70
    // gives 32, with space left over at both sides.
    c.ring(w / 2, h / 2, std::min(w, h) / 2 - 3, 4, colour);
}

void mark(Canvas& c, Rgba fill, Rgba rim) {
    const float w = float(c.width()), h = float(c.height());
    c.ellipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1, fill);
    // The rim is a circle sized by the width, while the fill follows both sides; they match only
    // when the canvas is square.
    c.ring(w / 2, h / 2, w / 2 - 2, 2, rim);
}

void shield(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    c.polygon({{w / 2, 1},
               {w - 2, h * 0.2f},
               {w * 0.85f, h * 0.7f},
               {w / 2, h - 1},
               {w * 0.15f, h * 0.7f},
               {2, h * 0.2f}},
              hex(0x4a90d0));
    // A translucent kite that lightens the middle. Its insets are fixed pixels, so on a much
    // smaller canvas it would shrink faster than the shield around it.
    c.polygon({{w / 2, 5}, {w - 7, h * 0.24f}, {w / 2, h - 7}, {7, h * 0.24f}},
              hex(0x8ac0f0, 0.6f));
}

void timeBack(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    c.roundRect(0, 0, w, h, h / 2, hex(0x100804, 0.75f));
}

}  // namespace

void addGoldmineArt(std::vector<Piece>& out) {
    const std::string g = "uires/ui_3rd/common/function/goldmine/";
    out.push_back({g + "bg.png", 1136, 640, backdrop});
    out.push_back({g + "field_bg.png", 1136, 640, fieldBackdrop});
    out.push_back({g + "title_bar.png", 360, 56, titleBar});
    out.push_back({g + "card_bg.png", 340, 460, cardBack});
    // The upper bound goes with kOre: a sixth mine needs its colour added there first, or the
    // painters would read past the table's end. The number is captured by value, as the loop
    // variable is gone by the time a piece is drawn.
    for (int t = 1; t <= 5; ++t) {
        out.push_back({g + "goldmine" + std::to_string(t) + ".png", 150, 110,
                       [t](Canvas& c) { minePicture(c, t); }});
        out.push_back({"uires/ui_3rd/common/font/goldmine" + std::to_string(t) + "_name.png", 180,
                       44, [t](Canvas& c) { nameBanner(c, t); }});
    }
    out.push_back({g + "slate.png", 48, 48, slate});
    out.push_back({g + "wuren.png", 80, 80, nobody});
    // Shares the folder and name pattern of the formation's quality frames, but is drawn by its
    // own painter and is 90 pixels wide, not 84.
    out.push_back({"uires/ui_3rd/common/bg/frame_orange.png", 90, 90, orangeFrame});
    out.push_back({g + "rob_btn.png", 120, 64, roundButton});
    out.push_back({g + "occupy.png", 48, 48, occupyWord});
    out.push_back({g + "plunder.png", 48, 48, plunderWord});
    out.push_back({g + "retreat.png", 48, 48, retreatWord});
    out.push_back({g + "arrow_left.png", 48, 80, [](Canvas& c) { sideArrow(c, true); }});
    out.push_back({g + "arrow_right.png", 48, 80, [](Canvas& c) { sideArrow(c, false); }});
    out.push_back({g + "quan.png", 130, 70, [](Canvas& c) { ring(c, hex(0xf0e070)); }});
    out.push_back(
        {g + "zhan.png", 36, 36, [](Canvas& c) { mark(c, hex(0xa8261c), hex(0xf0c040)); }});
    out.push_back({g + "mianzhan.png", 30, 36, shield});
    out.push_back({g + "full.png", 60, 24, [](Canvas& c) {
                       // Uses the literal 60 x 24 and does not ask the canvas, so a change of the
                       // piece's size must be repeated in both calls here.
                       c.roundRect(0, 0, 60, 24, 12, hex(0xf0c040));
                       c.roundFrame(0, 0, 60, 24, 12, 2, hex(0x8a5a10));
                   }});
    out.push_back({g + "time_bg.png", 120, 28, timeBack});
    out.push_back(
        {g + "occupy_mark.png", 32, 32, [](Canvas& c) { mark(c, hex(0x3a9a4a), hex(0xe8e8c0)); }});
    out.push_back(
        {g + "retreat_mark.png", 32, 32, [](Canvas& c) { mark(c, hex(0x8a8a8a), hex(0xe8e8c0)); }});
}

}  // namespace art
