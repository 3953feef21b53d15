// The login screen: a walled city on a hill at dusk, with room at the top for the title and at
// the bottom for the login panel.
#include <cmath>

#include "tools/sampleart/Art.h"

namespace art {

namespace {

constexpr float kW = 1136, kH = 640;

// A gate tower: a walled body under one or two curved roofs, with lit windows.
void tower(Canvas& c, float cx, float base, float scale, bool twoTiers, Rgba body, Rgba light) {
    const float s = scale;
    c.rect(cx - 52 * s, base - 38 * s, cx + 52 * s, base, body);
    c.polygon(curvedRoof(cx, base - 62 * s, base - 34 * s, 34 * s, 80 * s, 10 * s), body);
    for (int i = -1; i <= 1; ++i)
        c.rect(cx + i * 26 * s - 5 * s, base - 28 * s, cx + i * 26 * s + 5 * s, base - 16 * s,
               light);
    if (!twoTiers) return;
    c.rect(cx - 34 * s, base - 86 * s, cx + 34 * s, base - 60 * s, body);
    c.polygon(curvedRoof(cx, base - 108 * s, base - 82 * s, 20 * s, 58 * s, 9 * s), body);
    c.rect(cx - 4 * s, base - 78 * s, cx + 4 * s, base - 68 * s, light);
    c.line(cx, base - 108 * s, cx, base - 122 * s, 3 * s, body);
}

// Light fading out from a point.
void glow(Canvas& c, float cx, float cy, float r, Rgba colour, float strength) {
    c.shade(cx - r, cy - r, cx + r, cy + r, [&](float x, float y) {
        const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / r;
        return withAlpha(colour, d >= 1 ? 0 : strength * (1 - d) * (1 - d));
    });
}

// A pine: stacked triangles on a short trunk.
void pine(Canvas& c, float cx, float foot, float height, Rgba colour) {
    c.rect(cx - height * 0.03f, foot - height * 0.2f, cx + height * 0.03f, foot, colour);
    for (int i = 0; i < 4; ++i) {
        const float top = foot - height + i * height * 0.18f;
        const float bottom = top + height * 0.38f;
        const float half = height * (0.14f + i * 0.06f);
        c.polygon({{cx, top}, {cx + half, bottom}, {cx - half, bottom}}, colour);
    }
}

void drawLoginBackground(Canvas& c) {
    c.verticalGradient(0, 210, hex(0x0f1430), hex(0x3a2b5e));
    c.verticalGradient(210, 340, hex(0x3a2b5e), hex(0xe08a5c));
    c.verticalGradient(340, kH, hex(0xe08a5c), hex(0xf0a870));

    Dice dice(7);
    for (int i = 0; i < 70; ++i) {
        const float x = dice.range(0, kW), y = dice.range(0, 190);
        // Drawn last argument first, as committed: the order of arguments is the compiler's.
        const float alpha = dice.range(0.35f, 0.9f);
        const float ry = dice.range(0.7f, 1.6f), rx = dice.range(0.7f, 1.6f);
        c.ellipse(x, y, rx, ry, withAlpha(hex(0xfff4dc), alpha * (1 - y / 260)));
    }

    // The setting sun and its glow.
    glow(c, 850, 292, 190, hex(0xffc58a), 0.45f);
    c.ellipse(850, 292, 52, 52, hex(0xffe2b0));

    c.below(
        220, kH, [](float x) { return ridge(x, 300, 42, 0.3f); }, hex(0x76587c));
    c.verticalGradient(290, 352, withAlpha(hex(0xe79a6a), 0), withAlpha(hex(0xe79a6a), 0.35f));
    c.below(
        300, kH, [](float x) { return ridge(x, 352, 26, 2.0f); }, hex(0x4a3556));

    // The city: a crenellated wall with a great gate tower and two corner towers.
    const Rgba city = hex(0x2a1c33), light = hex(0xf2b866);
    c.rect(250, 334, 886, 380, city);
    for (float x = 250; x < 886; x += 20) c.rect(x, 326, x + 11, 335, city);
    tower(c, 568, 336, 1.0f, true, city, light);
    tower(c, 300, 338, 0.62f, false, city, light);
    tower(c, 836, 338, 0.62f, false, city, light);
    c.rect(548, 352, 588, 380, hex(0x140c18));  // the gate
    c.ellipse(568, 352, 20, 12, hex(0x140c18));

    // The ground in front, a road up to the gate, lanterns along it.
    c.below(
        360, kH, [](float x) { return ridge(x, 384, 10, 4.0f); }, hex(0x2b1d31));
    c.verticalGradient(400, kH, withAlpha(hex(0x140d18), 0), hex(0x140d18));
    c.polygon({{556, 380}, {580, 380}, {760, kH}, {376, kH}}, withAlpha(hex(0x4a3444), 0.6f));
    for (int i = 0; i < 6; ++i) {
        const float t = float(i) / 5;
        const float y = 392 + t * t * 230, spread = 22 + t * 170;
        for (float side : {-1.0f, 1.0f}) {
            const float x = 568 + side * spread;
            glow(c, x, y, 14 + t * 16, hex(0xffb35c), 0.35f);
            c.ellipse(x, y, 2.2f + t * 3, 3 + t * 4, hex(0xffcf7a));
        }
    }

    const Rgba dark = hex(0x110b16);
    pine(c, 70, 650, 300, dark);
    pine(c, 160, 660, 230, dark);
    pine(c, 1060, 655, 320, dark);
    pine(c, 975, 665, 220, dark);
}

// The frame of the login panel (nine-slice, caps 28): dark lacquer with a gold rim and corner
// marks.
void drawLoginFrame(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    c.roundRectGradient(2, 2, w - 2, h - 2, 14, hex(0x3b1f18, 0.94f), hex(0x24120e, 0.94f));
    c.roundFrame(2, 2, w - 2, h - 2, 14, 3, hex(0xd8b25a));
    c.roundFrame(8, 8, w - 8, h - 8, 9, 1.2f, hex(0xa8833c, 0.9f));
    for (Pt p : {Pt{14, 14}, Pt{w - 14, 14}, Pt{14, h - 14}, Pt{w - 14, h - 14}})
        c.polygon({{p.x, p.y - 5}, {p.x + 5, p.y}, {p.x, p.y + 5}, {p.x - 5, p.y}}, hex(0xe3c16a));
}

// The server row's inset box (nine-slice, caps 14).
void drawServerBox(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    c.roundRect(1, 1, w - 1, h - 1, 10, hex(0x120806, 0.85f));
    c.roundFrame(1, 1, w - 1, h - 1, 10, 1.5f, hex(0x8d6a34));
}

// A round gold button with a chevron pointing right (flipped for left).
void drawArrowButton(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    c.ellipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1, hex(0xd8b25a));
    c.ellipse(w / 2, h / 2, w / 2 - 4, h / 2 - 4, hex(0x5a2a1a));
    c.polygon({{w * 0.40f, h * 0.28f},
               {w * 0.68f, h * 0.5f},
               {w * 0.40f, h * 0.72f},
               {w * 0.40f, h * 0.60f},
               {w * 0.54f, h * 0.5f},
               {w * 0.40f, h * 0.40f}},
              hex(0xf3dc9a));
}

}  // namespace

void addLoginArt(std::vector<Piece>& out) {
    out.push_back({"uires/ui_3rd/login/login_bg.png", 1136, 640, drawLoginBackground});
    out.push_back({"uires/ui_3rd/login/login_frame.png", 96, 96, drawLoginFrame});
    out.push_back({"uires/ui_3rd/login/server_box.png", 48, 48, drawServerBox});
    out.push_back({"uires/ui_3rd/login/arrow_btn.png", 44, 44, drawArrowButton});
}

}  // namespace art
