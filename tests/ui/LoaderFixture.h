#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/ui/JsonLoader.h"
#include "engine/director/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/texture/TextureCache.h"
#include "tests/engine/ImageFixture.h"
#include "tests/support/TempDir.h"

namespace kvtest {

// A running scene, a folder of layouts and images on the file search, and a loader of the
// test's own (the shared one keeps its preload cursor for the process).
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        kv::Director::instance().reset();
        kv::Director::instance().runWithScene(kv::Scene::create());
        saved_ = kv::FileSystem::instance().searchPaths();
        kv::FileSystem::instance().setSearchPaths({dir_.path()});
        kv::FileSystem::instance().purgeCache();
        kv::TextureCache::instance().removeAllTextures();
        writeImage(dir_.file("uires/btn.png"), 80, 40);
        writeImage(dir_.file("uires/nine.png"), 30, 30);
        for (const char* name : {"box", "box_sel", "box_dis", "cross", "cross_dis"})
            writeImage(dir_.file(std::string("uires/") + name + ".png"), 24, 24);
        loader = JsonLoader::create();
    }
    void TearDown() override {
        loader.reset();
        JsonLoader::sharedLoader()->clean();
        kv::SpriteFrameCache::instance().removeSpriteFrames();
        kv::TextureCache::instance().removeAllTextures();
        kv::FileSystem::instance().setSearchPaths(saved_);
        kv::FileSystem::instance().purgeCache();
        kv::Director::instance().reset();
    }

    // Writes panel/<name> as a layout whose widget tree is `tree` (JSON text).
    std::string layout(const std::string& name, const std::string& tree) {
        std::string path = "panel/" + name;
        dir_.write(path, "{\"textures\":[],\"designWidth\":960,\"designHeight\":640," +
                             std::string("\"widgetTree\":") + tree + "}");
        kv::FileSystem::instance().purgeCache();
        return path;
    }
    static void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) kv::Director::instance().mainLoop(dt);
    }

    TempDir dir_;
    std::vector<std::string> saved_;
    kv::RefPtr<JsonLoader> loader;
};

}  // namespace kvtest
