// The main city: a walled town seen from above the front gate, and its buildings as separate
// pictures so that each can be a button. The ground leaves the building spots of the city
// layout free and joins them with roads.
#include <cmath>

#include "tools/sampleart/Art.h"

namespace art {

namespace {

// The city background's size, which must agree with the 1136 by 640 given for city_bg.png in
// addCityArt.
constexpr float kW = 1136, kH = 640;

// Where the city layout puts the buildings (picture centre, top-down) and their feet.
struct Spot {
    float x, y;
};
constexpr Spot kPlaza{568, 452};
constexpr Spot kFeet[] = {{568, 346}, {215, 412}, {905, 416}, {300, 598}, {850, 606}};

// Everything scales with r and hangs from the crown's centre (x, y), with the foot 0.9 r below.
// The order gives the depth: shadow, trunk, the crown over the trunk's top, then a light patch up
// and to the left.
void tree(Canvas& c, float x, float y, float r) {
    c.ellipse(x + r * 0.3f, y + r * 0.9f, r * 0.9f, r * 0.35f, hex(0x1e3a14, 0.3f));
    c.rect(x - r * 0.12f, y, x + r * 0.12f, y + r * 0.9f, hex(0x5a3a22));
    c.ellipse(x, y, r, r * 0.9f, hex(0x2f6b2a));
    c.ellipse(x - r * 0.3f, y - r * 0.3f, r * 0.5f, r * 0.42f, hex(0x4a8a3a));
}

struct Road {
    Spot from, to;
    float width;
};

// Edges first, then the paving, so that crossings stay clear.
void roads(Canvas& c, const std::vector<Road>& all) {
    for (const Road& r : all)
        c.line(r.from.x, r.from.y, r.to.x, r.to.y, r.width + 6, hex(0xa8916a));
    for (const Road& r : all) c.line(r.from.x, r.from.y, r.to.x, r.to.y, r.width, hex(0xdcc89c));
}

// Painted from back to front: sky, two ridges, ground, patches, pond, wall, roads, plaza and
// trees. Later layers hide the loose ends of earlier ones, so moving a step changes what covers
// what.
void drawCityBackground(Canvas& c) {
    c.verticalGradient(0, 130, hex(0x7fb8e0), hex(0xd6ebf2));
    c.below(
        60, 200, [](float x) { return ridge(x, 104, 18, 1.1f); }, hex(0x8aa4b8));
    c.below(
        90, 200, [](float x) { return ridge(x, 132, 10, 3.3f); }, hex(0x6f9462));
    c.verticalGradient(150, kH, hex(0x86b65c), hex(0x5a9140));

    // The fixed seed makes the patches repeat. The order of the draws matters as well: x, y,
    // colour, ry, rx; one more or fewer would shift every patch after it.
    Dice dice(11);
    for (int i = 0; i < 90; ++i) {
        const float x = dice.range(0, kW), y = dice.range(185, kH);
        // Drawn last argument first, as committed: the order of arguments is the compiler's.
        const Rgba colour = dice.next() < 0.5f ? hex(0xa6cf74) : hex(0x4d8236);
        const float ry = dice.range(5, 12), rx = dice.range(14, 40);
        c.ellipse(x, y, rx, ry, withAlpha(colour, 0.25f));
    }
    // A pond with reeds in the lower left corner.
    c.ellipse(92, 520, 78, 40, hex(0x3f7fa8));
    c.ellipse(92, 514, 64, 30, hex(0x5aa0c8));
    c.ellipse(70, 508, 20, 5, hex(0xd4ecf6, 0.6f));

    // The city wall across the back, with its gate.
    c.rect(0, 150, kW, 186, hex(0xa59c8c));
    c.rect(0, 180, kW, 188, hex(0x7d7466));
    // Battlements 14 wide with gaps of 10. They run to 151, one row into the wall, so no seam
    // shows, and the last one, at 1128, is cut by the picture's edge.
    for (float x = 0; x < kW; x += 24) c.rect(x, 140, x + 14, 151, hex(0xa59c8c));
    c.rect(0, 150, kW, 153, hex(0xc4bcae));
    c.rect(540, 156, 596, 188, hex(0x4a3a2c));
    // Half width 28 matches the gate below it, 540 to 596, and rounds off its top.
    c.ellipse(568, 158, 28, 12, hex(0x4a3a2c));

    // Roads from the gate and from the plaza to every building.
    std::vector<Road> all = {{{568, 186}, kPlaza, 36}, {kPlaza, {568, kH + 20}, 34}};
    // Joined to the two trunk roads. The one leading out runs to kH + 20, and its 40 pixel edge
    // stroke has a round end of radius 20, so the rounding falls outside the picture.
    for (const Spot& foot : kFeet) all.push_back({kPlaza, foot, 26});
    roads(c, all);
    c.ellipse(kPlaza.x, kPlaza.y, 150, 62, hex(0xa8916a));
    c.ellipse(kPlaza.x, kPlaza.y, 144, 57, hex(0xe2d2aa));
    c.ellipse(kPlaza.x, kPlaza.y, 100, 38, hex(0xd4c092));
    // A banner pole in the plaza.
    c.ellipse(kPlaza.x, kPlaza.y, 16, 7, hex(0x8a7a5a));
    c.line(kPlaza.x, kPlaza.y, kPlaza.x, kPlaza.y - 70, 4, hex(0x5a3a22));
    c.polygon({{kPlaza.x + 2, kPlaza.y - 70},
               {kPlaza.x + 40, kPlaza.y - 62},
               {kPlaza.x + 2, kPlaza.y - 50}},
              hex(0xc8302a));

    const Pt trees[] = {{40, 210},   {90, 232},  {1100, 214}, {1050, 240}, {380, 212}, {760, 214},
                        {430, 300},  {700, 300}, {60, 330},   {1090, 340}, {470, 590}, {660, 600},
                        {1100, 560}, {40, 620},  {1040, 470}, {170, 470},  {980, 620}, {120, 400}};
    for (const Pt& p : trees) tree(c, p.x, p.y, 17);
}

// Called first by each building, so that what stands on it covers the upper part of the flat
// ellipse. Its half height is a tenth of rx, as 13.2 for the palace's 132.
void shadow(Canvas& c, float cx, float y, float rx) {
    c.ellipse(cx, y, rx, rx * 0.1f, hex(0x1e3014, 0.28f));
}

// Columns across a hall's front.
void columns(Canvas& c, float x0, float x1, float y0, float y1, int count, Rgba colour) {
    for (int i = 0; i < count; ++i) {
        // The first and last columns are centred on x0 and x1, so count must be at least 2. Seven
        // from 54 to 226 stand 172 / 6, about 28.7, apart.
        const float x = x0 + (x1 - x0) * float(i) / float(count - 1);
        c.rect(x - 3, y0, x + 3, y1, colour);
    }
}

// Two storeys round x = 140, painted from the ground up: steps, hall, lower roof, then the upper
// hall over that roof's ridge, and its own roof over the top of its walls.
void drawPalace(Canvas& c) {
    const Rgba wall = hex(0xb83a2a), column = hex(0x7e2016), roof = hex(0x2f5d62),
               eave = hex(0x4f8a8a), gold = hex(0xe0b85a), stone = hex(0xd2c9b6);
    shadow(c, 140, 190, 132);
    c.polygon({{16, 192}, {264, 192}, {248, 160}, {32, 160}}, stone);
    c.rect(32, 160, 248, 164, hex(0xb4aa96));
    for (int i = 0; i < 5; ++i) c.rect(112, 166 + i * 5.2f, 168, 168 + i * 5.2f, hex(0xa89e8a));
    c.rect(50, 104, 230, 160, wall);
    columns(c, 54, 226, 104, 160, 7, column);
    c.rect(120, 120, 160, 160, hex(0x4a2014));
    c.rect(139, 120, 141, 160, gold);
    for (float x : {72.0f, 194.0f}) c.rect(x, 118, x + 16, 138, hex(0xe9c87a));
    // Eaves 140 to each side fill the full width of 280, and the lift of 14 raises their tips from
    // 112 to 98, near the eave line at 99.
    c.polygon(curvedRoof(140, 76, 112, 78, 140, 14), roof);
    c.line(12, 99, 268, 99, 2, eave);
    c.line(62, 76, 218, 76, 5, gold);
    c.rect(84, 50, 196, 82, wall);
    columns(c, 88, 192, 50, 82, 5, column);
    c.rect(128, 58, 152, 76, hex(0xe9c87a));
    c.polygon(curvedRoof(140, 22, 56, 42, 90, 12), roof);
    c.line(98, 22, 182, 22, 5, gold);
    for (float x : {96.0f, 184.0f}) c.ellipse(x, 18, 5, 7, gold);
    c.ellipse(140, 14, 6, 8, gold);
}

void drawBarracks(Canvas& c) {
    const Rgba wood = hex(0x8b5a36), plank = hex(0x6e4427), roof = hex(0x5a3b2a),
               red = hex(0xc8302a), pole = hex(0x3a2a1e);
    shadow(c, 110, 150, 100);
    c.rect(28, 82, 192, 146, wood);
    for (float x = 36; x < 190; x += 14) c.rect(x, 82, x + 2, 146, plank);
    c.rect(92, 100, 128, 146, hex(0x2e1c12));
    c.polygon(curvedRoof(110, 48, 88, 58, 104, 9), roof);
    c.line(52, 48, 168, 48, 4, hex(0x3e281c));
    for (float x : {14.0f, 206.0f}) {
        c.line(x, 150, x, 14, 4, pole);
        const float dir = x < 100 ? 1.0f : -1.0f;
        c.polygon({{x, 16}, {x + dir * 46, 28}, {x, 42}}, red);
        c.ellipse(x + dir * 16, 29, 6, 6, hex(0xf0c850));
    }
    // A rack of spears by the door.
    for (int i = 0; i < 4; ++i) {
        const float x = 46 + i * 8.0f;
        c.line(x, 146, x + 4, 70, 2, pole);
        c.polygon({{x + 4, 62}, {x + 7, 72}, {x + 1, 72}}, hex(0xc8ccd2));
    }
}

// Built like the palace: lower room, lower roof, upper room over that roof's ridge at 92, upper
// roof. The lanterns follow, so they hang in front of the eaves.
void drawTavern(Canvas& c) {
    const Rgba plaster = hex(0xd8b88a), frame = hex(0x6e4427), roof = hex(0x4b4a5a),
               red = hex(0xc8302a), gold = hex(0xf0c850);
    shadow(c, 95, 170, 88);
    c.rect(26, 112, 164, 166, plaster);
    c.rect(26, 112, 164, 116, frame);
    for (float x : {26.0f, 80.0f, 110.0f, 160.0f}) c.rect(x, 112, x + 4, 166, frame);
    c.rect(80, 124, 114, 166, hex(0x3a2418));
    c.rect(80, 124, 114, 138, red);
    c.polygon(curvedRoof(95, 92, 118, 56, 88, 8), roof);
    c.rect(44, 60, 146, 98, plaster);
    c.rect(44, 60, 146, 63, frame);
    for (float x : {56.0f, 104.0f}) {
        c.rect(x, 68, x + 30, 90, hex(0xf2d08a));
        c.rect(x + 14, 68, x + 16, 90, frame);
    }
    c.polygon(curvedRoof(95, 28, 64, 36, 74, 10), roof);
    c.line(62, 28, 128, 28, 4, hex(0x2e2d3a));
    for (float x : {18.0f, 172.0f}) {
        c.line(x, 106, x, 118, 1.5f, frame);
        c.ellipse(x, 128, 9, 12, red);
        c.rect(x - 5, 115, x + 5, 118, gold);
        c.rect(x - 5, 138, x + 5, 141, gold);
    }
    c.ellipse(150, 158, 10, 10, hex(0x9a5a30));
    c.rect(145, 144, 155, 150, hex(0x7a4424));
}

void drawMarket(Canvas& c) {
    const Rgba post = hex(0x6e4427), counter = hex(0x9a6a40);
    shadow(c, 110, 140, 104);
    const Rgba awnings[3][2] = {{hex(0xc8302a), hex(0xf4ead4)},
                                {hex(0x2f6fa8), hex(0xf4ead4)},
                                {hex(0xd89a2a), hex(0xf4ead4)}};
    const Rgba goods[3] = {hex(0xe0502a), hex(0x7ab040), hex(0xf0c850)};
    for (int s = 0; s < 3; ++s) {
        // Stalls are 64 wide at a pitch of 70, from 8, 78 and 148, and the middle awning sits 10
        // higher.
        const float x0 = 8 + s * 70.0f, x1 = x0 + 64, top = 34 + (s == 1 ? -10 : 0);
        c.rect(x0 + 3, top + 20, x0 + 7, 132, post);
        c.rect(x1 - 7, top + 20, x1 - 3, 132, post);
        c.rect(x0, 100, x1, 134, counter);
        c.rect(x0, 100, x1, 104, hex(0x7a4e2c));
        for (int i = 0; i < 5; ++i) c.ellipse(x0 + 10 + i * 11.0f, 96, 6, 6, goods[(s + i) % 3]);
        const Rgba a = awnings[s][0], b = awnings[s][1];
        // A striped trapezoid, 60 wide at the top and 72 at the bottom, which is why the box
        // reaches 4 beyond the stall on each side. It is painted after the posts and covers their
        // top 4 pixels.
        c.shade(x0 - 4, top, x1 + 4, top + 24, [&](float x, float y) {
            const float t = (y - top) / 24;
            const float half = 30 + t * 6;
            const float cx = (x0 + x1) / 2;
            // This test also keeps x - cx + half from going negative below, so the truncated count
            // gives even stripes 10 wide, measured from the slanting left edge.
            if (std::fabs(x - cx) > half) return Rgba{0, 0, 0, 0};
            return int((x - cx + half) / 10) % 2 ? b : a;
        });
    }
    c.rect(150, 116, 176, 138, hex(0xb0804a));
    c.line(150, 116, 176, 138, 1.5f, hex(0x7a4e2c));
}

void drawGoldMine(Canvas& c) {
    const Rgba rock = hex(0x8a7560), dark = hex(0x6b5a49), frame = hex(0x7a5230),
               gold = hex(0xf2c940);
    shadow(c, 105, 150, 100);
    c.polygon({{4, 150}, {30, 70}, {70, 30}, {112, 12}, {150, 40}, {186, 76}, {206, 150}}, rock);
    c.polygon({{112, 12}, {150, 40}, {186, 76}, {206, 150}, {150, 150}, {140, 70}}, dark);
    c.polygon({{30, 70}, {70, 30}, {64, 80}, {20, 110}}, hex(0xa08a72));
    c.rect(72, 82, 138, 150, frame);
    c.rect(80, 92, 130, 150, hex(0x2a211b));
    c.ellipse(105, 92, 25, 14, hex(0x2a211b));
    c.rect(68, 78, 142, 86, hex(0x5e3c22));
    c.line(84, 150, 20, 158, 2, hex(0x555555));
    c.line(126, 150, 60, 160, 2, hex(0x555555));
    // A cart of gold by the entrance.
    c.polygon({{26, 118}, {72, 118}, {66, 142}, {32, 142}}, hex(0x6a6a72));
    for (float x : {36.0f, 62.0f}) c.ellipse(x, 144, 6, 6, hex(0x333338));
    // Odd lumps sit 4 higher, 116 and 112 in turn, for a heap above the cart's rim at 118.
    for (int i = 0; i < 5; ++i) c.ellipse(34 + i * 8.0f, 116 - (i % 2) * 4.0f, 6, 5, gold);
    for (Pt p : {Pt{150, 110}, Pt{170, 126}, Pt{160, 90}, Pt{44, 96}})
        c.ellipse(p.x, p.y, 4, 3, gold);
}

// The bar behind the player's name and resources (nine-slice, caps 22).
void drawTopBar(Canvas& c) {
    // Sizes come from the canvas, and every row has one colour, so the middle can be stretched
    // sideways. At a height of 56 the gold line fills 51 to 54.
    const float w = float(c.width()), h = float(c.height());
    c.verticalGradient(0, h - 4, hex(0x4a2c1c, 0.94f), hex(0x2a170e, 0.94f));
    c.rect(0, h - 5, w, h - 2, hex(0xd8b25a));
    c.rect(0, h - 2, w, h, hex(0x2a170e, 0.6f));
}

void drawNamePlate(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    c.roundRect(1, 1, w - 1, h - 1, 9, hex(0x24140c, 0.82f));
    c.roundFrame(1, 1, w - 1, h - 1, 9, 1.5f, hex(0xd8b25a));
}

// An old coin: a gold disc with a square hole.
void drawCoin(Canvas& c) {
    c.ellipse(16, 16, 14, 14, hex(0xb8860b));
    c.ellipse(16, 16, 12, 12, hex(0xf2c940));
    c.ring(16, 16, 9, 1.2f, hex(0xc8961e));
    // The hole is painted brown: shapes can cover what is there but can't clear it.
    c.rect(12, 12, 20, 20, hex(0xb8860b));
    c.rect(13.5f, 13.5f, 18.5f, 18.5f, hex(0x4a2c1c));
}

// A bowl of rice.
void drawFood(Canvas& c) {
    c.ellipse(16, 15, 12, 9, hex(0xfaf6ec));
    c.ellipse(13, 12, 4, 3, hex(0xffffff));
    // The lower half of a circle of radius 13, cut off at y = 15, where it hides the bottom of the
    // rice.
    c.fill(
        3, 15, 29, 29,
        [](float x, float y) {
            const float dx = (x - 16) / 13, dy = (y - 15) / 13;
            return y >= 15 && dx * dx + dy * dy <= 1;
        },
        hex(0xb3442c));
    c.rect(6, 17, 26, 19, hex(0xf0c850));
    c.rect(11, 27, 21, 30, hex(0x8a2e1c));
}

// A piece of jade.
void drawJade(Canvas& c) {
    c.polygon({{16, 2}, {28, 12}, {16, 30}, {4, 12}}, hex(0x2e9a6a));
    // A light facet and a dark one go over the stone; its own colour stays visible at the upper
    // left and lower right.
    c.polygon({{16, 2}, {28, 12}, {16, 12}}, hex(0x6ad8a4));
    c.polygon({{4, 12}, {16, 12}, {16, 30}}, hex(0x1f7a52));
}

// The player's portrait: a helmeted general in a gold ring.
void drawHead(Canvas& c) {
    c.ellipse(32, 32, 31, 31, hex(0xd8b25a));
    c.ellipse(32, 32, 27, 27, hex(0x6a1e16));
    c.ellipse(32, 36, 11, 13, hex(0xe8c09a));
    c.polygon({{18, 32}, {20, 18}, {32, 12}, {44, 18}, {46, 32}, {40, 26}, {24, 26}},
              hex(0x3a3a48));
    c.line(32, 12, 32, 4, 3, hex(0xc8302a));
    c.rect(28, 44, 36, 46, hex(0x3a2418));
    // The shoulders are an ellipse centred at y = 62, held inside the inner disc of radius 27 so
    // they don't run over the gold ring.
    c.fill(
        8, 46, 56, 60,
        [](float x, float y) {
            const float dx = (x - 32) / 20, dy = (y - 62) / 14;
            return dx * dx + dy * dy <= 1 && (x - 32) * (x - 32) + (y - 32) * (y - 32) < 27 * 27;
        },
        hex(0x9a9aa8));
}

// The farm: rows of grain before a small windmill.
void drawFarm(Canvas& c) {
    shadow(c, 100, 136, 94);
    const Rgba soil = hex(0x8a5a34), grain = hex(0xe8c452), stalk = hex(0x9aa83a);
    c.polygon({{6, 136}, {40, 70}, {194, 70}, {196, 136}}, soil);
    for (int r = 0; r < 5; ++r) {
        const float y = 78 + r * 12.0f;
        c.line(14 + (4 - r) * 6.0f, y, 190, y, 5, stalk);
        for (int i = 0; i < 12; ++i) c.ellipse(24 + i * 14.0f + (r % 2) * 6, y - 3, 4, 3, grain);
    }
    // The windmill at the back right.
    c.polygon({{142, 70}, {150, 26}, {166, 26}, {174, 70}}, hex(0xe6dcc4));
    c.polygon({{146, 28}, {158, 14}, {170, 28}}, hex(0x8a3a2a));
    c.rect(153, 50, 163, 70, hex(0x5a3a22));
    // The angles are about 1.57 apart, a quarter turn, and the hub painted afterwards covers the
    // joints.
    for (float a : {0.6f, 2.17f, 3.74f, 5.31f}) {
        c.line(158, 30, 158 + 30 * std::cos(a), 30 + 30 * std::sin(a), 4, hex(0x6e4427));
    }
    c.ellipse(158, 30, 4, 4, hex(0x3a2418));
}

// The rays behind a "new" mark (turned by the city).
void drawLight(Canvas& c) {
    // r is half the width and is used both ways, so the canvas must be square.
    const float r = float(c.width()) / 2;
    c.shade(0, 0, 2 * r, 2 * r, [r](float x, float y) {
        const float dx = x - r, dy = y - r, d = std::sqrt(dx * dx + dy * dy) / r;
        if (d >= 1) return Rgba{0, 0, 0, 0};
        // Eight rays, one every 45 degrees. Halfway out alpha is 0.5 on a ray and 0.175 between
        // two, and it falls to 0 at d = 1, so the rim has no edge.
        const float ray = 0.5f + 0.5f * std::cos(8 * std::atan2(dy, dx));
        return withAlpha(hex(0xffe9a0), (1 - d) * (0.35f + 0.65f * ray));
    });
}

// The "new" mark and the "full" one: a red and a gold dot with a white bar.
void drawPoint(Canvas& c, Rgba fill) {
    c.ellipse(12, 12, 11, 11, hex(0x3a1a10));
    c.ellipse(12, 12, 9, 9, fill);
    c.rect(10.5f, 6, 13.5f, 14, hex(0xffffff));
    c.ellipse(12, 17, 1.8f, 1.8f, hex(0xffffff));
}

// Seven frames of a bird's flap in a row (the bird flies to the left).
void drawBirds(Canvas& c) {
    for (int f = 0; f < 7; ++f) {
        // One cosine period over seven frames, so the last leads back to the first. The wing tips
        // move from 8 above the body to about 7 below, and with a reach of 12 in a 32 wide cell
        // they stay clear of the neighbours.
        const float x = f * 32.0f + 16, lift = 8 * std::cos(f * 6.2832f / 7);
        c.line(x, 13, x - 12, 13 - lift, 2.2f, hex(0x2a2a34));
        c.line(x, 13, x + 12, 13 - lift, 2.2f, hex(0x2a2a34));
        c.ellipse(x, 13, 4, 2.5f, hex(0x3a3a48));
        c.ellipse(x - 4, 12, 1.8f, 1.8f, hex(0x3a3a48));
    }
}

// The battle button: crossed swords on a red shield.
void drawBattleButton(Canvas& c) {
    c.ellipse(60, 62, 56, 56, hex(0x2a170e, 0.5f));
    c.ellipse(60, 58, 54, 54, hex(0xd8b25a));
    c.ellipse(60, 58, 48, 48, hex(0xa8281e));
    c.ring(60, 58, 40, 2, hex(0xe8a040));
    // s mirrors a sword about x = 60. The one for 1 comes second and crosses over the other; its
    // blade runs from (34, 84) to (84, 30).
    for (int s : {-1, 1}) {
        c.line(60 - 26 * s, 84, 60 + 24 * s, 30, 7, hex(0xe8eef4));
        c.line(60 - 26 * s, 84, 60 + 24 * s, 30, 2, hex(0x9aa4b0));
        c.line(60 - 30 * s, 72, 60 - 14 * s, 88, 5, hex(0xd8b25a));
        c.ellipse(60 - 28 * s, 88, 4, 4, hex(0x5a3a22));
    }
}

}  // namespace

// Queues the pictures; the drawing happens when a piece's draw is called. Apart from the top bar,
// the name plate and the light, the functions use fixed coordinates, so a size can't change here
// alone.
void addCityArt(std::vector<Piece>& out) {
    const std::string dir = "uires/ui_3rd/city/";
    out.push_back({dir + "city_bg.png", 1136, 640, drawCityBackground});
    out.push_back({dir + "palace.png", 280, 200, drawPalace});
    out.push_back({dir + "barracks.png", 220, 160, drawBarracks});
    out.push_back({dir + "tavern.png", 190, 180, drawTavern});
    out.push_back({dir + "market.png", 220, 150, drawMarket});
    out.push_back({dir + "goldmine.png", 210, 160, drawGoldMine});
    out.push_back({dir + "top_bar.png", 64, 56, drawTopBar});
    out.push_back({dir + "name_plate.png", 48, 30, drawNamePlate});
    out.push_back({dir + "icon_gold.png", 32, 32, drawCoin});
    out.push_back({dir + "icon_food.png", 32, 32, drawFood});
    out.push_back({dir + "icon_cash.png", 32, 32, drawJade});
    out.push_back({dir + "head.png", 64, 64, drawHead});
    out.push_back({dir + "farm.png", 200, 150, drawFarm});
    out.push_back({dir + "battle_btn.png", 120, 120, drawBattleButton});
    out.push_back({dir + "light.png", 64, 64, drawLight});
    const std::string marks = "uires/ui_3rd/common/image/";
    // A draw function takes just the canvas, so a lambda supplies the colour.
    out.push_back(
        {marks + "new_point.png", 24, 24, [](Canvas& c) { drawPoint(c, hex(0xd83a2a)); }});
    out.push_back(
        {marks + "full_point.png", 24, 24, [](Canvas& c) { drawPoint(c, hex(0xe0a020)); }});
    out.push_back({"animation/npc/bird/fly.png", 224, 26, drawBirds});
}

}  // namespace art
