// The vector loops of the software renderer against their plain reference versions.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/render/cpu/Spans.h"

namespace {

using namespace kv::cpu;

// Premultiplied random texels (colour never above alpha), with fully clear and opaque ones.
std::vector<uint32_t> randomTexels(std::mt19937& rng, size_t n) {
    std::vector<uint32_t> out(n);
    std::uniform_int_distribution<uint32_t> byte(0, 255), kind(0, 3);
    for (auto& t : out) {
        uint32_t a = kind(rng) == 0 ? 0 : kind(rng) == 1 ? 255 : byte(rng);
        auto c = [&] { return a ? byte(rng) % (a + 1) : 0; };
        t = packRGBA(c(), c(), c(), a);
    }
    return out;
}

TEST(SpanTest, VectorLoopsGiveTheReferenceBytes) {
    std::mt19937 rng(42);
    const int w = 13, h = 9;
    std::vector<uint32_t> texels = randomTexels(rng, w * h);
    Sampler s;
    s.texels = texels.data();
    s.stride = w;
    s.xlast = w - 2;  // a window short of the right column and the bottom row
    s.ylast = h - 2;
    s.umin = 1 << 16;
    s.vmin = 0;
    s.umax = int64_t(s.xlast) << 16;
    s.vmax = int64_t(s.ylast) << 16;
    std::uniform_int_distribution<int64_t> coord(-(3 << 16), 16 << 16), step(-(3 << 15), 3 << 15);
    for (int round = 0; round < 200; ++round) {
        int n = 1 + round % 37;
        int64_t u = coord(rng), v = coord(rng), du = step(rng), dv = step(rng);
        for (bool bilinear : {false, true}) {
            std::vector<uint32_t> a(n), b(n);
            sampleRow(bilinear, a.data(), n, u, v, du, dv, s);
            sampleRowScalar(bilinear, b.data(), n, u, v, du, dv, s);
            ASSERT_EQ(a, b) << "round " << round << (bilinear ? " bilinear" : " nearest");
        }

        std::vector<uint32_t> src = randomTexels(rng, n), dst = randomTexels(rng, n);
        for (auto& d : dst) d |= 0xFF000000;  // the frame is opaque
        std::vector<uint8_t> mask(n);
        for (auto& m : mask) m = rng() % 3 ? 255 : 0;
        std::uniform_int_distribution<uint32_t> factor(0, 256);
        uint32_t ta = factor(rng);
        Tint tint = round % 2 ? Tint{} : Tint{factor(rng) % (ta + 1), ta / 2, ta, ta};
        for (bool additive : {false, true}) {
            for (bool masked : {false, true}) {
                std::vector<uint32_t> a = dst, b = dst;
                const uint8_t* m = masked ? mask.data() : nullptr;
                compositeRow(a.data(), src.data(), m, n, tint, additive);
                compositeRowScalar(b.data(), src.data(), m, n, tint, additive);
                ASSERT_EQ(a, b) << "round " << round << " additive " << additive << " masked "
                                << masked;
            }
        }
    }
}

// Whole textured runs: the unclamped middle of a bilinear run (upright or turned, read four at a
// time) and its clamped ends against the plain sample-then-composite loops. Long runs over a
// window with opaque, clear and soft texels, starting inside, before and past its edges.
TEST(SpanTest, TexturedRunsGiveTheReferenceBytes) {
    std::mt19937 rng(9);
    const int w = 40, h = 30;
    std::vector<uint32_t> texels = randomTexels(rng, w * h);
    for (int i = 0; i < w * h; i += 3) texels[i] = i % 2 ? 0 : texels[i] | 0xFF000000;
    Sampler s;
    s.texels = texels.data();
    s.stride = w;
    std::uniform_int_distribution<int64_t> coord(-(4 << 16), 44 << 16), step(-(3 << 16), 3 << 16);
    std::uniform_int_distribution<uint32_t> factor(0, 256);
    // Texel windows {first column, last column, first row, last row}: most of the texture, the
    // whole of it, one column, two columns in one row.
    const int windows[][4] = {
        {2, w - 3, 1, h - 1}, {0, w - 1, 0, h - 1}, {5, 5, 3, 20}, {7, 8, 4, 4}};
    for (int round = 0; round < 400; ++round) {
        const int* win = windows[round % 4];
        s.xlast = win[1];
        s.ylast = win[3];
        s.umin = int64_t(win[0]) << 16;
        s.vmin = int64_t(win[2]) << 16;
        s.umax = int64_t(s.xlast) << 16;
        s.vmax = int64_t(s.ylast) << 16;
        int n = 1 + int(rng() % 160);
        int64_t u = coord(rng), v = coord(rng), du = step(rng) / 8, dv = step(rng) / 8;
        if (round % 3 == 0) dv = 0;                         // upright
        if (round % 5 == 0) du = int64_t(rng() % 5) << 14;  // slow steps, long unclamped middles
        if (round % 7 == 0) du = -du;                       // mirrored
        uint32_t ta = factor(rng);
        Tint tint = round % 2 ? Tint{} : Tint{factor(rng) % (ta + 1), ta / 2, ta, ta};
        std::vector<uint32_t> dst = randomTexels(rng, n);
        for (auto& d : dst) d |= 0xFF000000;
        std::vector<uint8_t> mask(n);
        for (auto& m : mask) m = rng() % 4 ? 255 : 0;
        for (bool bilinear : {true, false}) {
            for (bool additive : {false, true}) {
                for (bool masked : {false, true}) {
                    std::vector<uint32_t> a = dst, b = dst;
                    const uint8_t* m = masked ? mask.data() : nullptr;
                    texturedSpan(bilinear, a.data(), m, n, u, v, du, dv, s, tint, additive);
                    texturedSpanScalar(bilinear, b.data(), m, n, u, v, du, dv, s, tint, additive);
                    ASSERT_EQ(a, b) << "round " << round << " bilinear " << bilinear << " additive "
                                    << additive << " masked " << masked;
                }
            }
        }
    }
}

// Texels read in place through their opacity runs (long opaque and clear stretches, short ones,
// soft rims), from any start inside a row, against the plain composite loop.
TEST(SpanTest, TexelRunsGiveTheReferenceBytes) {
    std::mt19937 rng(3);
    const int w = 200;
    std::vector<uint32_t> row = randomTexels(rng, w);
    for (int i = 0; i < w;) {  // stretches of 1..40 texels of one kind
        int len = 1 + int(rng() % 40), kind = int(rng() % 3);
        for (int k = i; k < std::min(w, i + len); ++k)
            row[k] = kind == 0 ? 0 : kind == 1 ? row[k] | 0xFF000000 : row[k];
        i += len;
    }
    std::vector<uint8_t> runs(w);
    texelRuns(row.data(), w, runs.data());
    for (int i = 0; i < w; ++i) {
        int left = runs[i] & 63;
        ASSERT_GE(left, 1);
        ASSERT_LE(i + left, w);
    }
    for (int round = 0; round < 200; ++round) {
        int at = int(rng() % w), n = 1 + int(rng() % (w - at));
        Tint tint = round % 3 ? Tint{} : Tint{90, 128, 200, uint32_t(256 - round % 50)};
        std::vector<uint32_t> dst = randomTexels(rng, n);
        for (auto& d : dst) d |= 0xFF000000;
        for (bool additive : {false, true}) {
            std::vector<uint32_t> a = dst, b = dst, c = dst;
            compositeTexels(a.data(), row.data() + at, runs.data() + at, nullptr, n, tint,
                            additive);
            compositeTexelRows(c.data(), 0, row.data() + at, runs.data() + at, 0, 1, n, tint,
                               additive);
            compositeRowScalar(b.data(), row.data() + at, nullptr, n, tint, additive);
            ASSERT_EQ(a, b) << "round " << round << " additive " << additive;
            ASSERT_EQ(c, b) << "round " << round << " additive " << additive;
        }
    }
}

// Upright rows sharing their texel columns, against each row's plain loops.
TEST(SpanTest, UprightRowsGiveTheReferenceBytes) {
    std::mt19937 rng(5);
    const int w = 300, h = 12;
    std::vector<uint32_t> texels = randomTexels(rng, w * h);
    Sampler s;
    s.texels = texels.data();
    s.stride = w;
    s.xlast = w - 2;
    s.ylast = h - 1;
    s.umin = 1 << 16;
    s.vmin = 0;
    s.umax = int64_t(s.xlast) << 16;
    s.vmax = int64_t(s.ylast) << 16;
    std::uniform_int_distribution<int64_t> coord(-(4 << 16), 300 << 16), row(-(2 << 16), 13 << 16);
    for (int round = 0; round < 60; ++round) {
        const int n = 1 + int(rng() % 400), rows = 1 + int(rng() % 5);
        int64_t u = coord(rng) / (round % 4 + 1);
        int64_t du = int64_t(rng() % (5 << 15)) - (5 << 14);  // -1.25 .. 1.25 texels
        if (round % 7 == 0) du = 3 << 16;                     // steeper than two texels a pixel
        std::vector<int64_t> v(rows);
        for (auto& r : v) r = row(rng);
        Tint tint = round % 2 ? Tint{} : Tint{100, 120, 200, 200};
        std::vector<uint32_t> dst = randomTexels(rng, size_t(n) * rows);
        for (auto& d : dst) d |= 0xFF000000;
        for (bool additive : {false, true}) {
            std::vector<uint32_t> a = dst, b = dst;
            uprightRows(a.data(), n, rows, v.data(), n, u, du, s, tint, additive);
            for (int r = 0; r < rows; ++r)
                texturedSpanScalar(true, b.data() + size_t(r) * n, nullptr, n, u, v[r], du, 0, s,
                                   tint, additive);
            ASSERT_EQ(a, b) << "round " << round << " additive " << additive;
        }
    }
}

TEST(SpanTest, OverKeepsOpaqueAndClearSourcesExact) {
    const uint32_t dst = packRGBA(10, 20, 30, 255);
    EXPECT_EQ(overOpaque(dst, packRGBA(200, 100, 50, 255)), packRGBA(200, 100, 50, 255));
    EXPECT_EQ(overOpaque(dst, 0), dst);
    EXPECT_EQ(addOpaque(packRGBA(200, 0, 0, 255), packRGBA(100, 5, 0, 255)),
              packRGBA(255, 5, 0, 255));
}

}  // namespace
