/*
 * Turns a percentage into the visible part of a sprite's picture. shape() works in fractions of
 * the picture, geometry() maps these through the sprite's quad to world positions, texture
 * coordinates and a combined colour, and draw() hands the result to the sink as one quad or a
 * triangle fan. The order of points set in shape() is kept all the way, and draw() relies on it.
 */
#include "engine/nodes/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/DrawSink.h"
#include "engine/scene/NodeVisitor.h"

namespace kv {

namespace {

Vec2 clamp01(const Vec2& v) {
    return {std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f)};
}

Vec2 lerp(const Vec2& a, const Vec2& b, float t) {
    return a + (b - a) * t;
}

// Bilinear position inside a quad given by its corners.
Vec2 bilinear(const Vec2& bl, const Vec2& br, const Vec2& tl, const Vec2& tr, const Vec2& f) {
    return lerp(lerp(bl, br, f.x), lerp(tl, tr, f.x), f.y);
}

constexpr float kTwoPi = 6.28318530718f;

// Angle of p around m, measured from straight up, clockwise (counter-clockwise when mirrored).
float sweepAngle(const Vec2& m, const Vec2& p, bool ccw) {
    float dx = p.x - m.x, dy = p.y - m.y;
    // Passing x before y measures from straight up instead of from the x axis. A point to the
    // right of m gives a quarter turn; one to the left gives minus a quarter, which the next line
    // turns into three quarters.
    float a = std::atan2(ccw ? -dx : dx, dy);
    return a < 0 ? a + kTwoPi : a;
}

// Where the ray from m at the given sweep angle leaves the unit square.
Vec2 edgeHit(const Vec2& m, float angle, bool ccw) {
    Vec2 d(std::sin(angle) * (ccw ? -1.0f : 1.0f), std::cos(angle));
    // Finds the nearest side along the ray: each side the ray heads for gives a distance, and the
    // smallest wins. Directions close to zero are skipped so nothing is divided by almost nothing.
    // From (0.5, 0.5) at a quarter turn clockwise, d is about (1, 0), t is 0.5 and the hit is (1,
    // 0.5).
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1 - m.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -m.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - m.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -m.y / d.y);
    return clamp01(m + d * t);
}

}  // namespace

ProgressTimer::ProgressTimer() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* p = new ProgressTimer();
    p->autorelease();
    p->setSprite(sprite);
    return p;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    // The size is copied at this moment; without a sprite it becomes the default Size.
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage) {
    // NaN counts as 0, since std::clamp would return it unchanged.
    percentage_ = std::isnan(percentage) ? 0 : std::clamp(percentage, 0.0f, 100.0f);
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    midpoint_ = clamp01(midpoint);
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    barChangeRate_ = clamp01(rate);
}

std::vector<Vec2> ProgressTimer::shape() const {
    float alpha = percentage_ / 100.0f;
    if (alpha <= 0) return {};
    if (type_ == Type::Bar) {
        // Each axis that grows spans alpha of the picture; a fixed axis spans all of it. The
        // span is centred on the midpoint and pushed back inside the picture.
        Vec2 half((1 - barChangeRate_.x + alpha * barChangeRate_.x) / 2,
                  (1 - barChangeRate_.y + alpha * barChangeRate_.y) / 2);
        // With midpoint (0, 0.5), rate (1, 0) and 30 %, half is (0.15, 0.5), so x starts as
        // -0.15..0.15 and is pushed to 0..0.3, while y stays 0..1.
        Vec2 lo = midpoint_ - half, hi = midpoint_ + half;
        // The far edge moves by the overshoot before the near edge is reset; the other order would
        // lose the amount.
        if (lo.x < 0) hi.x -= lo.x, lo.x = 0;
        if (hi.x > 1) lo.x -= hi.x - 1, hi.x = 1;
        if (lo.y < 0) hi.y -= lo.y, lo.y = 0;
        if (hi.y > 1) lo.y -= hi.y - 1, hi.y = 1;
        return {{lo.x, lo.y}, {hi.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}};
    }
    const Vec2& m = midpoint_;
    bool ccw = reverse_;
    float sweep = alpha * kTwoPi;
    // The fan starts at the midpoint and the point straight above it on the top edge. At 25 %
    // around the centre the result is (0.5, 0.5), (0.5, 1), (1, 1), (1, 0.5).
    std::vector<Vec2> fan{m, Vec2(m.x, 1)};
    // Corners in sweep order, starting after twelve o'clock.
    Vec2 corners[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    // Mirrors the list left to right, so corners still come in sweep order.
    if (ccw) std::swap(corners[0], corners[3]), std::swap(corners[1], corners[2]);
    for (const Vec2& c : corners) {
        float a = sweepAngle(m, c, ccw);
        // Only corners the sweep has passed are added. One at angle 0 lies straight above the
        // midpoint and is already in the fan.
        if (a > 0 && a < sweep) fan.push_back(c);
    }
    // A full sweep ends exactly on its starting point instead of one computed from a rounded
    // angle.
    fan.push_back(alpha >= 1 ? Vec2(m.x, 1) : edgeHit(m, sweep, ccw));
    return fan;
}

void ProgressTimer::draw(DrawSink& sink, const DrawState& state) {
    Geometry g;
    if (!geometry(state, g)) return;
    DrawEffects fx;
    if (sprite_) fx = sprite_->drawEffects();
    if (!g.fan && g.vertices.size() == 4) {
        TexturedQuad quad;
        quad.texture = g.texture;
        quad.bl = g.vertices[0];
        quad.br = g.vertices[1];
        quad.tl = g.vertices[2];
        quad.tr = g.vertices[3];
        quad.color = g.color;
        quad.blend = g.blend;
        sink.texturedQuad(quad, fx);
    } else if (g.fan && g.vertices.size() >= 3) {
        sink.texturedTriangles(g.texture, g.vertices.data(), g.vertices.size(), true, g.color,
                               g.blend, fx);
    }
}

bool ProgressTimer::geometry(const DrawState& state, Geometry& out) const {
    // On either early return out is left as it was.
    if (!sprite_ || !sprite_->getTexture()) return false;
    std::vector<Vec2> fractions = shape();
    if (fractions.empty()) return false;
    // The sprite's own quad in this node's space gives positions and uv for any fraction.
    TexturedQuad q = sprite_->localQuad();
    out = Geometry();
    out.texture = q.texture;
    out.blend = sprite_->getBlendFunc();
    out.fan = type_ == Type::Radial;
    for (const Vec2& f : fractions) {
        Vec2 local = bilinear(q.bl.pos, q.br.pos, q.tl.pos, q.tr.pos, f);
        Vec2 uv = bilinear(q.bl.uv, q.br.uv, q.tl.uv, q.tr.uv, f);
        out.vertices.push_back({state.toWorld.apply(local), uv});
    }
    const Color3B& mine = getDisplayedColor();
    const Color3B& its = sprite_->getColor();
    // Products are computed as int and divided by 255, so full white leaves the other colour
    // unchanged and 128 with 128 gives 64.
    Color3B tint(uint8_t(mine.r * its.r / 255), uint8_t(mine.g * its.g / 255),
                 uint8_t(mine.b * its.b / 255));
    uint8_t opacity = uint8_t(getDisplayedOpacity() * sprite_->getOpacity() / 255);
    out.color = quadColor(tint, opacity, state.alpha);
    return true;
}

}  // namespace kv
