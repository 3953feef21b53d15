// The battle field's pictures: the background with its ground, the squares, the team bars and
// head frames, the round plate and stars, the control buttons, the cut-in band, the white flash
// and its 14 streak frames, the dialogue plates, and a portrait of every hero and monster of the
// sample tables (big and icon size).
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/battlecontent/Content.h"

namespace battle {

namespace {

constexpr float kPi = 3.14159265f;
// Ends with a slash because scene() appends the file name directly.
const char* const kScene = "content/uires/ui_3rd/common/function/battle_scene/";

// Returns the y of a ridge line at x, where a smaller y is higher up. The second, faster wave has
// half the height, so the line stays within 1.5 * amplitude of `base`: at most 33 px for the far
// ridge with its amplitude of 22.
float hills(float x, float base, float amplitude, float phase) {
    return base +
           amplitude * (std::sin(x * 0.004f + phase) + 0.5f * std::sin(x * 0.011f + 2 * phase));
}

// Gives each picture a new canvas of its own, so nothing carries over from one drawing to the
// next. `draw` runs before put returns, so it may capture the caller's locals by reference.
void put(Output& out, const std::string& rel, int w, int h,
         const std::function<void(art::Canvas&)>& draw) {
    art::Canvas c(w, h);
    draw(c);
    out.png(rel, c);
}

std::string scene(const char* name) {
    return std::string(kScene) + name;
}

// A dusk sky over far hills, a wide plain of trodden earth with tufts of grass and a road.
void background(art::Canvas& c) {
    // Paints from back to front, and the order matters because later shapes cover earlier ones.
    // Heights are fractions of the canvas: at 640 px the far ridge lies around y 218, the near one
    // around 256, and the ground starts at about 269.
    const float w = float(c.width()), h = float(c.height());
    c.verticalGradient(0, h * 0.42f, art::hex(0x3c5a86), art::hex(0xd9a46a));
    c.below(
        0, h, [&](float x) { return hills(x, h * 0.34f, 22, 0.4f); }, art::hex(0x5b6f7c));
    c.below(
        0, h, [&](float x) { return hills(x, h * 0.40f, 14, 2.1f); }, art::hex(0x4a5d4e));
    // t goes from 0 at the top of the ground to 1 at the bottom edge, blending from the green tone
    // to the brown one.
    c.shade(0, h * 0.42f, w, h, [&](float, float y) {
        const float t = (y - h * 0.42f) / (h * 0.58f);
        return art::mix(art::hex(0x6d7a45), art::hex(0x8a7447), t);
    });
    // The road across the middle.
    c.fill(
        0, h * 0.52f, w, h,
        [&](float x, float y) {
            // `spread` is half the road's width and grows downwards, as if the road came towards
            // the viewer: 60 px at its far end and about 336 px at the bottom of a 640 px picture.
            const float mid = w / 2, spread = 60 + (y - h * 0.52f) * 0.9f;
            return std::fabs(x - mid) < spread;
        },
        art::hex(0xa88c5c, 0.55f));
    // The seed is fixed, so the sequence of numbers is the same on each run. Grass and stones draw
    // from the one sequence: another loop count or an extra range() call shifts whatever is drawn
    // after it.
    Dice dice(19);
    // Captures the dice by reference so that calls advance the shared state; a copy would leave
    // the outer dice unmoved.
    auto range = [&dice](float lo, float hi) { return lo + (hi - lo) * dice.unit(); };
    for (int i = 0; i < 260; ++i) {
        const float x = range(0, w), y = range(h * 0.45f, h);
        // Tufts lower in the picture are taller, as they stand nearer: about 4 px at the upper
        // limit of the grass and up to 7 px at the bottom.
        const float s = 2 + (y / h) * 5;
        c.line(x, y, x - s * 0.4f, y - s, 1.2f, art::hex(0x4f6a2c, 0.8f));
        c.line(x, y, x + s * 0.4f, y - s * 0.9f, 1.2f, art::hex(0x5f7a34, 0.8f));
    }
    for (int i = 0; i < 40; ++i) {
        const float x = range(0, w), y = range(h * 0.5f, h);
        c.ellipse(x, y, 4 + range(0, 6), 2 + range(0, 2), art::hex(0x6e6250, 0.7f));
    }
}

void square(art::Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    c.ellipse(w / 2, h / 2, w / 2 - 2, h / 2 - 2, art::hex(0x20180e, 0.22f));
    c.fill(
        0, 0, w, h,
        [&](float x, float y) {
            const float dx = (x - w / 2) / (w / 2 - 2), dy = (y - h / 2) / (h / 2 - 2);
            // r is the squared distance from the middle, scaled so that 1 is the edge of the
            // ellipse. The lower limit 0.78 is about 0.88 of the radius, which leaves a rim some 6
            // px wide at the sides of a 104 px square and 3 px at its top and bottom.
            const float r = dx * dx + dy * dy;
            return r <= 1 && r >= 0.78f;
        },
        art::hex(0xf2e2b0, 0.45f));
}

// The corner radius of half the height rounds the ends fully. The pale strip over the upper part
// is drawn second, as a gloss on the gradient.
void bar(art::Canvas& c, art::Rgba top, art::Rgba bottom) {
    const float w = float(c.width()), h = float(c.height());
    c.roundRectGradient(0, 0, w, h, h / 2, top, bottom);
    c.roundRect(4, 1, w - 4, h * 0.45f, h / 4, art::hex(0xffffff, 0.25f));
}

void barBack(art::Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    c.roundRect(0, 0, w, h, h / 2, art::hex(0x120c08, 0.85f));
    c.roundFrame(0, 0, w, h, h / 2, 2, art::hex(0xc9a24f));
}

void headFrame(art::Canvas& c) {
    const float w = float(c.width());
    // Uses the width for both directions, so the canvas has to be square. star() and portrait()
    // rely on the same.
    c.ellipse(w / 2, w / 2, w / 2 - 2, w / 2 - 2, art::hex(0x2a1a12, 0.8f));
    c.ring(w / 2, w / 2, w / 2 - 3, 4, art::hex(0xd8b25c));
}

void plate(art::Canvas& c, float alpha) {
    const float w = float(c.width()), h = float(c.height());
    // `alpha` applies to the ground only; the gold rim keeps 0.9, so faint plates still have a
    // clear edge.
    c.roundRect(0, 0, w, h, 10, art::hex(0x1c120c, alpha));
    c.roundFrame(0, 0, w, h, 10, 2, art::hex(0xc9a24f, 0.9f));
}

std::vector<art::Pt> starPoints(float cx, float cy, float r) {
    std::vector<art::Pt> p;
    // Ten points, 36 degrees apart, switch between the full radius and 0.45 of it. The start at
    // -pi/2 turns the first tip upwards, since y grows downwards.
    for (int i = 0; i < 10; ++i) {
        const float a = -kPi / 2 + i * kPi / 5, rr = i % 2 ? r * 0.45f : r;
        p.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
    }
    return p;
}

void star(art::Canvas& c, art::Rgba fill, art::Rgba rim) {
    const float w = float(c.width());
    // The larger star in the rim colour goes first and the smaller one covers its middle, which
    // leaves the outline. On a 30 px canvas the radii are 14 and 11, around a centre set 1 px low.
    c.polygon(starPoints(w / 2, w / 2 + 1, w / 2 - 1), rim);
    c.polygon(starPoints(w / 2, w / 2 + 1, w / 2 - 4), fill);
}

// A round control button with a symbol drawn by `symbol` in the middle.
void control(art::Canvas& c, const std::function<void(art::Canvas&, float, float)>& symbol) {
    // The symbol is called last so that it lies on top of the button, and it gets the centre of
    // the canvas, not a corner.
    const float w = float(c.width()), h = float(c.height());
    c.roundRectGradient(2, 2, w - 2, h - 2, 12, art::hex(0x7a3a22), art::hex(0x45190c));
    c.roundRect(6, 4, w - 6, h * 0.45f, 8, art::hex(0xffffff, 0.12f));
    c.roundFrame(2, 2, w - 2, h - 2, 12, 2, art::hex(0xe2bf64));
    symbol(c, w / 2, h / 2);
}

void triangle(art::Canvas& c, float x, float cy, float size) {
    // x is the left edge of the triangle while cy is its middle. The tip lies 1.2 * size to the
    // right, so callers shift x to the left to centre it: size 12 at x - 7 spans -7 to +7.4.
    c.polygon({{x, cy - size}, {x + size * 1.2f, cy}, {x, cy + size}}, art::hex(0xf8e6b0));
}

void eye(art::Canvas& c, float cx, float cy, bool crossed) {
    c.fill(
        cx - 20, cy - 12, cx + 20, cy + 12,
        [&](float x, float y) {
            const float dx = (x - cx) / 20, dy = (y - cy) / 11;
            return dx * dx + dy * dy <= 1;
        },
        art::hex(0xf8e6b0));
    c.ellipse(cx, cy, 6, 6, art::hex(0x45190c));
    // Drawn after the pupil so that the stroke crosses the whole eye.
    if (crossed) c.line(cx - 18, cy + 12, cx + 18, cy - 12, 4, art::hex(0xe04a30));
}

// A streak of light that sweeps across the band and fades.
void flash(art::Canvas& c, float x0, int i, int n) {
    // Shades the whole canvas and ignores x0, so it suits writeFolder, where a frame is an image
    // of its own, and not a sheet that holds its frames in a row.
    const float w = float(c.width()), h = float(c.height());
    // The half step puts t in the middle of the frame's share of time. With 14 frames the head
    // moves from about 0.14 to 1.16 of the width, so it has left the right side by the end while
    // its tail is still in view.
    const float t = (i + 0.5f) / n, head = w * (0.1f + 1.1f * t);
    // Only the last three frames dim, to 0.75, 0.5 and 0.25.
    const float fade = i < n - 3 ? 1.0f : float(n - i) / 4;
    c.shade(0, 0, w, h, [&](float x, float y) {
        // 0 at the head and 1 half a width behind it. Pixels ahead of the head or beyond the tail
        // stay clear.
        const float along = (head - x) / (w * 0.5f);
        if (along < 0 || along > 1) return art::Rgba{0, 0, 0, 0};
        // 1 on the middle line and 0 at the top and bottom edges; squaring it below narrows the
        // bright core.
        const float across = 1 - std::fabs(y - h / 2) / (h / 2);
        const float a = (1 - along) * across * across * 0.85f * fade;
        return art::withAlpha(art::mix(art::hex(0xfff2c0), art::hex(0xff9a3c), along), a);
    });
    (void)x0;
}

// A plain portrait: a coloured ground, shoulders in armour and a helmeted head, its colours
// from the picture's name.
void portrait(art::Canvas& c, const std::string& name) {
    uint32_t hash = 2166136261u;
    // The unsigned product wraps, which is well defined, and the cast to uint8_t keeps the result
    // the same whether char is signed or not. The same name therefore gets the same colours at any
    // picture size.
    for (char ch : name) hash = (hash ^ uint8_t(ch)) * 16777619u;
    const float s = float(c.width());
    const float hue = float(hash % 360) / 360.0f;
    // Three cosines about a third of a turn apart turn a hue into a colour, and `light` scales the
    // result. With hue and shift 0, light 0.55 gives about (0.55, 0.14, 0.14). A shift of 0.5 is
    // the opposite hue, used to set the armour off from the ground.
    auto tone = [&](float shift, float light) {
        const float r = 0.5f + 0.5f * std::cos(2 * kPi * (hue + shift));
        const float g = 0.5f + 0.5f * std::cos(2 * kPi * (hue + shift + 0.33f));
        const float b = 0.5f + 0.5f * std::cos(2 * kPi * (hue + shift + 0.67f));
        return art::Rgba{r * light, g * light, b * light, 1};
    };
    c.roundRectGradient(0, 0, s, s, s * 0.12f, tone(0, 0.55f), tone(0.05f, 0.25f));
    // Measures are fractions of s, so the 64, 120 and 200 px portraits look alike. The order
    // builds the figure up: shoulders, face over them, helmet over the face, and the frame last,
    // over the edges.
    c.ellipse(s / 2, s * 1.02f, s * 0.42f, s * 0.34f, tone(0.5f, 0.6f));
    c.ellipse(s / 2, s * 0.5f, s * 0.2f, s * 0.24f, art::hex(0xe8c49a));
    c.polygon({{s * 0.26f, s * 0.42f}, {s / 2, s * 0.14f}, {s * 0.74f, s * 0.42f}},
              tone(0.5f, 0.45f));
    c.rect(s * 0.26f, s * 0.38f, s * 0.74f, s * 0.44f, tone(0.5f, 0.35f));
    c.ellipse(s * 0.42f, s * 0.52f, s * 0.025f, s * 0.03f, art::hex(0x2a1a10));
    c.ellipse(s * 0.58f, s * 0.52f, s * 0.025f, s * 0.03f, art::hex(0x2a1a10));
    c.roundFrame(0, 0, s, s, s * 0.12f, s * 0.04f, art::hex(0xd8b25c));
}

}  // namespace

// Sizes are in pixels and some belong together: the 364 x 18 team bars are 8 px smaller each way
// than their 372 x 26 back, which shows a 4 px border when they are centred on it.
void writeFieldArt(Output& out) {
    put(out, scene("battle_bg.png"), 1136, 640, background);
    put(out, scene("square.png"), 104, 56, square);
    put(out, scene("team_bar_bg.png"), 372, 26, barBack);
    put(out, scene("team_bar_left.png"), 364, 18,
        [](art::Canvas& c) { bar(c, art::hex(0xf06a4a), art::hex(0xa8261a)); });
    put(out, scene("team_bar_right.png"), 364, 18,
        [](art::Canvas& c) { bar(c, art::hex(0x6aa8f0), art::hex(0x1a4aa8)); });
    put(out, scene("head_frame.png"), 84, 84, headFrame);
    put(out, scene("rounds_bg.png"), 160, 64, [](art::Canvas& c) { plate(c, 0.8f); });
    put(out, scene("controls_bg.png"), 320, 76, [](art::Canvas& c) { plate(c, 0.55f); });
    put(out, "content/uires/ui_3rd/common/image/star_1.png", 30, 30,
        [](art::Canvas& c) { star(c, art::hex(0xffd24a), art::hex(0x8a5a10)); });
    put(out, "content/uires/ui_3rd/common/image/star_2.png", 30, 30,
        [](art::Canvas& c) { star(c, art::hex(0x5a5650), art::hex(0x2a2824)); });
    // The two triangles span -16 to -2.8 and +1 to +14.2 around the centre, so the pair sits
    // nearly in the middle with a small gap.
    put(out, scene("quick_play.png"), 84, 56, [](art::Canvas& c) {
        control(c, [&](art::Canvas& k, float x, float y) {
            triangle(k, x - 16, y, 11);
            triangle(k, x + 1, y, 11);
        });
    });
    put(out, scene("normal_play.png"), 84, 56, [](art::Canvas& c) {
        control(c, [&](art::Canvas& k, float x, float y) { triangle(k, x - 7, y, 12); });
    });
    put(out, scene("hide_effect.png"), 84, 56, [](art::Canvas& c) {
        control(c, [&](art::Canvas& k, float x, float y) { eye(k, x, y, false); });
    });
    put(out, scene("show_effect.png"), 84, 56, [](art::Canvas& c) {
        control(c, [&](art::Canvas& k, float x, float y) { eye(k, x, y, true); });
    });
    put(out, scene("skip.png"), 84, 56, [](art::Canvas& c) {
        control(c, [&](art::Canvas& k, float x, float y) {
            triangle(k, x - 14, y, 11);
            k.rect(x + 4, y - 11, x + 10, y + 11, art::hex(0xf8e6b0));
        });
    });
    put(out, scene("black_band.png"), 16, 16,
        [](art::Canvas& c) { c.rect(0, 0, 16, 16, art::hex(0x000000, 0.62f)); });
    put(out, scene("white.png"), 8, 8,
        [](art::Canvas& c) { c.rect(0, 0, 8, 8, art::hex(0xffffff)); });
    put(out, scene("dialog_screen.png"), 8, 8,
        [](art::Canvas& c) { c.rect(0, 0, 8, 8, art::hex(0x000000, 0.3f)); });
    put(out, scene("dialog_content.png"), 64, 48, [](art::Canvas& c) { plate(c, 0.85f); });
    put(out, scene("dialog_name.png"), 220, 40, [](art::Canvas& c) { plate(c, 0.9f); });
    put(out, scene("skill_name_bg.png"), 360, 84, [](art::Canvas& c) {
        const float w = float(c.width()), h = float(c.height());
        c.shade(0, 0, w, h, [&](float x, float) {
            // Distance to the nearer end in quarters of the width: 0 at the ends and 1 from 90 px
            // inwards on the 360 px band. The fmin below caps it, so the middle keeps an even 0.85
            // while the ends fade out.
            const float edge = std::fmin(x, w - x) / (w * 0.25f);
            return art::hex(0x5a140c, 0.85f * std::fmin(1.0f, edge));
        });
        c.rect(0, 4, w, 6, art::hex(0xe2bf64, 0.8f));
        c.rect(0, h - 6, w, h - 4, art::hex(0xe2bf64, 0.8f));
    });
    // flash() works its dimming out from the frame count passed here, so another count moves the
    // fade along with the end.
    writeFolder(out, "content/animation/effect", 14, 568, 200, flash);

    // What the legions put on the field: the soldiers' shadow, their bars and name plate.
    put(out, "content/animation/ours/shadow.png", 30, 10,
        [](art::Canvas& c) { c.ellipse(15, 5, 14, 4.5f, art::hex(0x000000, 0.4f)); });
    const char* const bars = "content/uires/ui_3rd/common/bar/";
    put(out, std::string(bars) + "role_anger_bg.png", 62, 8,
        [](art::Canvas& c) { c.roundRect(0, 0, 62, 8, 3, art::hex(0x140e0a, 0.85f)); });
    const uint32_t health[3] = {0x46c84a, 0xe8c030, 0xe04a30};
    // File numbers start at 1 and follow the order of the array: role_health_1 is green, _2 yellow
    // and _3 red. At 58 x 5 the fills are smaller than the 62 x 8 back, which leaves 2 px at each
    // end when centred.
    for (int i = 0; i < 3; ++i) {
        const uint32_t colour = health[i];
        put(out, std::string(bars) + "role_health_" + std::to_string(i + 1) + ".png", 58, 5,
            [colour](art::Canvas& c) { c.roundRect(0, 0, 58, 5, 2, art::hex(colour)); });
    }
    put(out, std::string(bars) + "role_anger.png", 58, 5,
        [](art::Canvas& c) { c.roundRect(0, 0, 58, 5, 2, art::hex(0x4ab0f0)); });
    put(out, scene("name_bg.png"), 30, 150, [](art::Canvas& c) {
        c.roundRect(0, 0, 30, 150, 8, art::hex(0x1c120c, 0.6f));
        c.roundFrame(0, 0, 30, 150, 8, 1.5f, art::hex(0xc9a24f, 0.8f));
    });

    // The dialogue's speakers (the sample reports' "role_url"), larger.
    for (const char* p : {"guanyu", "zhangfei", "zhangjiao"})
        put(out, std::string("content/uires/ui_3rd/role/") + p + "_big.png", 200, 200,
            [p](art::Canvas& c) { portrait(c, p); });
    // Big portraits of the heroes (the cut-in) and of the monsters, and the monsters' icons (the
    // heroes' icons come with the formation's sample art).
    const char* const heroes[] = {"caocao",     "diaochan", "ganning",       "guanyu",
                                  "huangzhong", "lubu",     "sunshangxiang", "xiahoudun",
                                  "zhangfei",   "zhaoyun",  "zhouyu",        "zhugeliang"};
    const char* const monsters[] = {"huangjin", "huangjin_archer", "huaxiong",
                                    "nanman",   "xiliang",         "zhangjiao"};
    // The portrait gets the bare name without the "_big" or "_icon" ending, so the pictures of one
    // figure share their colours. With the ending included they would differ.
    for (const char* p : heroes)
        put(out, std::string("content/uires/ui_3rd/icon/") + p + "_big.png", 120, 120,
            [p](art::Canvas& c) { portrait(c, p); });
    for (const char* p : monsters) {
        put(out, std::string("content/uires/ui_3rd/icon/") + p + "_big.png", 120, 120,
            [p](art::Canvas& c) { portrait(c, p); });
        put(out, std::string("content/uires/ui_3rd/icon/") + p + "_icon.png", 64, 64,
            [p](art::Canvas& c) { portrait(c, p); });
    }
}

}  // namespace battle
