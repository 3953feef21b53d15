/*
 * Runs the main city's Lua snippets through the shared script host. Each snippet repeats the
 * require, so whichever entry point is called first also loads the module that its CityScene call
 * depends on.
 */
#include "Classes/app/base/MainCityScripts.h"

#include "Classes/app/base/AppHooks.h"
#include "engine/script/ScriptHost.h"

namespace {

void runSnippet(const char* code) {
    kv::ScriptHost::instance().executeString(code);
}

}  // namespace

void OpenMainCity() {
    // The native hook is called first, then the script's showCityScene().
    AppHooks::call(AppHooks::instance().showMainCity, "the main city");
    runSnippet("require ('ceremony/panel/mainscene/city_panel') CityScene:showCityScene()");
}

void UpdateMainCity() {
    runSnippet("require ('ceremony/panel/mainscene/city_panel') CityScene:updateMainCity()");
}

void UpdateMainCityPlayerInfo() {
    runSnippet("require ('ceremony/panel/mainscene/city_panel') CityScene:updatePlayerInfo()");
}

void UpdateMainCityFunctionOpened() {
    runSnippet(
        "require ('ceremony/panel/mainscene/city_panel') CityScene:updateBuildsOpenStatus()");
}
