#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/sampleart/Canvas.h"

namespace art {

// One picture of the sample pack: its path under the content folder, its size and how to
// draw it.
struct Piece {
    std::string path;
    int width, height;
    std::function<void(Canvas&)> draw;
};

// The pictures, by screen.
void addLoginArt(std::vector<Piece>& out);
void addCityArt(std::vector<Piece>& out);
void addWidgetArt(std::vector<Piece>& out);
void addFormationArt(std::vector<Piece>& out);
void addGoldmineArt(std::vector<Piece>& out);
void addHudArt(std::vector<Piece>& out);

// Small shared drawing helpers.
// A repeatable pseudo-random sequence (the same numbers on every run).
class Dice {
public:
    explicit Dice(uint32_t seed) : state_(seed) {}
    // In [0, 1).
    float next();
    float range(float lo, float hi) { return lo + (hi - lo) * next(); }

private:
    uint32_t state_;
};

// A sum of sines: a smooth ridge line around `base`.
float ridge(float x, float base, float amplitude, float phase);

// A roof with upturned eaves: ridge from (cx - top, y0) to (cx + top, y0), eaves from
// (cx - bottom, y1) to (cx + bottom, y1), whose ends rise by `lift`.
std::vector<Pt> curvedRoof(float cx, float y0, float y1, float top, float bottom, float lift);

}  // namespace art
