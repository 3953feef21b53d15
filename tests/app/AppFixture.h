#pragma once

#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "engine/files/FileSystem.h"
#include "engine/log/LogCapture.h"
#include "engine/script/ScriptHost.h"
#include "tests/support/SavedFileSystem.h"

namespace apptest {

// A fresh script state per test; the file search paths and the writable directory are put
// back afterwards.
class ScriptStateTest : public ::testing::Test {
protected:
    void SetUp() override { host().reset(); }
    void TearDown() override {
        saved_.restore();
        kv::FileSystem::instance().purgeCache();
        host().reset();
    }

    static kv::ScriptHost& host() { return kv::ScriptHost::instance(); }
    static lua_State* L() { return host().state(); }

    void run(const std::string& code) { ASSERT_TRUE(host().executeString(code)) << code; }

    // The global's value as text: strings and numbers as they are, "nil" for nil, the type name
    // otherwise.
    static std::string global(const char* name) {
        lua_getglobal(L(), name);
        std::string v;
        if (lua_isstring(L(), -1)) {
            size_t len = 0;
            const char* s = lua_tolstring(L(), -1, &len);
            v.assign(s, len);
        } else {
            v = luaL_typename(L(), -1);
        }
        lua_pop(L(), 1);
        return v;
    }

    kv::LogCapture log_;

private:
    kvtest::SavedFileSystem saved_;
};

}  // namespace apptest
