/*
 * Checks how textures get from files or raw pixels into the shared cache and out of it. Asking for
 * an image reads just its header for the size; the pixels are decoded at the first call of
 * pixels() and then kept. Requests go by name through the search paths, so the tests change files
 * and paths between calls and look at which texture comes back. Each texture test works in its own
 * temporary folder with an emptied cache. The PNG test at the end encodes images and reads them
 * back with stb_image.
 */
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileSystem.h"
#include "engine/log/LogCapture.h"
#include "engine/texture/ImageHeader.h"
#include "engine/texture/Png.h"
#include "engine/texture/TextureCache.h"
#include "tests/engine/ImageFixture.h"
#include "tests/support/SavedFileSystem.h"
#include "tests/support/TempDir.h"

namespace {

class TextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs().setSearchPaths({dir_.path()});
        cache().removeAllTextures();
    }
    void TearDown() override {
        cache().removeAllTextures();
        kv::AutoreleasePool::instance().drain();
    }
    kv::FileSystem& fs() { return kv::FileSystem::instance(); }
    kv::TextureCache& cache() { return kv::TextureCache::instance(); }
    kvtest::TempDir dir_;
    kvtest::SavedFileSystem saved_;
};

TEST_F(TextureTest, SizeComesFromTheHeaderAndPixelsOnlyOnDemand) {
    struct Case {
        const char* name;
        int w, h;
        bool png;
    } cases[] = {{"uires/a.png", 7, 3, true}, {"uires/b.jpg", 33, 17, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(kvtest::writeImage(dir_.file(c.name), c.w, c.h, c.png));
        // The counter is shared by all textures, so only its growth is compared.
        uint64_t decodes = kv::Texture2D::decodeCount();
        kv::Texture2D* tex = cache().addImage(c.name);
        ASSERT_NE(tex, nullptr);
        EXPECT_EQ(tex->pixelsWide(), c.w);
        EXPECT_EQ(tex->pixelsHigh(), c.h);
        EXPECT_EQ(tex->filePath(), dir_.file(c.name));
        EXPECT_FALSE(tex->isDecoded());
        EXPECT_EQ(kv::Texture2D::decodeCount(), decodes);

        const uint8_t* px = tex->pixels();
        ASSERT_NE(px, nullptr);
        EXPECT_EQ(kv::Texture2D::decodeCount(), decodes + 1);
        EXPECT_NEAR(px[0], 200, 6);  // JPEG is lossy
        EXPECT_NEAR(px[1], 20, 6);
        // Four channels come back even for the JPEG, which has no alpha of its own; it is filled
        // with 255.
        EXPECT_EQ(px[3], 255);
        tex->pixels();
        EXPECT_EQ(kv::Texture2D::decodeCount(), decodes + 1);  // decoded once
    }
}

TEST_F(TextureTest, HeaderParserRejectsBrokenHeaders) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                'I',  'H', 'D', 'R', 0,    0,    1,    0,    0, 0, 0, 2};
    // These 24 bytes reach just to the end of the height; the parser needs no more to give the
    // size.
    auto ok = kv::parseImageHeader(png.data(), png.size());
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->width, 256);
    EXPECT_EQ(ok->height, 2);

    // Each copy breaks one thing: the height becomes 0, the width far too large, or the data ends
    // after 20 of the 24 bytes.
    auto zeroHigh = png;
    zeroHigh[23] = 0;
    auto huge = png;
    huge[16] = 0x7f;
    auto shortChunk = png;
    shortChunk.resize(20);
    for (auto* bad : {&zeroHigh, &huge, &shortChunk})
        EXPECT_FALSE(kv::parseImageHeader(bad->data(), bad->size()).has_value());

    // A JPEG that ends inside its metadata, and one that starts its scan before any frame.
    std::vector<uint8_t> jpegCut = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F'};
    std::vector<uint8_t> jpegNoFrame = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x08, 1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(kv::parseImageHeader(jpegCut.data(), jpegCut.size()).has_value());
    EXPECT_FALSE(kv::parseImageHeader(jpegNoFrame.data(), jpegNoFrame.size()).has_value());
}

TEST_F(TextureTest, MissingImageIsLoggedOnceAndLoadsOnceItAppears) {
    kv::LogCapture logs;
    EXPECT_EQ(cache().addImage("uires/none.png"), nullptr);
    EXPECT_EQ(cache().addImage("uires/none.png"), nullptr);
    EXPECT_EQ(logs.count("image not found: uires/none.png"), 1u);

    // The earlier miss must not be remembered as final, or the file would stay unseen.
    ASSERT_TRUE(kvtest::writeImage(dir_.file("uires/none.png"), 2, 2));
    kv::Texture2D* tex = cache().addImage("uires/none.png");
    ASSERT_NE(tex, nullptr);
    // Another name of the same file shares the texture.
    EXPECT_EQ(cache().addImage(dir_.file("uires/none.png")), tex);
    EXPECT_EQ(cache().textureCount(), 1u);
}

TEST_F(TextureTest, UnreadableImagesGiveNullOrNoPixels) {
    kv::LogCapture logs;
    dir_.write("uires/text.png", "not an image at all");
    EXPECT_EQ(cache().addImage("uires/text.png"), nullptr);
    EXPECT_TRUE(logs.contains("image unreadable: uires/text.png"));

    // A good header over a cut body: sized, but no pixels, and the failure is not retried.
    ASSERT_TRUE(kvtest::writeImage(dir_.file("uires/cut.png"), 16, 16));
    // 40 bytes keep the header with the size and lose the pixel data.
    std::filesystem::resize_file(dir_.file("uires/cut.png"), 40);
    kv::Texture2D* tex = cache().addImage("uires/cut.png");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->pixelsWide(), 16);
    EXPECT_EQ(tex->pixels(), nullptr);
    EXPECT_EQ(tex->pixels(), nullptr);
    EXPECT_EQ(logs.count("cannot decode"), 1u);
}

TEST_F(TextureTest, PixelTexturesAndRemoval) {
    auto px = kvtest::solidPixels(2, 1, 1, 2, 3, 4);
    kv::Texture2D* tex = cache().addPixels("rt:1", 2, 1, px.data());
    ASSERT_NE(tex, nullptr);
    EXPECT_TRUE(tex->isDecoded());
    EXPECT_EQ(tex->pixels()[3], 4);
    EXPECT_EQ(tex->filePath(), "");
    EXPECT_EQ(cache().addPixels("rt:bad", 0, 5, nullptr), nullptr);
    uint32_t rev = tex->revision();
    // Asking for writable pixels raises the revision, so code holding a copy can tell that it is
    // out of date.
    tex->mutablePixels()[0] = 9;
    EXPECT_GT(tex->revision(), rev);
    tex->unloadPixels();  // pixel textures keep their only copy
    EXPECT_EQ(tex->pixels()[0], 9);

    ASSERT_TRUE(kvtest::writeImage(dir_.file("a.png"), 1, 1));
    ASSERT_TRUE(kvtest::writeImage(dir_.file("b.png"), 1, 1));
    kv::RefPtr<kv::Texture2D> held = cache().addImage("a.png");
    cache().addImage("b.png");
    EXPECT_EQ(cache().keyForTexture(tex), "rt:1");
    // Draining drops the references of the pool; with them, b.png and the pixel texture would
    // still count as used. tex must not be used after the next call, as nothing holds it any more.
    kv::AutoreleasePool::instance().drain();
    cache().removeUnusedTextures();  // only a.png is held outside the cache
    EXPECT_EQ(cache().textureCount(), 1u);
    EXPECT_EQ(cache().textureForKey("a.png"), held.get());
    cache().removeTextureForKey("a.png");
    EXPECT_EQ(cache().textureForKey("a.png"), nullptr);
    EXPECT_EQ(held->pixelsWide(), 1);  // still alive through our reference
}

TEST_F(TextureTest, RepeatedNamesFollowTheSearchPathsAndTheCache) {
    kvtest::TempDir update;
    ASSERT_TRUE(kvtest::writeImage(dir_.file("uires/x.png"), 4, 4));
    ASSERT_TRUE(kvtest::writeImage(update.file("uires/x.png"), 8, 8));
    kv::RefPtr<kv::Texture2D> first = cache().addImage("uires/x.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache().addImage("uires/x.png"), first.get());

    // An update folder put in front: the same name is now the other file.
    fs().addSearchPath(update.path(), true);
    // A result remembered for the name may not outlive a change of the search paths.
    kv::Texture2D* updated = cache().addImage("uires/x.png");
    ASSERT_NE(updated, nullptr);
    EXPECT_EQ(updated->pixelsWide(), 8);

    // A texture registered under the name itself wins over the file.
    auto px = kvtest::solidPixels(3, 1, 1, 2, 3);
    // This key is the very name used for the file; both textures now sit in the cache, and
    // removing the key takes only this one.
    kv::Texture2D* own = cache().addPixels("uires/x.png", 3, 1, px.data());
    EXPECT_EQ(cache().addImage("uires/x.png"), own);
    cache().removeTextureForKey("uires/x.png");  // the registered one
    EXPECT_EQ(cache().addImage("uires/x.png"), updated);

    // Dropped from the cache: the next request loads the file again.
    cache().removeAllTextures();
    kv::Texture2D* again = cache().addImage("uires/x.png");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->pixelsWide(), 8);
    EXPECT_EQ(cache().textureCount(), 1u);
}

}  // namespace

namespace {

TEST(PngTest, EncodesRgbAndRgbaLosslesslyAndRefusesBadImages) {
    for (int channels : {3, 4}) {
        const int w = 5, h = 3;
        std::vector<uint8_t> px(size_t(w) * h * size_t(channels));
        // The values wrap at 256 and vary from byte to byte (11, 48, 85 and so on), so swapped
        // rows or channels would show in the comparison.
        for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 37 + 11);
        std::vector<uint8_t> png = kv::encodePng(px.data(), w, h, channels);
        int dw = 0, dh = 0, dn = 0;
        // The last argument 0 keeps the file's own channel count, so dn shows whether alpha was
        // written.
        uint8_t* back = stbi_load_from_memory(png.data(), int(png.size()), &dw, &dh, &dn, 0);
        ASSERT_NE(back, nullptr) << channels;
        EXPECT_EQ(dw, w);
        EXPECT_EQ(dh, h);
        EXPECT_EQ(dn, channels);
        EXPECT_TRUE(std::equal(px.begin(), px.end(), back)) << channels;
        // stb_image allocated the buffer, so it has to free it.
        stbi_image_free(back);
    }
    const uint8_t one[4] = {1, 2, 3, 4};
    // Two channels, a width of 0 and missing pixels are each answered with an empty result.
    EXPECT_TRUE(kv::encodePng(one, 1, 1, 2).empty());
    EXPECT_TRUE(kv::encodePng(one, 0, 1).empty());
    EXPECT_TRUE(kv::encodePng(nullptr, 1, 1).empty());
    kv::LogCapture logs;
    // No folder can be created under /proc, so opening the file fails whatever the user's rights.
    EXPECT_FALSE(kv::writePng("/proc/no/such/a.png", one, 1, 1));
    EXPECT_TRUE(logs.contains("png: cannot write"));
}

}  // namespace
