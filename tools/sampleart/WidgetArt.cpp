// Widgets shared by every screen: buttons, frames, bars and small icons. Sizes stay those the
// sample layouts were made for.
#include <cmath>

#include "tools/sampleart/Art.h"

namespace art {

namespace {

// A lacquer button: a rounded body with a rim and a light upper half.
void button(Canvas& c, Rgba top, Rgba bottom, Rgba rim) {
    // The canvas has the size given in the Piece entry, so the body follows a change made in
    // addWidgetArt, while radii and rim widths stay fixed in pixels.
    const float w = float(c.width()), h = float(c.height());
    c.roundRectGradient(1, 1, w - 1, h - 1, 10, top, bottom);
    // On a canvas 40 high the highlight ends at y = 18. The rim is drawn after both fills so that
    // it lies over the body's edge.
    c.roundRect(4, 3, w - 4, h * 0.45f, 7, hex(0xffffff, 0.14f));
    c.roundFrame(1, 1, w - 1, h - 1, 10, 2, rim);
}

void buttonNormal(Canvas& c) {
    button(c, hex(0xcc4a30), hex(0x8a2216), hex(0xe2bf64));
}
void buttonPressed(Canvas& c) {
    button(c, hex(0x962d1c), hex(0x64160d), hex(0xc49c4a));
}
void buttonDisabled(Canvas& c) {
    button(c, hex(0x8c8782), hex(0x5c5854), hex(0xa8a29a));
}

// The message box frame (nine-slice, caps 8).
void panelFrame(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    c.roundRect(0, 0, w, h, 6, hex(0x1c0f0a, 0.9f));
    c.roundFrame(0, 0, w, h, 6, 2, hex(0xc9a24f));
}

// What the message box lays over the screen behind it.
void dim(Canvas& c) {
    // One flat colour, so the small picture can be stretched over a screen without a visible
    // change.
    c.rect(0, 0, float(c.width()), float(c.height()), hex(0x0a0604, 0.45f));
}

void arrow(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    // The fourth point, at x = 5, notches the back edge; at 16x24 the tip is at (15, 12).
    c.polygon({{1, 1}, {w - 1, h / 2}, {1, h - 1}, {5, h / 2}}, hex(0xe8c66a));
}

void bar(Canvas& c, Rgba top, Rgba bottom) {
    const float w = float(c.width()), h = float(c.height());
    // A radius of half the height makes the ends half circles: 6 at the registered height of 12.
    c.roundRectGradient(0, 0, w, h, h / 2, top, bottom);
    c.roundRect(3, 1, w - 3, h * 0.45f, h / 4, hex(0xffffff, 0.22f));
}

void barBack(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    // Same radius as in bar(), so a bar of the same size laid over this one has the same outline.
    c.roundRect(0, 0, w, h, h / 2, hex(0x1a1210, 0.9f));
    c.roundFrame(0, 0, w, h, h / 2, 1, hex(0x8d6a34));
}

void iconFrame(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    c.roundRect(2, 2, w - 2, h - 2, 8, hex(0x2a1a12, 0.7f));
    c.roundFrame(1, 1, w - 1, h - 1, 9, 4, hex(0xb88a3e));
    c.roundFrame(5, 5, w - 5, h - 5, 6, 1, hex(0xe8c878));
}

}  // namespace

void addWidgetArt(std::vector<Piece>& out) {
    // This local hides the button() function for the rest of the body; the entries below go
    // through its three wrappers instead.
    const std::string button = "uires/ui_3rd/common/button/";
    out.push_back({button + "btn_normal.png", 96, 40, buttonNormal});
    out.push_back({button + "btn_pressed.png", 96, 40, buttonPressed});
    out.push_back({button + "btn_disabled.png", 96, 40, buttonDisabled});
    out.push_back({"uires/ui_3rd/common/bg/panel_frame.png", 24, 24, panelFrame});
    out.push_back({"uires/ui_3rd/common/bg/dim.png", 8, 8, dim});
    const std::string image = "uires/ui_3rd/common/image/";
    out.push_back({image + "arrow.png", 16, 24, arrow});
    out.push_back({image + "bar_bg.png", 120, 12, barBack});
    // A piece's draw function is called with just the canvas, so the lambda supplies the two
    // colours bar() needs.
    out.push_back(
        {image + "bar_blue.png", 120, 12, [](Canvas& c) { bar(c, hex(0x5ab0f0), hex(0x2263a8)); }});
    out.push_back(
        {image + "bar_red.png", 120, 12, [](Canvas& c) { bar(c, hex(0xf06a50), hex(0xa8261c)); }});
    out.push_back({image + "icon_frame.png", 64, 64, iconFrame});
}

}  // namespace art
