/*
 * Checks an offscreen drawing target that keeps its pixels in memory, shows them through a child
 * sprite and passes node drawing to an installable backend. A recording backend notes the calls in
 * order, while the clear is read back from the pixels themselves. The second test saves an image,
 * reads its header again and covers which file names are refused.
 */
#include <gtest/gtest.h>

#include "engine/files/FileSystem.h"
#include "engine/log/LogCapture.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/scene/NodeVisitor.h"
#include "engine/texture/ImageHeader.h"
#include "tests/engine/DrainingTest.h"
#include "tests/support/SavedFileSystem.h"
#include "tests/support/TempDir.h"

namespace {

using RenderTextureTest = kvtest::DrainingTest;

struct RecordingBackend : kv::RenderTextureBackend {
    std::vector<std::string> calls;
    void begin(kv::Texture2D&) override { calls.push_back("begin"); }
    void draw(kv::Texture2D&, kv::Node& node) override {
        calls.push_back("draw " + node.getName());
    }
    void end(kv::Texture2D&) override { calls.push_back("end"); }
};

TEST_F(RenderTextureTest, ClearsPixelsAndHandsDrawingToTheBackend) {
    auto* rt = kv::RenderTexture::create(4, 3);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getContentSize(), kv::Size(4, 3));
    EXPECT_EQ(rt->getSprite()->getTexture(), rt->getTexture());
    EXPECT_EQ(rt->getSprite()->getParent(), rt);

    RecordingBackend backend;
    // Only a pointer to a local object is handed over, so it must be replaced by nullptr before
    // the test ends.
    kv::RenderTextureBackend::install(&backend);
    auto* node = kv::Node::create();
    node->setName("hero");
    uint32_t rev = rt->getTexture()->revision();
    rt->beginWithClear(1, 0, 0, 0.5f);
    rt->draw(node);
    rt->end();
    rt->draw(node);  // outside begin/end: ignored
    kv::RenderTextureBackend::install(nullptr);
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"begin", "draw hero", "end"}));
    EXPECT_GT(rt->getTexture()->revision(), rev);
    const uint8_t* px = rt->getTexture()->pixels();
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    // 4 x 3 pixels of 4 bytes make 48, so index 47 is the alpha of the last pixel; 0.5 * 255 =
    // 127.5 is rounded up to 128.
    EXPECT_EQ(px[4 * 12 - 1], 128);

    EXPECT_EQ(kv::RenderTexture::create(0, 10), nullptr);
}

TEST_F(RenderTextureTest, SavesOnlyInsideTheWritableDirectory) {
    kvtest::TempDir dir;
    kvtest::SavedFileSystem saved;
    kv::FileSystem::instance().setWritableDir(dir.path());
    auto* rt = kv::RenderTexture::create(5, 2);
    rt->clear(0, 1, 0, 1);
    kv::LogCapture logs;
    ASSERT_TRUE(rt->saveToFile("shots/a.png"));
    auto info = kv::readImageHeader(dir.file("shots/a.png"));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->width, 5);
    EXPECT_EQ(info->height, 2);
    // These are a step to the parent, an absolute path, a path that enters shots and then climbs
    // out by two levels, an empty name and a folder without a file name.
    for (const char* bad : {"../a.png", "/tmp/a.png", "shots/../../a.png", "", "shots/"})
        EXPECT_FALSE(rt->saveToFile(bad)) << bad;
    EXPECT_TRUE(logs.contains("refusing to save"));
}

}  // namespace
