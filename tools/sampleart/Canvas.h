#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace art {

// A straight (not premultiplied) colour, channels 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB with an alpha.
Rgba hex(uint32_t rgb, float a = 1);
Rgba mix(Rgba from, Rgba to, float t);
Rgba withAlpha(Rgba c, float a);

struct Pt {
    float x, y;
};

// An RGBA picture that shapes are painted onto with 4x4 samples per pixel, so edges are smooth
// and the output is the same bytes on every run. Coordinates are pixels, origin top left.
class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return w_; }
    int height() const { return h_; }

    // Paints over the pixels of the box [x0, x1) x [y0, y1): each sample takes the colour
    // `colour(x, y)` (alpha 0 leaves it alone). The work of every shape below.
    template <class ColourAt>
    void shade(float x0, float y0, float x1, float y1, ColourAt&& colour);

    // Fills the shape `inside(x, y)` with one colour.
    template <class Inside>
    void fill(float x0, float y0, float x1, float y1, Inside&& inside, Rgba c) {
        shade(x0, y0, x1, y1, [&](float x, float y) {
            return inside(x, y) ? c : Rgba{0, 0, 0, 0};
        });
    }

    void rect(float x0, float y0, float x1, float y1, Rgba c);
    void roundRect(float x0, float y0, float x1, float y1, float radius, Rgba c);
    // A vertical gradient from `top` to `bottom` inside a rounded rectangle.
    void roundRectGradient(float x0, float y0, float x1, float y1, float radius, Rgba top,
                           Rgba bottom);
    // The band between two rounded rectangles, the outer one inset by `width`.
    void roundFrame(float x0, float y0, float x1, float y1, float radius, float width, Rgba c);
    void ellipse(float cx, float cy, float rx, float ry, Rgba c);
    void ring(float cx, float cy, float r, float width, Rgba c);
    // Even-odd filled polygon.
    void polygon(const std::vector<Pt>& points, Rgba c);
    // A stroke with round ends.
    void line(float x0, float y0, float x1, float y1, float width, Rgba c);
    // Rows from `top` at y0 to `bottom` at y1 (every row one colour).
    void verticalGradient(float y0, float y1, Rgba top, Rgba bottom);
    // Everything under the curve y = ridge(x), from the curve down to y1.
    template <class Ridge>
    void below(float y0, float y1, Ridge&& ridge, Rgba c) {
        fill(
            0, y0, float(w_), y1, [&](float x, float y) { return y >= ridge(x); }, c);
    }

    // Writes an 8-bit RGBA PNG; false (with a message on stderr) when it cannot.
    bool writePng(const std::string& path) const;

private:
    void blend(int px, int py, float r, float g, float b, float a);

    int w_, h_;
    std::vector<float> px_;  // premultiplied RGBA
};

bool insidePolygon(const std::vector<Pt>& points, float x, float y);
bool insideRoundRect(float x0, float y0, float x1, float y1, float radius, float x, float y);

template <class ColourAt>
void Canvas::shade(float x0, float y0, float x1, float y1, ColourAt&& colour) {
    constexpr int kSamples = 4;
    int ix0 = x0 < 0 ? 0 : int(x0), iy0 = y0 < 0 ? 0 : int(y0);
    int ix1 = x1 > w_ ? w_ : int(x1 + 0.999f), iy1 = y1 > h_ ? h_ : int(y1 + 0.999f);
    for (int py = iy0; py < iy1; ++py) {
        for (int px = ix0; px < ix1; ++px) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    Rgba c = colour(px + (sx + 0.5f) / kSamples, py + (sy + 0.5f) / kSamples);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            constexpr float n = 1.0f / (kSamples * kSamples);
            if (a > 0) blend(px, py, r * n, g * n, b * n, a * n);
        }
    }
}

}  // namespace art
