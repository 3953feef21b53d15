/*
 * Supplies what the art painters build on: a number sequence that repeats for the same seed, a
 * hill line and a roof outline. Only the sequence keeps state, so the order in which a painter
 * draws numbers decides its picture.
 */
#include <cmath>

#include "tools/sampleart/Art.h"

namespace art {

float Dice::next() {
    state_ = state_ * 1664525u + 1013904223u;
    // Dropping the low 8 bits of a 32-bit state leaves 24, which a float holds exactly, so the
    // result stays below 1.
    return float(state_ >> 8) / float(1u << 24);
}

float ridge(float x, float base, float amplitude, float phase) {
    // The weights add up to 1, so the height stays within `amplitude` of `base`.
    return base + amplitude * (0.55f * std::sin(x * 0.0061f + phase) +
                               0.30f * std::sin(x * 0.0173f + phase * 2.1f) +
                               0.15f * std::sin(x * 0.0419f + phase * 3.7f));
}

std::vector<Pt> curvedRoof(float cx, float y0, float y1, float top, float bottom, float lift) {
    std::vector<Pt> pts;
    constexpr int kSteps = 12;
    pts.push_back({cx - top, y0});
    pts.push_back({cx + top, y0});
    // Right slope, bending out and up towards the eave's tip.
    for (int i = 1; i <= kSteps; ++i) {
        const float t = float(i) / kSteps;
        pts.push_back({cx + top + (bottom - top) * t, y0 + (y1 - y0) * t - lift * t * t * t * t});
    }
    // The eave's lower edge, sagging a little in the middle.
    for (int i = 1; i < kSteps; ++i) {
        const float t = float(i) / kSteps;
        const float x = cx + bottom - 2 * bottom * t;
        const float u = 2 * t - 1;
        pts.push_back({x, y1 - lift + lift * (1 - u * u * u * u) + 3});
    }
    // Runs backwards, from the left tip up to the top, so that the points form one continuous
    // outline.
    for (int i = kSteps; i >= 1; --i) {
        const float t = float(i) / kSteps;
        pts.push_back({cx - top - (bottom - top) * t, y0 + (y1 - y0) * t - lift * t * t * t * t});
    }
    return pts;
}

}  // namespace art
