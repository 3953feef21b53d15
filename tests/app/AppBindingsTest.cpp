/*
 * Checks the natives that scripts see by running Lua chunks against the bindings and reading the
 * outcome back from Lua globals, the captured log or the native object itself. The fixture takes a
 * new script state, points the file search at the fixture folder and then opens the bindings, so
 * each test can run chunks at once. Native calls and chunks share that one script state, which
 * lets a test mix the two and compare the combined effect.
 */
#include <gtest/gtest.h>

#include "Classes/app/MainLayer.h"
#include "Classes/app/base/MainCityScripts.h"
#include "Classes/app/bindings/GameBindings.h"
#include "engine/base/AutoreleasePool.h"
#include "tests/app/AppFixture.h"

namespace {

class AppBindingsTest : public apptest::ScriptStateTest {
protected:
    void SetUp() override {
        ScriptStateTest::SetUp();
        kv::FileSystem::instance().setSearchPaths({KV_FIXTURES});
        ASSERT_TRUE(openGameBindings());
    }
    // Runs the call under pcall, so a failure ends up as a message in the Lua global err and does
    // not fail the assertion inside run. If the call succeeds, err holds its first result instead.
    std::string errorOf(const std::string& call) {
        run("_, err = pcall(function() return " + call + " end)");
        return global("err");
    }
};

TEST_F(AppBindingsTest, MsgPrinterShowWritesTheLuaLine) {
    run("MsgPrinter:show('hello from a script'); MsgPrinter:show(12)");
    EXPECT_TRUE(log_.contains("[Lua] hello from a script"));
    EXPECT_TRUE(log_.contains("[Lua] 12"));
    // The colon passes MsgPrinter itself as argument 1, so the table is argument 2 in the message.
    EXPECT_NE(errorOf("MsgPrinter:show({})")
                  .find("error in function 'show'.\n     argument #2 is 'table'; 'string' "
                        "expected."),
              std::string::npos);
}

TEST_F(AppBindingsTest, MainCitySnippetsLoadTheCityOnce) {
    run("OpenMainCity(); UpdateMainCityFunctionOpened(); UpdateMainCity()");
    UpdateMainCityPlayerInfo();
    OpenMainCity();
    // The native calls above add to the same cityCalls table as the chunk, so one joined string
    // shows the order across both sides.
    run("calls = table.concat(cityCalls, ',')");
    EXPECT_EQ(global("calls"),
              "showCityScene,updateBuildsOpenStatus,updateMainCity,updatePlayerInfo,showCityScene");
    EXPECT_EQ(global("cityLoads"), "1");
}

TEST_F(AppBindingsTest, MainLayerIsTheNativeInstance) {
    CMainLayer::GetInstance()->setTag(77);
    run(R"(
        layer = CMainLayer:GetInstance()
        tag = layer:getTag()
        same = tostring(rawequal(layer, CMainLayer:GetInstance()))
        kind = tolua.type(layer)
        layer:setVisible(false)
    )");
    EXPECT_EQ(global("tag"), "77");
    EXPECT_EQ(global("same"), "true");
    EXPECT_EQ(global("kind"), "CMainLayer");
    EXPECT_FALSE(CMainLayer::GetInstance()->isVisible());
    // Draining the pool carries out releases still waiting there, so the layer is gone before the
    // script uses its old handle again.
    CMainLayer::DestroyInstance();
    kv::AutoreleasePool::instance().drain();
    // A script still holding the old layer gets an error, not a dangling object.
    run("_, err = pcall(function() return layer:getTag() end)");
    EXPECT_NE(global("err").find("invalid 'self'"), std::string::npos) << global("err");
}

TEST_F(AppBindingsTest, FileByNameReadsThroughTheSearch) {
    run(R"(
        city = CFileUtil:GetFileByName('ceremony/panel/mainscene/city_panel.lua')
        missing = CFileUtil:GetFileByName('nothing/here.txt')
    )");
    EXPECT_NE(global("city").find("CityScene"), std::string::npos);
    EXPECT_EQ(global("missing"), "");
}

TEST_F(AppBindingsTest, MissingCityModuleIsReportedByTheHost) {
    // With no search path the city module cannot be found; the native call still returns normally.
    kv::FileSystem::instance().setSearchPaths({});
    OpenMainCity();
    EXPECT_TRUE(log_.contains("ceremony/panel/mainscene/city_panel"));
}

}  // namespace
