#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileSystem.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/texture/Png.h"
#include "engine/texture/TextureCache.h"
#include "tests/support/TempDir.h"

namespace kvtest {

// A content folder of frame sets written on the fly: sheets of frames in a row, image folders
// and descriptors. It is the only search path while it lives.
class AnimFolder {
public:
    AnimFolder() {
        saved_ = kv::FileSystem::instance().searchPaths();
        kv::FileSystem::instance().setSearchPaths({dir_.path()});
        kv::SpriteFrameCache::instance().removeSpriteFrames();
        kv::TextureCache::instance().removeAllTextures();
    }
    ~AnimFolder() {
        kv::AutoreleasePool::instance().drain();
        kv::SpriteFrameCache::instance().removeSpriteFrames();
        kv::TextureCache::instance().removeAllTextures();
        kv::FileSystem::instance().setSearchPaths(saved_);
    }

    void text(const std::string& rel, const std::string& content) {
        dir_.write(rel, content);
        kv::FileSystem::instance().purgeCache();
    }
    // An image whose every pixel is `rgba` (0xRRGGBBAA).
    void image(const std::string& rel, int w, int h, uint32_t rgba) {
        std::vector<uint8_t> px(size_t(w) * h * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = uint8_t(rgba >> 24);
            px[i + 1] = uint8_t(rgba >> 16);
            px[i + 2] = uint8_t(rgba >> 8);
            px[i + 3] = uint8_t(rgba);
        }
        ASSERT_TRUE(kv::writePng(dir_.file(rel), px.data(), w, h));
        kv::FileSystem::instance().purgeCache();
    }
    // "<base>.plist" and "<base>.png": `count` frames of w x h side by side, named by
    // `pattern` ("%d.png" or "@_%d.png").
    void sheet(const std::string& base, int count, int w, int h, const char* pattern) {
        std::string plist =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
            "<key>frames</key>\n<dict>\n";
        for (int i = 0; i < count; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, pattern, i);
            plist += std::string("<key>") + name + "</key><dict><key>frame</key><string>{{" +
                     std::to_string(i * w) + ",0},{" + std::to_string(w) + "," + std::to_string(h) +
                     "}}</string><key>offset</key><string>{0,0}</string><key>rotated</key>"
                     "<false/><key>sourceSize</key><string>{" +
                     std::to_string(w) + "," + std::to_string(h) + "}</string></dict>\n";
        }
        plist +=
            "</dict>\n<key>metadata</key><dict><key>format</key><integer>2</integer>"
            "</dict>\n</dict>\n</plist>\n";
        text(base + ".plist", plist);
        image(base + ".png", w * (count > 0 ? count : 1), h, 0xff8040ffu);
    }
    std::string path() const { return dir_.path(); }

private:
    TempDir dir_;
    std::vector<std::string> saved_;
};

}  // namespace kvtest
