// Soldiers: a small figure per soldier type, coloured by rank, in five positioned frame sets.
#include <cmath>
#include <string>
#include <vector>

#include "tools/battlecontent/Content.h"

namespace battle {

namespace {

constexpr int kFrame = 72;    // frame width and height
constexpr float kFeetY = 64;  // where the figure stands
constexpr float kPi = 3.14159265f;

struct Look {
    art::Rgba tunic, trim, weapon;
};

// type must be 1 to kSoldierTypes and rank 1 to 3, as both index the tables without a check.
Look lookOf(int type, int rank) {
    static const uint32_t tunics[kSoldierTypes] = {0x8a3b2e, 0x2e5a8a, 0x4d6b2f, 0x5b3f7a,
                                                   0xb0507a};
    static const uint32_t trims[3] = {0xc9b27c, 0xd8d8e0, 0xf0c040};  // bronze, silver, gold
    Look l;
    l.tunic = art::hex(tunics[type - 1]);
    l.trim = art::hex(trims[rank - 1]);
    l.weapon = art::hex(type == 5 ? 0xf7a8c8 : 0xc8ccd4);
    return l;
}

// A figure in its own frame: points are turned by `tilt` radians about the feet and moved by
// (dx, dy); `fade` scales every alpha.
struct Pose {
    float x0 = 0;  // the frame's left edge on the sheet
    float dx = 0, dy = 0;
    float tilt = 0;
    float fade = 1;
    float legSwing = 0;  // radians
    float arm = 0;       // weapon angle, radians from pointing forward-up
    float hurt = 0;      // 0..1 red flash
};

// Draws in the coordinates of an upright figure in a single frame, with every point going through
// at() and every colour through shade(). It keeps references, so the canvas and the pose must
// outlive it.
class Figure {
public:
    Figure(art::Canvas& c, const Pose& p) : c_(c), p_(p) {}

    art::Pt at(float x, float y) const {
        // Relative to the feet, then turned and moved.
        float rx = x - kFrame / 2.0f, ry = y - kFeetY;
        // With y growing downwards, a negative tilt leans backwards: at -pi/2, a point 10 above
        // the feet ends up 10 to their left at ground level.
        float s = std::sin(p_.tilt), co = std::cos(p_.tilt);
        return {p_.x0 + kFrame / 2.0f + p_.dx + rx * co - ry * s,
                kFeetY + p_.dy + rx * s + ry * co};
    }
    art::Rgba shade(art::Rgba c) const {
        // Even a full hurt of 1 mixes in only 60 percent red, so the figure's own colours still
        // show.
        if (p_.hurt > 0) c = art::mix(c, art::hex(0xff3020), p_.hurt * 0.6f);
        return art::withAlpha(c, c.a * p_.fade);
    }
    void line(float x0, float y0, float x1, float y1, float w, art::Rgba c) {
        art::Pt a = at(x0, y0), b = at(x1, y1);
        c_.line(a.x, a.y, b.x, b.y, w, shade(c));
    }
    void circle(float x, float y, float r, art::Rgba c) {
        art::Pt a = at(x, y);
        // Only the centre is turned, since a tilt does not change a circle.
        c_.ellipse(a.x, a.y, r, r, shade(c));
    }
    void poly(std::vector<art::Pt> pts, art::Rgba c) {
        for (art::Pt& q : pts) q = at(q.x, q.y);
        c_.polygon(pts, shade(c));
    }
    // A point at distance `len` from (x, y) at angle `a` (0 = forward, positive = up).
    static art::Pt reach(float x, float y, float len, float a) {
        // Minus, because y grows downwards on the canvas. A negative len goes the opposite way,
        // which gives the rear ends of spear and staff.
        return {x + len * std::cos(a), y - len * std::sin(a)};
    }

private:
    art::Canvas& c_;
    const Pose& p_;
};

// Paints from back to front, so later parts cover earlier ones: shadow, legs or horse, body, head,
// then arm and weapon.
void drawSoldier(art::Canvas& c, int type, int rank, const Pose& pose) {
    const Look look = lookOf(type, rank);
    const art::Rgba skin = art::hex(0xe8c39e), dark = art::hex(0x2a2420);
    // The shadow stays on the ground.
    c.ellipse(pose.x0 + kFrame / 2.0f + pose.dx, kFeetY + 1, 15, 3.5f,
              art::withAlpha(art::hex(0x000000), 0.25f * pose.fade));
    Figure f(c, pose);
    const float cx = kFrame / 2.0f;
    float hipY = kFeetY - 16, shoulderY = kFeetY - 32, headY = kFeetY - 40;
    if (type == 3) {
        // The horse: body, neck and head forward, four legs.
        const art::Rgba horse = art::hex(0x7a5230);
        for (int i = 0; i < 4; ++i) {
            // Neighbouring legs swing in opposite directions, by up to 6 pixels at the hoof.
            float lx = cx - 12 + i * 8, swing = (i % 2 ? 1 : -1) * pose.legSwing * 6;
            f.line(lx, kFeetY - 14, lx + swing, kFeetY, 3, horse);
        }
        f.poly({{cx - 16, kFeetY - 24},
                {cx + 14, kFeetY - 24},
                {cx + 16, kFeetY - 14},
                {cx - 16, kFeetY - 13}},
               horse);
        f.poly({{cx + 10, kFeetY - 24},
                {cx + 20, kFeetY - 34},
                {cx + 25, kFeetY - 31},
                {cx + 16, kFeetY - 20}},
               horse);
        f.circle(cx + 24, kFeetY - 33, 3, dark);
        // Lifts the rider onto the horse's back; the body, head and arm below are all placed from
        // these three heights.
        hipY = kFeetY - 24;
        shoulderY = kFeetY - 38;
        headY = kFeetY - 45;
    } else {
        // The feet move in opposite directions: a legSwing of 1 spreads them to 12 either side of
        // the centre, and -1 crosses them by 2.
        f.line(cx - 3, hipY, cx - 5 - pose.legSwing * 7, kFeetY, 4, dark);
        f.line(cx + 3, hipY, cx + 5 + pose.legSwing * 7, kFeetY, 4, dark);
    }
    // Body, belt, head and helmet.
    f.poly({{cx - 8, shoulderY}, {cx + 8, shoulderY}, {cx + 9, hipY + 2}, {cx - 9, hipY + 2}},
           look.tunic);
    f.line(cx - 9, hipY - 2, cx + 9, hipY - 2, 2.5f, look.trim);
    f.circle(cx, headY, 6.5f, skin);
    f.poly({{cx - 7, headY - 1}, {cx, headY - 10}, {cx + 7, headY - 1}}, look.trim);
    // Arm and weapon from the shoulder.
    const float sx = cx + 6, sy = shoulderY + 3;
    // The arm hangs 0.6 radians below the weapon's angle. All weapons start from this hand point
    // and turn with pose.arm, so arm and weapon swing together.
    art::Pt hand = Figure::reach(sx, sy, 9, pose.arm - 0.6f);
    f.line(sx, sy, hand.x, hand.y, 3, skin);
    switch (type) {
        case 1: {  // a broad curved blade
            art::Pt tip = Figure::reach(hand.x, hand.y, 20, pose.arm + 0.5f);
            art::Pt back = Figure::reach(hand.x, hand.y, 16, pose.arm + 0.8f);
            f.poly({hand, tip, back}, look.weapon);
            break;
        }
        case 2:
        case 3: {  // a long spear with its head
            // The shaft runs from 12 behind the hand to 28 in front, 40 in all, and the head adds
            // 7 more.
            art::Pt butt = Figure::reach(hand.x, hand.y, -12, pose.arm);
            art::Pt tip = Figure::reach(hand.x, hand.y, 28, pose.arm);
            f.line(butt.x, butt.y, tip.x, tip.y, 2, art::hex(0x8a6a40));
            art::Pt p1 = Figure::reach(tip.x, tip.y, 7, pose.arm);
            art::Pt l = Figure::reach(tip.x, tip.y, 3, pose.arm + kPi / 2);
            art::Pt r = Figure::reach(tip.x, tip.y, 3, pose.arm - kPi / 2);
            f.poly({l, p1, r}, look.weapon);
            break;
        }
        case 4: {  // a staff with a glowing orb
            art::Pt top = Figure::reach(hand.x, hand.y, 18, pose.arm + 0.3f);
            art::Pt foot = Figure::reach(hand.x, hand.y, -10, pose.arm + 0.3f);
            f.line(foot.x, foot.y, top.x, top.y, 2, art::hex(0x6a4a2a));
            // shade() multiplies this alpha by the pose's fade, so the orb fades along with the
            // figure.
            f.circle(top.x, top.y, 4.5f, art::withAlpha(art::hex(0x80e0ff), 0.9f));
            break;
        }
        default: {  // a ribbon in two arcs
            // Six straight pieces follow one full sine wave, reaching from 4 to 26 away from the
            // hand. Each piece ends where the next begins, so the ribbon has no gaps.
            for (int i = 0; i < 6; ++i) {
                float t0 = i / 6.0f, t1 = (i + 1) / 6.0f;
                art::Pt a = Figure::reach(hand.x, hand.y, 4 + t0 * 22,
                                          pose.arm + std::sin(t0 * kPi * 2) * 0.6f);
                art::Pt b = Figure::reach(hand.x, hand.y, 4 + t1 * 22,
                                          pose.arm + std::sin(t1 * kPi * 2) * 0.6f);
                f.line(a.x, a.y, b.x, b.y, 2.5f, look.weapon);
            }
            break;
        }
    }
}

struct ActionSet {
    const char* name;
    int frames;
    // The pose of frame i of n.
    Pose (*pose)(int i, int n);
};

const ActionSet kActions[] = {
    {"stand", 4,
     [](int i, int) {
         Pose p;
         // Over the four frames the sine runs 0, 1, 0, -1, so the figure rises 1.2, returns, sinks
         // 1.2 and loops smoothly.
         p.dy = -std::sin(i * kPi / 2) * 1.2f;
         p.arm = 0.9f;
         return p;
     }},
    {"move", 6,
     [](int i, int n) {
         Pose p;
         // Divided by n, not n - 1: the last frame stops at 5/6 of the cycle, so the loop does not
         // show the first pose twice.
         float t = float(i) / n;
         p.legSwing = std::sin(t * 2 * kPi);
         // The absolute value makes the body rise twice per cycle, once for each step.
         p.dy = -std::fabs(std::sin(t * 2 * kPi)) * 2;
         p.arm = 0.7f;
         return p;
     }},
    {"attack", 6,
     [](int i, int n) {
         Pose p;
         // Divided by n - 1 so that the last frame reaches t = 1 and the swing is completed; this
         // needs at least two frames. The sines below are 0 at both ends, so the lunge starts and
         // finishes in place.
         float t = float(i) / (n - 1);
         p.arm = 1.6f - 2.4f * t;  // from raised to swept down
         p.dx = std::sin(t * kPi) * 8;
         p.tilt = std::sin(t * kPi) * 0.12f;
         return p;
     }},
    {"hurt", 3,
     [](int i, int) {
         Pose p;
         // The middle frame is the peak: the shift goes -3, -6, -3, and the tilt doubles in the
         // same way.
         p.dx = -3.0f * (i == 1 ? 2 : 1);
         p.tilt = -0.12f * (i == 1 ? 2 : 1);
         p.hurt = i == 1 ? 1.0f : 0.5f;
         p.arm = 0.4f;
         return p;
     }},
    {"die", 5,
     [](int i, int n) {
         Pose p;
         float t = float(i) / (n - 1);
         // Ends flat on its back with 30 percent of its opacity left, while the red flash dies
         // away to 0.
         p.tilt = -t * kPi / 2;
         p.fade = 1 - t * 0.7f;
         p.hurt = 0.4f * (1 - t);
         p.arm = 0.2f;
         return p;
     }},
};

}  // namespace

const char* soldierModelName(int type) {
    static const char* names[kSoldierTypes] = {"dao", "qiang", "qi", "moushi", "hongyan"};
    // Unknown types fall back to the first model. If kSoldierTypes grows, the table needs a new
    // name too, or the added entry is null.
    return type >= 1 && type <= kSoldierTypes ? names[type - 1] : "dao";
}

// Writes three files per type, rank and action: the frame count as text, the sheet and its
// property list, for example stand_pi.txt, stand.png and stand.plist in
// content/animation/soldier_dao_1/.
void writeSoldierArt(Output& out) {
    for (int type = 1; type <= kSoldierTypes; ++type) {
        for (int rank = 1; rank <= 3; ++rank) {
            const std::string folder = std::string("content/animation/soldier_") +
                                       soldierModelName(type) + "_" + std::to_string(rank) + "/";
            for (const ActionSet& action : kActions) {
                const std::string base = folder + action.name;
                out.text(base + "_pi.txt", std::to_string(action.frames) + "\n");
                writeSheet(out, base, action.frames, kFrame, kFrame, true,
                           [&](art::Canvas& c, float x0, int i, int n) {
                               // The pose functions know nothing of the sheet; the frame's left
                               // edge is added here, or all frames would be drawn over the first.
                               Pose p = action.pose(i, n);
                               p.x0 = x0;
                               drawSoldier(c, type, rank, p);
                           });
            }
        }
    }
}

}  // namespace battle
