/*
 * Paints anti-aliased shapes into a float picture and saves it as an 8-bit PNG. A shape is a test
 * on a point: fill or shade, in the header, runs it on 16 samples per pixel and passes their
 * average to blend, which lays it over what is there. Later shapes therefore cover earlier ones,
 * and the order of calls is the order of depth. Colours come in straight, are stored
 * premultiplied, and are divided by alpha again when the picture is written.
 */
#include "tools/sampleart/Canvas.h"

#include <cmath>
#include <cstdio>

#include "engine/texture/Png.h"

namespace art {

// 0xc8302a gives 200/255, 48/255 and 42/255, about 0.78, 0.19 and 0.16.
Rgba hex(uint32_t rgb, float a) {
    return {float((rgb >> 16) & 0xff) / 255, float((rgb >> 8) & 0xff) / 255,
            float(rgb & 0xff) / 255, a};
}

Rgba mix(Rgba from, Rgba to, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

Rgba withAlpha(Rgba c, float a) {
    c.a = a;
    return c;
}

bool insidePolygon(const std::vector<Pt>& points, float x, float y) {
    bool in = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Pt& a = points[i];
        const Pt& b = points[j];
        // Each edge that crosses the height y to the right of the point flips the answer.
        // Comparing both ends with > counts a shared corner once and skips level edges, so b.y -
        // a.y is not 0 here.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

bool insideRoundRect(float x0, float y0, float x1, float y1, float radius, float x, float y) {
    if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
    // The nearest point of the inner box that is inset by the radius. For a box from 0 to 100 with
    // radius 10, the point (2, 2) is measured from (10, 10): 64 + 64 is over 100, so it lies
    // outside.
    const float cx = x < x0 + radius ? x0 + radius : (x > x1 - radius ? x1 - radius : x);
    const float cy = y < y0 + radius ? y0 + radius : (y > y1 - radius ? y1 - radius : y);
    const float dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= radius * radius;
}

Canvas::Canvas(int width, int height)
    : w_(width), h_(height), px_(size_t(width) * size_t(height) * 4, 0.0f) {}

// Source over destination with premultiplied input. There is no bounds check, so callers clip px
// and py first.
void Canvas::blend(int px, int py, float r, float g, float b, float a) {
    float* p = &px_[(size_t(py) * size_t(w_) + size_t(px)) * 4];
    const float keep = 1 - a;
    p[0] = r + p[0] * keep;
    p[1] = g + p[1] * keep;
    p[2] = b + p[2] * keep;
    p[3] = a + p[3] * keep;
}

void Canvas::rect(float x0, float y0, float x1, float y1, Rgba c) {
    fill(
        x0, y0, x1, y1, [&](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; },
        c);
}

void Canvas::roundRect(float x0, float y0, float x1, float y1, float radius, Rgba c) {
    fill(
        x0, y0, x1, y1,
        [&](float x, float y) { return insideRoundRect(x0, y0, x1, y1, radius, x, y); }, c);
}

void Canvas::roundRectGradient(float x0, float y0, float x1, float y1, float radius, Rgba top,
                               Rgba bottom) {
    shade(x0, y0, x1, y1, [&](float x, float y) {
        if (!insideRoundRect(x0, y0, x1, y1, radius, x, y)) return Rgba{0, 0, 0, 0};
        return mix(top, bottom, (y - y0) / (y1 - y0));
    });
}

void Canvas::roundFrame(float x0, float y0, float x1, float y1, float radius, float width, Rgba c) {
    // Reducing the inner radius by the width keeps the band even round the corners; a band wider
    // than the radius gets square inner corners.
    const float r2 = radius > width ? radius - width : 0;
    fill(
        x0, y0, x1, y1,
        [&](float x, float y) {
            return insideRoundRect(x0, y0, x1, y1, radius, x, y) &&
                   !insideRoundRect(x0 + width, y0 + width, x1 - width, y1 - width, r2, x, y);
        },
        c);
}

void Canvas::ellipse(float cx, float cy, float rx, float ry, Rgba c) {
    fill(
        cx - rx, cy - ry, cx + rx, cy + ry,
        [&](float x, float y) {
            const float dx = (x - cx) / rx, dy = (y - cy) / ry;
            return dx * dx + dy * dy <= 1;
        },
        c);
}

void Canvas::ring(float cx, float cy, float r, float width, Rgba c) {
    fill(
        cx - r, cy - r, cx + r, cy + r,
        [&](float x, float y) {
            const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
            return d <= r && d > r - width;
        },
        c);
}

void Canvas::polygon(const std::vector<Pt>& points, Rgba c) {
    if (points.size() < 3) return;
    float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (const Pt& p : points) {
        x0 = std::fmin(x0, p.x);
        x1 = std::fmax(x1, p.x);
        y0 = std::fmin(y0, p.y);
        y1 = std::fmax(y1, p.y);
    }
    fill(
        x0, y0, x1, y1, [&](float x, float y) { return insidePolygon(points, x, y); }, c);
}

void Canvas::line(float x0, float y0, float x1, float y1, float width, Rgba c) {
    const float h = width / 2;
    const float vx = x1 - x0, vy = y1 - y0;
    const float len2 = vx * vx + vy * vy;
    fill(
        std::fmin(x0, x1) - h, std::fmin(y0, y1) - h, std::fmax(x0, x1) + h, std::fmax(y0, y1) + h,
        [&](float x, float y) {
            // The nearest point on the segment, with t held to 0..1 so the ends come out round. A
            // line of no length takes t = 0 and becomes a dot.
            float t = len2 > 0 ? ((x - x0) * vx + (y - y0) * vy) / len2 : 0;
            t = t < 0 ? 0 : (t > 1 ? 1 : t);
            const float dx = x - (x0 + t * vx), dy = y - (y0 + t * vy);
            return dx * dx + dy * dy <= h * h;
        },
        c);
}

void Canvas::verticalGradient(float y0, float y1, Rgba top, Rgba bottom) {
    const int iy0 = y0 < 0 ? 0 : int(y0), iy1 = y1 > h_ ? h_ : int(y1);
    for (int py = iy0; py < iy1; ++py) {
        // Taken at the row's middle, one blend per pixel with no sub-samples, so fractional y0 and
        // y1 are cut to whole rows.
        const Rgba c = mix(top, bottom, (py + 0.5f - y0) / (y1 - y0));
        for (int px = 0; px < w_; ++px) blend(px, py, c.r * c.a, c.g * c.a, c.b * c.a, c.a);
    }
}

bool Canvas::writePng(const std::string& path) const {
    std::vector<uint8_t> out(px_.size());
    bool opaque = true;
    for (size_t i = 0; i < px_.size(); i += 4) {
        const float a = px_[i + 3];
        const float un = a > 0 ? 1 / a : 0;  // back to straight colour
        for (int k = 0; k < 3; ++k)
            out[i + k] = uint8_t(std::lround(std::fmin(1, px_[i + k] * un) * 255));
        out[i + 3] = uint8_t(std::lround(std::fmin(1, a) * 255));
        opaque = opaque && out[i + 3] == 255;
    }
    // Opaque pictures (the backgrounds) go out without alpha: a quarter smaller.
    if (opaque) {
        // Packs in place: o stays at or behind i, so no pixel is overwritten before it is read.
        for (size_t i = 0, o = 0; i < out.size(); i += 4, o += 3)
            for (int k = 0; k < 3; ++k) out[o + size_t(k)] = out[i + size_t(k)];
        out.resize(out.size() / 4 * 3);
    }
    if (!kv::writePng(path, out.data(), w_, h_, opaque ? 3 : 4)) {
        std::fprintf(stderr, "kv_make_sample_art: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace art
