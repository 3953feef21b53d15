#pragma once

#include <cmath>

#include "engine/base/Types.h"
#include "engine/render/cpu/Surface.h"

namespace kv::cpu {

// Bounding box of a polygon in pixels (by the pixel-centre rule), cut to `clip`.
inline IRect polygonBounds(const Vec2* p, int n, const IRect& clip) {
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (int i = 1; i < n; ++i) {
        x0 = std::min(x0, p[i].x);
        x1 = std::max(x1, p[i].x);
        y0 = std::min(y0, p[i].y);
        y1 = std::max(y1, p[i].y);
    }
    if (!(x0 <= x1) || !(y0 <= y1)) return IRect();  // NaN
    auto edge = [](float v, int lo, int hi) {
        float c = std::ceil(v - 0.5f);
        return c <= float(lo) ? lo : c >= float(hi) ? hi : int(c);
    };
    IRect r{edge(x0, clip.x0, clip.x1), edge(y0, clip.y0, clip.y1), edge(x1, clip.x0, clip.x1),
            edge(y1, clip.y0, clip.y1)};
    return r.empty() ? IRect() : r;
}

// An upright rectangle (either winding) with whole-pixel corners near the frame: its spans are
// its bounding box's rows, whatever the clip.
inline bool wholePixelRect(const Vec2* p) {
    for (int i = 0; i < 4; ++i) {
        if (!(std::fabs(p[i].x) < 4e6f && std::fabs(p[i].y) < 4e6f)) return false;
        if (float(int(p[i].x)) != p[i].x || float(int(p[i].y)) != p[i].y) return false;
    }
    return (p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x) ||
           (p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y);
}

// Scan-converts a convex polygon (pixel coordinates, y down, either winding, up to 16
// vertices): calls fn(y, x0, x1) for each row's run of pixels whose centres lie inside, cut to
// `clip`. Edges are half-open (top-left rule), so polygons sharing an edge cover each pixel once.
template <class SpanFn>
void scanConvex(const Vec2* p, int n, const IRect& clip, SpanFn&& fn) {
    if (n < 3 || n > 16) return;
    IRect box = polygonBounds(p, n, clip);
    if (box.empty()) return;
    if (n == 4 && wholePixelRect(p)) {  // snapped sprites, full-frame layers: no edge walk
        for (int y = box.y0; y < box.y1; ++y) fn(y, box.x0, box.x1);
        return;
    }
    struct Edge {
        float y0, y1, x0, slope;
    };
    Edge edges[16];
    int count = 0;
    for (int i = 0; i < n; ++i) {
        Vec2 a = p[i], b = p[(i + 1) % n];
        if (a.y == b.y) continue;
        if (a.y > b.y) std::swap(a, b);  // one orientation: shared edges give equal x
        edges[count++] = {a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y)};
    }
    for (int y = box.y0; y < box.y1; ++y) {
        float cy = float(y) + 0.5f;
        float xl = INFINITY, xr = -INFINITY;
        for (int i = 0; i < count; ++i) {
            const Edge& e = edges[i];
            if (cy < e.y0 || cy >= e.y1) continue;
            float x = e.x0 + (cy - e.y0) * e.slope;
            xl = std::min(xl, x);
            xr = std::max(xr, x);
        }
        if (!(xl < xr)) continue;
        float cl = std::ceil(xl - 0.5f), cr = std::ceil(xr - 0.5f);
        int xs = cl <= float(box.x0) ? box.x0 : int(std::min(cl, float(box.x1)));
        int xe = cr >= float(box.x1) ? box.x1 : int(std::max(cr, float(box.x0)));
        if (xs < xe) fn(y, xs, xe);
    }
}

}  // namespace kv::cpu
