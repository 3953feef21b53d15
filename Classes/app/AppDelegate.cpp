#include "Classes/app/AppDelegate.h"

#include <algorithm>

#include "Classes/app/MainLayer.h"
#include "Classes/app/PreLoginScene.h"
#include "Classes/app/base/AppHooks.h"
#include "Classes/app/base/CoreLua.h"
#include "Classes/app/base/DesignResolution.h"
#include "Classes/app/base/FileUtil.h"
#include "Classes/app/bindings/GameBindings.h"
#include "Classes/net/CGlobalData.h"
#include "Classes/net/update/AssetsStorage.h"
#include "Classes/player/Userdata.h"
#include "engine/audio/Audio.h"
#include "engine/config/DeploySettings.h"
#include "engine/director/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/log/Log.h"
#include "engine/script/ScriptHost.h"

namespace {

std::string withoutTrailingSlash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

}  // namespace

AppDelegate* AppDelegate::instance() {
    return dynamic_cast<AppDelegate*>(kv::Application::instance());
}

AppDelegate::~AppDelegate() {
    AppHooks::instance().runShutdownHooks();
    kv::Audio::engine().end();
}

bool AppDelegate::applicationDidFinishLaunching() {
    kv::Director& director = kv::Director::instance();
    kv::FileSystem& fs = kv::FileSystem::instance();

    // 1. The view: the frame size the platform gave the director.
    const kv::Size frame = director.getFrameSize();
    kv::log("launch: view %.0fx%.0f", frame.width, frame.height);

    // 2. Design resolution, stretched to the frame (the design keeps the frame's ratio).
    const kv::Size design = chooseDesignResolution(frame.width, frame.height);
    director.setDesignResolutionSize(design.width, design.height, kv::ResolutionPolicy::EXACT_FIT);
    kv::log("launch: design resolution %.2fx%.2f", design.width, design.height);

    // 3. The font, copied once into the writable directory.
    const std::string localFont = fs.writableDir() + kLocalFont;
    if (CFileUtil::copyFile(fs.fullPathFor(kFontSource), localFont))
        kv::log("launch: font copied to %s", localFont.c_str());

    // 4. The script host with the deployment's script key and signature.
    kv::ScriptHost& host = kv::ScriptHost::instance();
    const kv::DeploySettings& deploy = kv::DeploySettings::instance();
    host.setXxteaKeyAndSign(deploy.scriptKey(), deploy.scriptSignature());

    // 5. The game's bindings (the engine's are opened with the state), then the native modules.
    openGameBindings();
    CoreLua::injectLuaCore();

    // 6. Downloaded updates first. An install a kill or a full disk cut off is settled before
    // any script can read from the version folder.
    AssetsStorage(kv::FileSystem::instance().writableDir()).recoverInterruptedInstall();
    setupSearchPath();

    // 7. The start-up script.
    kv::log("launch: running %s", kStartupSnippet);
    host.executeString(kStartupSnippet);

    // 8. The logo scene, with the login layer listening to the keypad.
    CPreLoginScene* logo = CPreLoginScene::create();
    kv::KeypadDispatcher::instance().addDelegate(CMainLayer::GetInstance());
    director.runWithScene(logo);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    kv::Director::instance().stopAnimation();
    kv::Audio::engine().pauseBackgroundMusic();
    CUserdata::GetInst()->OnEnterBackground();
}

void AppDelegate::applicationWillEnterForeground() {
    // The clock catches up before the first frame draws a countdown.
    CUserdata::GetInst()->OnEnterForeground();
    kv::Director::instance().startAnimation();
    kv::Audio::engine().resumeBackgroundMusic();
}

void AppDelegate::applicationKeyboardHidden() {
    // A listener may unregister itself (or another) from its hook.
    const std::set<kv::AppChangeEventDelegate*> snapshot = listeners_;
    for (kv::AppChangeEventDelegate* l : snapshot) {
        if (listeners_.count(l)) l->onKeyboardHidden();
    }
    // Seam: `CUIManager::resetInputs()` once the panel manager exists.
    AppHooks::call(AppHooks::instance().resetPanelInputs, "panel inputs reset (CUIManager)");
}

void AppDelegate::applicationCharTyped(unsigned ch) {
    CMainLayer::GetInstance()->charTyped(ch);
}

std::string AppDelegate::versionDirectory(const std::string& writableDir) {
    std::string dir = writableDir;
    if (!dir.empty() && dir.back() == '/') {
        dir += "version";
    } else {
        dir += "/version";
    }
    std::replace(dir.begin(), dir.end(), '\\', '/');
    return dir;
}

void AppDelegate::setupSearchPath() {
    kv::FileSystem& fs = kv::FileSystem::instance();
    std::vector<std::string> paths = fs.searchPaths();
    const std::string version = versionDirectory(fs.writableDir());
    const std::string key = withoutTrailingSlash(version);
    const bool listed = std::any_of(paths.begin(), paths.end(), [&](const std::string& p) {
        return withoutTrailingSlash(p) == key;
    });
    if (!listed) {
        paths.insert(paths.begin(), version);
        fs.setSearchPaths(paths);
    }
    kv::ScriptHost::instance().addSearchPath(version);
}

std::string AppDelegate::getSDKPlatform() const {
    return CGlobalData::GetInst()->getServerPlatform();
}

void AppDelegate::registerAppNotify(kv::AppChangeEventDelegate* listener) {
    if (listener) listeners_.insert(listener);
}

void AppDelegate::unregisterAppNotify(kv::AppChangeEventDelegate* listener) {
    listeners_.erase(listener);
}
