#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

namespace kvtest {

// A fresh director with a running empty scene; frames are stepped with a fixed delta.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        kv::Director::instance().reset();
        scene = kv::Scene::create();
        kv::Director::instance().runWithScene(scene);
    }
    void TearDown() override { kv::Director::instance().reset(); }

    static void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) kv::Director::instance().mainLoop(dt);
    }

    kv::Scene* scene = nullptr;
    std::vector<std::string> trace;
};

}  // namespace kvtest
