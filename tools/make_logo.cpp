// Draws the sample pack's logo (content/uires/ui_3rd/logo/logo1.png): a gold ring round a red
// disc with a white "K" mark, on a transparent ground. Deterministic, so the committed
// picture can be made again: kv_make_logo content/uires/ui_3rd/logo/logo1.png
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/texture/Png.h"

namespace {

constexpr int kSize = 256;
constexpr int kSamples = 4;  // per axis, for smooth edges

struct Rgba {
    float r, g, b, a;
};

// Distance from p to the segment a-b.
float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float vx = bx - ax, vy = by - ay;
    float t = ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const float dx = px - (ax + t * vx), dy = py - (ay + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}

// The colour of one sample point, in a frame centred on the picture (units of pixels).
Rgba shade(float x, float y) {
    const float d = std::sqrt(x * x + y * y);
    if (d > 120) return {0, 0, 0, 0};
    if (d > 104) return {0.86f, 0.68f, 0.22f, 1};  // gold ring
    if (d > 100) return {0.45f, 0.08f, 0.08f, 1};  // dark seam
    // The "K": a stem and two arms meeting near its middle.
    const bool mark = segmentDistance(x, y, -34, -58, -34, 58) < 11 ||
                      segmentDistance(x, y, -26, 6, 40, -58) < 10 ||
                      segmentDistance(x, y, -10, -8, 44, 58) < 10;
    if (mark) return {0.97f, 0.95f, 0.90f, 1};
    const float glow = 1 - d / 100 * 0.35f;  // a little lighter in the middle
    return {0.70f * glow, 0.10f * glow, 0.10f * glow, 1};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kv_make_logo OUT.png\n");
        return 2;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(kSize) * kSize * 4);
    for (int py = 0; py < kSize; ++py) {
        for (int px = 0; px < kSize; ++px) {
            Rgba sum{0, 0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float x = px + (sx + 0.5f) / kSamples - kSize / 2.0f;
                    const float y = py + (sy + 0.5f) / kSamples - kSize / 2.0f;
                    Rgba c = shade(x, y);
                    sum.r += c.r * c.a;
                    sum.g += c.g * c.a;
                    sum.b += c.b * c.a;
                    sum.a += c.a;
                }
            }
            uint8_t* out = &pixels[(static_cast<size_t>(py) * kSize + px) * 4];
            const float a = sum.a / (kSamples * kSamples);
            const float un = sum.a > 0 ? 1 / sum.a : 0;  // straight (not premultiplied) colour
            out[0] = static_cast<uint8_t>(std::lround(sum.r * un * 255));
            out[1] = static_cast<uint8_t>(std::lround(sum.g * un * 255));
            out[2] = static_cast<uint8_t>(std::lround(sum.b * un * 255));
            out[3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    }

    if (!kv::writePng(argv[1], pixels.data(), kSize, kSize)) {
        std::fprintf(stderr, "kv_make_logo: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
