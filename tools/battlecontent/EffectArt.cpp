// Skill effects (packed sheets and image folders), hit flashes and UI effects, each with its
// descriptor.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/battlecontent/Content.h"

namespace battle {

namespace {

constexpr float kPi = 3.14159265f;

// Builds one text line of frame count, delay and play mode, where 1 repeats and 2 does not: (6,
// 0.08f, false) gives "6,0.08,2". The delay keeps two decimals, so a finer step would be rounded
// away.
std::string descriptor(int frames, float delay, bool repeat) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d,%.2f,%d\n", frames, delay, repeat ? 1 : 2);
    return buf;
}

// A ring of flame petals that opens and fades.
void fireBurst(art::Canvas& c, float x0, int i, int n, float size) {
    // t runs from 1/n to 1, so the first frame already shows a small burst. The last one has r =
    // 0.42 * size and a fade of 0.2, which leaves it faint but not gone.
    float t = (i + 1.0f) / n, cx = x0 + size / 2, cy = size / 2;
    float r = size * 0.12f + size * 0.3f * t, fade = 1 - t * 0.8f;
    c.ellipse(cx, cy, r * 0.8f, r * 0.8f, art::withAlpha(art::hex(0xffd060), 0.5f * fade));
    for (int k = 0; k < 8; ++k) {
        // Adding t to the angle turns the whole ring by up to one radian while it opens.
        float a = k * kPi / 4 + t;
        art::Pt tip{cx + std::cos(a) * r * 1.25f, cy + std::sin(a) * r * 1.25f};
        art::Pt l{cx + std::cos(a - 0.3f) * r * 0.6f, cy + std::sin(a - 0.3f) * r * 0.6f};
        art::Pt rr{cx + std::cos(a + 0.3f) * r * 0.6f, cy + std::sin(a + 0.3f) * r * 0.6f};
        c.polygon({l, tip, rr}, art::withAlpha(art::hex(k % 2 ? 0xff5020 : 0xff9030), fade));
    }
}

// A jagged bolt from the top with a flash where it lands.
void thunder(art::Canvas& c, float x0, int i, int n, float size) {
    // The bolt reaches its full 0.85 * size at t = 0.5 and then stays. With 5 frames the reach is
    // 0.34, 0.68 and then 0.85 of the size, and the flash on the ground starts with the third
    // frame. Only the last frame is dimmed.
    float t = (i + 1.0f) / n, cx = x0 + size / 2;
    float fade = i == n - 1 ? 0.4f : 1.0f;
    std::vector<art::Pt> pts;
    const float xs[] = {0, 6, -4, 8, -2};
    float reach = size * 0.85f * std::min(1.0f, t * 2);
    // The sideways offsets are pixels for a 96 px frame, scaled to other sizes. The five points
    // split the current reach into quarters, so the bolt grows by stretching its zigzag.
    for (int k = 0; k < 5; ++k) pts.push_back({cx + xs[k] * size / 96, reach * k / 4});
    for (int k = 0; k + 1 < 5; ++k)
        c.line(pts[k].x, pts[k].y, pts[k + 1].x, pts[k + 1].y, 4,
               art::withAlpha(art::hex(0xfff080), fade));
    if (t >= 0.5f)
        c.ellipse(cx, reach, size * 0.25f * t, size * 0.08f,
                  art::withAlpha(art::hex(0xc0e0ff), 0.7f * fade));
}

// Arrows falling at a slant.
void arrowRain(art::Canvas& c, float x0, int i, int n, float size) {
    // Seeded anew in each frame on purpose: the nine arrows get the same start and phase every
    // time, and only i / n moves them. A generator kept across frames would make them jump about.
    Dice dice(7);
    for (int k = 0; k < 9; ++k) {
        float sx = dice.unit() * size, phase = dice.unit();
        // Wrapping at 1 brings an arrow that leaves the bottom back in at the top, and a frame n
        // would match frame 0. x is worked out from y, which gives the slant.
        float y = std::fmod(phase + float(i) / n, 1.0f) * size;
        float x = x0 + std::fmod(sx + y * 0.3f, size);
        c.line(x, y - 12, x + 4, y, 1.5f, art::hex(0x604020));
        c.polygon({{x + 2, y - 2}, {x + 6, y + 3}, {x + 5, y - 3}}, art::hex(0xd0d0d0));
    }
}

// Green rings rising.
void healWave(art::Canvas& c, float x0, int i, int n, float size) {
    float t = (i + 1.0f) / n, cx = x0 + size / 2;
    for (int k = 0; k < 3; ++k) {
        // The three rings are a third of a cycle apart. Each climbs from 0.85 to 0.25 of the
        // height while it widens, and its alpha nears 0 as u nears 1, so the jump back to the
        // bottom is hardly seen. This also lets the effect loop.
        float u = std::fmod(t + k / 3.0f, 1.0f);
        c.ring(cx, size * (0.85f - 0.6f * u), size * (0.18f + 0.12f * u), 3,
               art::withAlpha(art::hex(0x60f090), 1 - u));
    }
}

// A golden aura that flickers (loops).
void powerAura(art::Canvas& c, float x0, int i, int n, float size) {
    // t stops short of 1, so the loop does not show the same frame twice in a row. With 4 frames
    // the pulse is 0.5, 1, 0.5, 0.
    float t = float(i) / n, cx = x0 + size / 2;
    float pulse = 0.5f + 0.5f * std::sin(t * 2 * kPi);
    c.ellipse(cx, size * 0.6f, size * 0.35f, size * 0.4f,
              art::withAlpha(art::hex(0xffc030), 0.25f + 0.2f * pulse));
    c.ring(cx, size * 0.6f, size * (0.3f + 0.05f * pulse), 2,
           art::withAlpha(art::hex(0xfff0a0), 0.8f));
}

// Stars circling a head (loops).
void stunStars(art::Canvas& c, float x0, int i, int n, float size) {
    for (int k = 0; k < 3; ++k) {
        // One run of n frames makes a full turn, with the stars a third of a turn apart. The path
        // is flattened (0.3 by 0.12 of the size) to look like a circle seen from the side.
        float a = (float(i) / n + k / 3.0f) * 2 * kPi;
        float x = x0 + size / 2 + std::cos(a) * size * 0.3f,
              y = size / 2 + std::sin(a) * size * 0.12f;
        std::vector<art::Pt> star;
        for (int p = 0; p < 10; ++p) {
            // Outer and inner points alternate, starting straight up. These radii are in pixels
            // and do not grow with `size`.
            float r = p % 2 ? 2.5f : 6.0f, b = p * kPi / 5 - kPi / 2;
            star.push_back({x + std::cos(b) * r, y + std::sin(b) * r});
        }
        c.polygon(star, art::hex(0xfff060));
    }
}

// Hit flashes: a slash, a pierce and a blast, bright at first and fading.
void hitFlash(art::Canvas& c, float x0, int i, int n, float size, int kind) {
    // The 1/n is taken off so that the first frame has a fade of exactly 1; with 4 frames the last
    // one has 0.325.
    float t = (i + 1.0f) / n, fade = 1 - (t - 1.0f / n) * 0.9f, cx = x0 + size / 2, cy = size / 2;
    art::Rgba white = art::withAlpha(art::hex(0xffffff), fade);
    art::Rgba tint = art::withAlpha(art::hex(kind == 2 ? 0xff8030 : 0xa0d0ff), fade * 0.8f);
    if (kind == 0) {
        c.line(cx - size * 0.35f * t, cy + size * 0.3f * t, cx + size * 0.35f * t,
               cy - size * 0.3f * t, 5 * fade + 1, tint);
        c.line(cx - size * 0.3f * t, cy + size * 0.25f * t, cx + size * 0.3f * t,
               cy - size * 0.25f * t, 2, white);
    } else if (kind == 1) {
        c.polygon({{cx - size * 0.4f * t, cy - 3},
                   {cx + size * 0.4f, cy},
                   {cx - size * 0.4f * t, cy + 3}},
                  tint);
        c.ellipse(cx + size * 0.2f, cy, 4 * fade + 1, 4 * fade + 1, white);
    } else {
        c.ellipse(cx, cy, size * 0.4f * t, size * 0.4f * t, tint);
        c.ellipse(cx, cy, size * 0.2f * t, size * 0.2f * t, white);
    }
}

struct Effect {
    const char* name;
    bool folder;  // the image-folder form (descr 1 in the effect table)
    int frames, size;
    float delay;
    bool repeat;
    // A plain function pointer, so a lambda in a table must capture nothing. That is why the hit
    // flashes write their kind as a constant inside the lambda.
    void (*draw)(art::Canvas&, float, int, int, float);
};

const Effect kSkillEffects[] = {
    {"fire_burst", true, 6, 96, 0.08f, false, fireBurst},
    {"thunder", true, 5, 96, 0.08f, false, thunder},
    {"arrow_rain", false, 6, 96, 0.08f, false, arrowRain},
    {"heal_wave", false, 6, 96, 0.1f, false, healWave},
    {"power_top", false, 4, 96, 0.12f, true, powerAura},
    {"debuff_stun", false, 4, 48, 0.12f, true, stunStars},
    {"hit_slash", false, 4, 64, 0.06f, false,
     [](art::Canvas& c, float x, int i, int n, float s) { hitFlash(c, x, i, n, s, 0); }},
    {"hit_pierce", false, 4, 64, 0.06f, false,
     [](art::Canvas& c, float x, int i, int n, float s) { hitFlash(c, x, i, n, s, 1); }},
    {"hit_blast", false, 5, 64, 0.06f, false,
     [](art::Canvas& c, float x, int i, int n, float s) { hitFlash(c, x, i, n, s, 2); }},
};

}  // namespace

void writeEffectArt(Output& out) {
    for (const Effect& e : kSkillEffects) {
        const std::string base = std::string("content/animation/effect/skills/") + e.name;
        // Holds a reference to the table row, not a copy, so the row must outlive the drawing
        // calls. The arrays used here do.
        FrameArt art = [&e](art::Canvas& c, float x0, int i, int n) {
            e.draw(c, x0, i, n, float(e.size));
        };
        // The folder form keeps its descriptor inside the folder as descr.txt; the sheet form puts
        // it beside the sheet as "<name>.txt".
        if (e.folder) {
            out.text(base + "/descr.txt", descriptor(e.frames, e.delay, e.repeat));
            writeFolder(out, base, e.frames, e.size, e.size, art);
        } else {
            out.text(base + ".txt", descriptor(e.frames, e.delay, e.repeat));
            writeSheet(out, base, e.frames, e.size, e.size, false, art);
        }
    }
    // A UI effect (the still image scripts take is its first frame) and a positioned hit flash
    // that PosAnimationSpr plays.
    const std::string ui = "content/animation/effect/ui/star_burst";
    // The frame count stands here and again in writeSheet below; change both together, or the
    // descriptor no longer fits the sheet.
    out.text(ui + ".txt", descriptor(5, 0.08f, false));
    writeSheet(out, ui, 5, 64, 64, false,
               [](art::Canvas& c, float x0, int i, int n) { fireBurst(c, x0, i, n, 64); });
    // The city's building effects: looping UI effects the city panel puts on its buildings.
    const Effect kCityEffects[] = {
        {"gold", false, 4, 48, 0.15f, true, stunStars},
        {"tavern", false, 4, 48, 0.2f, true, powerAura},
        {"smelt_fire", false, 6, 40, 0.1f, true, fireBurst},
        {"smelt_smoke", false, 6, 40, 0.15f, true, healWave},
        {"sakura", false, 6, 48, 0.15f, true, healWave},
    };
    // These rows reuse the skill drawings with their own sizes and delays. `folder` is not read in
    // this loop: the rows are written as sheets whatever it says.
    for (const Effect& e : kCityEffects) {
        const std::string base = std::string("content/animation/effect/ui/") + e.name;
        out.text(base + ".txt", descriptor(e.frames, e.delay, e.repeat));
        writeSheet(
            out, base, e.frames, e.size, e.size, false,
            [&e](art::Canvas& c, float x0, int i, int n) { e.draw(c, x0, i, n, float(e.size)); });
    }
    const std::string flash = "content/animation/effect/hit/flash";
    // This descriptor holds the frame count only, with no delay or play mode, and must match the 4
    // passed to writeSheet.
    out.text(flash + "_pi.txt", "4\n");
    writeSheet(out, flash, 4, 64, 64, true,
               [](art::Canvas& c, float x0, int i, int n) { hitFlash(c, x0, i, n, 64, 2); });
}

}  // namespace battle
