/*
 * Exercises the two native modules that CoreLua puts into a script state: mcore, which reads files
 * for scripts, and mdata, whose functions are called here only to see that they return nothing.
 * Chunks store their results in globals, since locals end with the chunk and could not be read
 * from C++. Expectations on files are checked against the disk as well.
 */
#include <gtest/gtest.h>

#include "Classes/app/base/CoreLua.h"
#include "tests/app/AppFixture.h"
#include "tests/support/TempDir.h"

namespace {

class CoreLuaTest : public apptest::ScriptStateTest {
protected:
    void SetUp() override {
        ScriptStateTest::SetUp();
        // Has to follow the base SetUp, whose reset would otherwise leave the modules in a
        // discarded state.
        CoreLua::injectLuaCore();
    }
};

TEST_F(CoreLuaTest, ReadDataChunkReturnsEveryByte) {
    kvtest::TempDir packaged, updated;
    // The explicit length keeps the zero bytes; built from the literal alone, the string would
    // stop after "a".
    packaged.write("data/zeros.bin", std::string("a\0b\0\0c", 6));
    packaged.write("data/empty.bin", "");
    packaged.write("data/shadowed.txt", "old");
    updated.write("data/shadowed.txt", "new");
    // The first path wins, so the updated copy of shadowed.txt hides the packaged one.
    kv::FileSystem::instance().setSearchPaths({updated.path(), packaged.path()});
    // run asserts that the chunk finishes, so the missing file, the absent mode and the table
    // given as a path must all return without raising a Lua error.
    run(R"(
        zeros = mcore.readDataChunk('data/zeros.bin', 'rb')
        zeroLen = #zeros
        empty = mcore.readDataChunk('data/empty.bin', 'rb')
        missing = mcore.readDataChunk('data/none.bin', 'rb')
        shadowed = mcore.readDataChunk('data/shadowed.txt', 'r')
        noMode = mcore.readDataChunk('data/shadowed.txt')
        badPath = mcore.readDataChunk({}, 'rb')
        sameModule = tostring(require('mcore') == mcore)
    )");
    EXPECT_EQ(global("zeros"), std::string("a\0b\0\0c", 6));
    EXPECT_EQ(global("zeroLen"), "6");
    EXPECT_EQ(global("empty"), "");
    EXPECT_EQ(global("missing"), "");
    EXPECT_EQ(global("shadowed"), "new");
    EXPECT_EQ(global("noMode"), "new");
    EXPECT_EQ(global("badPath"), "");
    EXPECT_EQ(global("sameModule"), "true");
    EXPECT_TRUE(log_.contains("mcore.readDataChunk: the path is not a string"));
}

// Whatever mode the script names, the file is only read.
TEST_F(CoreLuaTest, ReadDataChunkNeverWrites) {
    kvtest::TempDir dir;
    std::string file = dir.write("data/keep.txt", "keep me");
    kv::FileSystem::instance().setSearchPaths({dir.path()});
    // Opened with these modes in the C library, w and w+ would empty the existing file and a would
    // create the new one.
    run(R"(
        a = mcore.readDataChunk('data/keep.txt', 'w')
        b = mcore.readDataChunk('data/keep.txt', 'w+')
        c = mcore.readDataChunk(')" +
        dir.file("data/new.txt") + R"(', 'a')
    )");
    EXPECT_EQ(global("a"), "keep me");
    EXPECT_EQ(global("b"), "keep me");
    EXPECT_EQ(global("c"), "");
    // Reads the file again from C++, so damage done after the script got its text would show too.
    EXPECT_EQ(*kv::FileSystem::readFile(file),
              std::vector<uint8_t>({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
    EXPECT_FALSE(kv::FileSystem::fileExists(dir.file("data/new.txt")));
}

TEST_F(CoreLuaTest, MDataPlaceholdersAndTheBattleDataMetatable) {
    // select('#', ...) counts returned values, and an explicit nil counts as one. The sum is
    // therefore 0 only if none of the five functions returns anything, not even nil. The metatable
    // is fetched from the registry by name, and its __gc is called by hand with a plain table, so
    // it must accept an argument that is not its own userdata.
    run(R"(
        local names = {'GetHeroMapConfig', 'GetEliteHeroMapConfig', 'GetEliteSoldierMapConfig',
                       'GetBattleMapIds', 'GetBattleMapSub'}
        results = 0
        for _, n in ipairs(names) do results = results + select('#', mdata[n](1, 2, 3)) end
        local mt = debug.getregistry()['Wrapper.BattleDataMap']
        gcType = type(mt.__gc)
        gcResults = select('#', mt.__gc({}))
    )");
    EXPECT_EQ(global("results"), "0");
    EXPECT_EQ(global("gcType"), "function");
    EXPECT_EQ(global("gcResults"), "0");
}

}  // namespace
