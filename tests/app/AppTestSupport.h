/*
 * Base for tests that run the real start-up in process, with time moved by hand. SetUp only
 * prepares the ground; the test calls startApplication itself, so it can first place files or
 * change search paths, and then plays frames. TearDown stops the application before it clears the
 * singletons and takes away the Java bridge and sound engine that the application uses.
 */
#pragma once

#include <gtest/gtest.h>

#include <lua.hpp>
#include <memory>
#include <string>
#include <vector>

#include "Classes/app/AppStart.h"
#include "Classes/app/MainLayer.h"
#include "Classes/app/PreLoginScene.h"
#include "Classes/app/base/AppHooks.h"
#include "Classes/net/CGlobalData.h"
#include "Classes/net/MessageHooks.h"
#include "Classes/net/login/LoginHooks.h"
#include "Classes/player/PlayerHooks.h"
#include "engine/audio/Audio.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/log/LogCapture.h"
#include "engine/platform/java/Java.h"
#include "engine/platform/java/recording/RecordingJavaBridge.h"
#include "engine/script/ScriptHost.h"
#include "tests/support/SavedFileSystem.h"
#include "tests/support/TempDir.h"

namespace apptest {

// The launch over tests/app/fixtures/launch with a fresh writable directory, a recording Java
// bridge and the null sound engine; everything the launch touched is put back afterwards.
class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& fs = kv::FileSystem::instance();
        fs.setSearchPaths({content()});
        fs.setWritableDir(writable_.path());
        // These singletons live as long as the test process, so what an earlier test left in them
        // has to go before the launch.
        kv::Director::instance().reset();
        kv::ScriptHost::instance().reset();
        AppHooks::instance().clear();
        auto java = std::make_unique<kv::RecordingJavaBridge>();
        // The pointer is taken before the move, because java is null afterwards. Java owns the
        // bridge from then on, so java_ is only borrowed and must not be used once TearDown has
        // replaced the bridge; audio_ follows the same rule.
        java_ = java.get();
        kv::Java::setBridge(std::move(java));
        auto audio = std::make_unique<kv::NullAudioEngine>();
        audio_ = audio.get();
        kv::Audio::setEngine(std::move(audio));
    }
    void TearDown() override {
        // Also runs when the test has already stopped the application or never started it.
        stopApplication();
        kv::Director::instance().reset();
        CMainLayer::DestroyInstance();
        kv::AutoreleasePool::instance().drain();
        AppHooks::instance().clear();
        // The services the launch installed.
        LoginHooks::instance().reset();
        MessageHooks::instance().reset();
        PlayerHooks::instance().reset();
        CGlobalData::GetInst()->resetForTests();
        kv::ScriptHost::instance().reset();
        kv::Java::setBridge(nullptr);
        kv::Audio::setEngine(nullptr);
        saved_.restore();
    }

    // Callers append relative names directly, so the closing slash is needed.
    static std::string content() { return std::string(KV_FIXTURES) + "/launch/"; }

    // Plays `seconds` of frames of `dt` each.
    static void play(double seconds, double dt = 1.0 / 60) {
        // The small margin absorbs rounding: ten steps of 0.1 add up to slightly less than 1.0,
        // and without it play(1.0, 0.1) would run an eleventh frame. A length that is not a
        // multiple of dt is rounded up, so play(1.0, 0.3) runs four frames.
        for (double t = 0; t < seconds - 1e-9; t += dt) kv::Director::instance().mainLoop(dt);
    }

    // Gives strings and numbers as text, booleans as "true" or "false", and the type name for the
    // rest. The boolean test comes second because it replaces the type name "boolean" set just
    // before. The text ends at the first zero byte.
    static std::string global(const char* name) {
        lua_State* L = kv::ScriptHost::instance().state();
        lua_getglobal(L, name);
        std::string v = lua_isstring(L, -1) ? lua_tostring(L, -1) : luaL_typename(L, -1);
        if (lua_isboolean(L, -1)) v = lua_toboolean(L, -1) ? "true" : "false";
        lua_pop(L, 1);
        return v;
    }

    kvtest::TempDir writable_;
    kv::RecordingJavaBridge* java_ = nullptr;
    kv::NullAudioEngine* audio_ = nullptr;
    kv::LogCapture log_;

private:
    kvtest::SavedFileSystem saved_;
};

}  // namespace apptest
