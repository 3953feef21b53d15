// The sample pack's pictures are the generator's output: a change to the generator comes with
// the pictures made again (kv_make_sample_art content), and nobody edits them by hand.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/support/TempDir.h"

namespace {

struct Picture {
    int w = 0, h = 0;
    std::string rgba;
};

Picture load(const std::string& path) {
    Picture p;
    int n = 0;
    stbi_uc* px = stbi_load(path.c_str(), &p.w, &p.h, &n, 4);
    if (px) p.rgba.assign(reinterpret_cast<const char*>(px), size_t(p.w) * size_t(p.h) * 4);
    stbi_image_free(px);
    return p;
}

TEST(SampleArtTest, TheCommittedPicturesAreTheGeneratorsOutput) {
#ifndef KV_SAMPLE_ART
    GTEST_SKIP() << "built without the art generator";
#else
    kvtest::TempDir dir;
    std::string listing;
    FILE* p = popen((std::string(KV_SAMPLE_ART " ") + dir.path()).c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) listing.append(buf, n);
    ASSERT_EQ(pclose(p), 0) << listing;

    std::istringstream lines(listing);
    std::string path, size;
    int pictures = 0;
    while (lines >> path >> size) {
        ++pictures;
        Picture made = load(dir.file(path));
        Picture committed = load(KV_SOURCE_DIR "/content/" + path);
        ASSERT_FALSE(made.rgba.empty()) << path;
        ASSERT_FALSE(committed.rgba.empty()) << "content/" << path << " is missing";
        ASSERT_EQ(committed.w, made.w) << path;
        ASSERT_EQ(committed.h, made.h) << path;
        // A channel may be one step off (floating point of another compiler).
        size_t off = 0;
        for (size_t i = 0; i < made.rgba.size(); ++i)
            if (std::abs(int(uint8_t(made.rgba[i])) - int(uint8_t(committed.rgba[i]))) > 1) ++off;
        EXPECT_EQ(off, 0u) << path << " differs from the generator's output";
    }
    EXPECT_GT(pictures, 20);
#endif
}

}  // namespace
