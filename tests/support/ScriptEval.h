#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/script/ScriptHost.h"

namespace kvtest {

// Runs the script expression `expr` in protected mode; its value (or the error) as text.
inline std::string evalProtected(const std::string& expr) {
    auto& host = kv::ScriptHost::instance();
    EXPECT_TRUE(host.executeString("ok, result = pcall(function() return " + expr +
                                   " end) result = tostring(result)"));
    lua_State* L = host.state();
    lua_getglobal(L, "result");
    std::string v = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return v;
}

}  // namespace kvtest
