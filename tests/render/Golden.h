#pragma once

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/texture/Png.h"

namespace kvtest {

// How far a rendering may stray from its reference: a pixel differs when any channel is off by
// more than `channel`; the test fails when more than `share` of the pixels differ.
struct GoldenTolerance {
    int channel = 6;
    double share = 0.002;
};

// Compares an RGBA frame with tests/render/fixtures/<name>.png. KV_UPDATE_GOLDEN=1 writes the
// reference instead; KV_GOLDEN_FRAMES=DIR also writes the frame's bytes to DIR/<name>.rgba (the
// frames of two builds are compared byte for byte by scripts/compare-frames). On a mismatch the
// frame and a difference picture (differing pixels red, the rest a faded copy of the reference) go
// to render-diffs/ in the working directory (the build directory under ctest).
inline ::testing::AssertionResult matchesGolden(const std::string& name,
                                                const std::vector<uint8_t>& rgba, int w, int h,
                                                GoldenTolerance tol = {}) {
    const std::string ref = std::string(KV_FIXTURES) + "/" + name + ".png";
    if (const char* frames = std::getenv("KV_GOLDEN_FRAMES"); frames && *frames) {
        std::ofstream out(std::string(frames) + "/" + name + ".rgba", std::ios::binary);
        out.write(reinterpret_cast<const char*>(rgba.data()), std::streamsize(rgba.size()));
        if (!out) return ::testing::AssertionFailure() << "cannot write the frame " << name;
    }
    const char* update = std::getenv("KV_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        if (!kv::writePng(ref, rgba.data(), w, h))
            return ::testing::AssertionFailure() << "cannot write " << ref;
        std::printf("golden: wrote %s\n", ref.c_str());
        return ::testing::AssertionSuccess();
    }
    int rw = 0, rh = 0, channels = 0;
    stbi_uc* expected = stbi_load(ref.c_str(), &rw, &rh, &channels, 4);
    if (!expected)
        return ::testing::AssertionFailure()
               << "no reference " << ref << " (make it with KV_UPDATE_GOLDEN=1)";
    std::vector<uint8_t> want(expected, expected + size_t(rw) * size_t(rh) * 4);
    stbi_image_free(expected);
    if (rw != w || rh != h)
        return ::testing::AssertionFailure()
               << name << ": size " << w << "x" << h << ", reference " << rw << "x" << rh;

    size_t differing = 0;
    int worst = 0;
    std::vector<uint8_t> diff(want.size());
    for (size_t i = 0; i < want.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(int(rgba[i + c]) - int(want[i + c])));
        worst = std::max(worst, d);
        bool off = d > tol.channel;
        differing += off;
        uint8_t grey = uint8_t((want[i] + want[i + 1] + want[i + 2]) / 12);
        diff[i] = off ? 255 : grey;
        diff[i + 1] = off ? 0 : grey;
        diff[i + 2] = off ? 0 : grey;
        diff[i + 3] = 255;
    }
    double share = double(differing) / double(size_t(w) * size_t(h));
    if (share <= tol.share) return ::testing::AssertionSuccess();

    std::filesystem::path dir = std::filesystem::current_path() / "render-diffs";
    std::string diffPath = (dir / (name + ".diff.png")).string();
    std::string actualPath = (dir / (name + ".actual.png")).string();
    kv::writePng(diffPath, diff.data(), w, h);
    kv::writePng(actualPath, rgba.data(), w, h);
    return ::testing::AssertionFailure()
           << name << ": " << differing << " pixels (" << share * 100 << "%) differ, worst channel "
           << worst << "; difference picture " << diffPath << ", frame " << actualPath;
}

}  // namespace kvtest
