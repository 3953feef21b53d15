// The whole script binding surface, walked from its list (fixtures/surface.lua): every class
// with exactly its operations as functions of its own class table, every free function and
// constant, and the binding's error texts for wrong arguments and a null object. Only the
// names of fixtures/surface_pending.lua are skipped.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "Classes/app/bindings/GameBindings.h"
#include "engine/script/ScriptHost.h"

namespace {

// Collects every mismatch into `problems` (a list of texts).
constexpr char kWalker[] = R"(
local surface, pending = ...
local skip = {}
for _, name in ipairs(pending.classes) do skip[name] = true end
for _, name in ipairs(pending.functions) do skip[name] = true end
problems = {}
local function problem(text) problems[#problems + 1] = text end
local junk = coroutine.create(function() end)  -- no bound argument type accepts a thread

-- The bindings' own keys in a class table (inheritance, constructors, peers).
local function internal(key)
  return type(key) ~= 'string' or key:sub(1, 1) == '.' or key:sub(1, 2) == '__'
end

local function checkError(where, op, ok, err)
  if ok then
    problem(where .. ': no error for wrong arguments')
  elseif not tostring(err):find("error in function '" .. op .. "'.", 1, true) and
         not tostring(err):find("invalid 'self' in function '" .. op .. "'", 1, true) then
    problem(where .. ': error text ' .. tostring(err))
  end
end

seen = 0
for _, entry in ipairs(surface.classes) do
  local name, ops = entry[1], entry[2]
  local cls = rawget(_G, name)
  if skip[name] then
    -- nothing yet
  elseif type(cls) ~= 'table' then
    problem(name .. ': no class table')
  else
    local listed = {}
    for _, op in ipairs(ops) do
      listed[op] = true
      local fn = rawget(cls, op)
      if type(fn) ~= 'function' then
        problem(name .. '.' .. op .. ': not a function of the class')
      else
        seen = seen + 1
        checkError(name .. '.' .. op, op, pcall(fn, cls, junk, junk, junk, junk, junk, junk))
        if not entry.module and nullOf then
          local null = nullOf(name)
          if null then checkError(name .. ':' .. op .. ' (null)', op, pcall(fn, null)) end
        end
      end
    end
    for key, value in pairs(cls) do
      if not internal(key) and type(value) == 'function' and not listed[key] then
        problem(name .. '.' .. key .. ': bound but not on the list')
      end
    end
  end
end

for _, name in ipairs(surface.functions) do
  if not skip[name] then
    local fn = rawget(_G, name)
    if type(fn) ~= 'function' then
      problem(name .. ': no global function')
    else
      seen = seen + 1
      checkError(name, name, pcall(fn, junk, junk, junk, junk, junk, junk))
    end
  end
end

for _, c in ipairs(surface.constants) do
  local value = rawget(_G, c[1])
  if value ~= c[2] then
    problem(c[1] .. ' (' .. c[3] .. '): ' .. tostring(value) .. ', not ' .. c[2])
  end
end
)";

// Gives the walk a new script state with the game bindings opened in it, a way to make null
// objects, and a reader for the list of problems it leaves.
class SurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        host().reset();
        // Comes after the reset, which discards the globals of the former state. If this assertion
        // fails, GoogleTest skips the test body.
        ASSERT_TRUE(openGameBindings());
    }
    void TearDown() override { host().reset(); }
    static kv::ScriptHost& host() { return kv::ScriptHost::instance(); }

    // nullOf(name): a userdata typed as the class whose object pointer is null (what a script
    // holds after the object went), or nil for a class without instances.
    static int nullOf(lua_State* L) {
        const char* name = luaL_checkstring(L, 1);
        // Looks the class up in the registry by its name; a name without a metatable there gives
        // nil, and the walk then leaves out the null-object call.
        luaL_getmetatable(L, name);
        if (!lua_istable(L, -1)) {
            lua_pushnil(L);
            return 1;
        }
        // An absolute index, still valid after the userdata is pushed on top.
        const int mt = lua_gettop(L);
        *static_cast<void**>(lua_newuserdata(L, sizeof(void*))) = nullptr;
        // lua_setmetatable pops the table it sets, so a copy is pushed. The userdata is then on
        // top again and becomes the single result; the metatable left below it is dropped on
        // return.
        lua_pushvalue(L, mt);
        lua_setmetatable(L, -2);
        return 1;
    }

    // Copies the global list into C++ strings. Each text is copied before its pop, since Lua may
    // free a string that is no longer on the stack. The walk builds its entries by concatenation,
    // so they are strings and lua_tostring does not return null.
    static std::vector<std::string> problems() {
        lua_State* L = host().state();
        std::vector<std::string> out;
        lua_getglobal(L, "problems");
        // Lua lists start at 1, so the last index equals the length.
        for (int i = 1; i <= static_cast<int>(lua_objlen(L, -1)); ++i) {
            lua_rawgeti(L, -1, i);
            out.emplace_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return out;
    }
};

// Listed operations are called with threads as arguments and, where nullOf yields an object, once
// more with a null one. Both calls must fail with an error that names the operation. Functions
// found in a class table but not on the list count as problems too.
TEST_F(SurfaceTest, EveryListedNameIsBoundWithItsErrorsAndNothingElse) {
    lua_State* L = host().state();
    lua_pushcfunction(L, nullOf);
    // Must be set before the walk, which tests for this global and silently leaves out the
    // null-object checks without it.
    lua_setglobal(L, "nullOf");
    // The walker reads its two lists from '...', so it is wrapped in a vararg function; this
    // snippet only defines walk, and the next one calls it.
    ASSERT_TRUE(host().executeString(std::string("walk = function(...) ") + kWalker + " end"));
    // dofile returns the table each fixture file yields. An error that escapes the walk fails this
    // assertion, so a half-filled problem list is not taken for a result.
    ASSERT_TRUE(host().executeString("walk(dofile('" KV_FIXTURES
                                     "/surface.lua'), dofile('" KV_FIXTURES
                                     "/surface_pending.lua'))"));
    const std::vector<std::string> found = problems();
    // Joined into one message, so that a single run shows every mismatch.
    std::string all;
    for (const std::string& p : found) all += p + "\n";
    EXPECT_TRUE(found.empty()) << found.size() << " problems:\n" << all;
    lua_getglobal(L, "seen");
    // A nearly empty list would produce no problems and pass, so a minimum is required. An
    // operation adds one to seen even when it is called twice, and pending names add nothing.
    EXPECT_GT(lua_tointeger(L, -1), 400);  // the walk reached the surface
    lua_pop(L, 1);
}

}  // namespace
