#pragma once

#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "engine/files/FileSystem.h"
#include "engine/log/LogCapture.h"
#include "engine/script/ScriptHost.h"
#include "tests/support/SavedFileSystem.h"

namespace kvtest {

// A fresh script state per test, with the file search paths put back afterwards.
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        host().reset();
        host().setXxteaKeyAndSign("Qv7kTm", "XXTEA");
    }
    void TearDown() override {
        saved_.restore();
        host().reset();
    }

    static kv::ScriptHost& host() { return kv::ScriptHost::instance(); }
    static lua_State* L() { return host().state(); }

    // The global's value as text ("" when it is not a string or number).
    static std::string global(const char* name) {
        lua_getglobal(L(), name);
        std::string v = lua_isstring(L(), -1) ? lua_tostring(L(), -1) : "";
        lua_pop(L(), 1);
        return v;
    }

    kv::LogCapture log_;

private:
    kvtest::SavedFileSystem saved_;
};

}  // namespace kvtest
