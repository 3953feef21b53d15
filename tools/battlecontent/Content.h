#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tools/sampleart/Canvas.h"

namespace battle {

// Where the generated files go: every file under one root (the repository), each written path
// printed on its own line so that a test can compare them with the committed ones.
class Output {
public:
    explicit Output(std::string root) : root_(std::move(root)) {}
    bool text(const std::string& rel, const std::string& content);
    bool png(const std::string& rel, const art::Canvas& canvas);
    bool ok() const { return ok_; }

private:
    std::string root_;
    bool ok_ = true;
};

// Draws frame i of n into the canvas box [x0, x0 + w) x [0, h).
using FrameArt = std::function<void(art::Canvas&, float x0, int i, int n)>;

// A packed sheet (frames "%d.png") or a positioned sheet (frames "@_%d.png") of `n` frames of
// w x h in a row: "<base>.png" and "<base>.plist".
void writeSheet(Output& out, const std::string& base, int n, int w, int h, bool positioned,
                const FrameArt& art);
// A folder of images "<base>/<i>.png".
void writeFolder(Output& out, const std::string& base, int n, int w, int h, const FrameArt& art);

// The five soldier types of the tables (1 blade, 2 spear, 3 cavalry, 4 strategist, 5 beauty).
constexpr int kSoldierTypes = 5;
const char* soldierModelName(int type);  // "dao", "qiang", "qi", "moushi", "hongyan"

void writeSoldierArt(Output& out);
void writeEffectArt(Output& out);
void writeFieldArt(Output& out);
void writeTables(Output& out);
void writeReports(Output& out);

// A repeatable pseudo-random sequence.
class Dice {
public:
    explicit Dice(uint32_t seed) : state_(seed) {}
    uint32_t next() {
        state_ = state_ * 1103515245u + 12345u;
        return (state_ >> 8) & 0xffffff;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
    float unit() { return static_cast<float>(next()) / 16777216.0f; }

private:
    uint32_t state_;
};

}  // namespace battle
