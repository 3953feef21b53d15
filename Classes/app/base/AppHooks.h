#pragma once

#include <functional>
#include <string>
#include <vector>

// Where the application shell reaches services of the layers below it (the SDK bridge, the
// player data, the login, the panel manager), so that tests can run the shell with recording
// ones. Each seam does nothing until Classes/app/Wiring.cpp installs it; calling an empty one logs
// that it is not there yet, so a missing piece is visible in the log instead of silently skipped.
class AppHooks {
public:
    static AppHooks& instance();

    // Opens the platform SDK's login (`Third::ShowLogin`).
    std::function<void()> showSdkLogin;
    // The SDK login result (`Third::setInfo`).
    std::function<void(const std::string& uid, const std::string& token,
                       const std::string& channel)>
        sdkSetInfo;
    // Starts the payment confirmation polling (`CPayMgr::StartRequest`).
    std::function<void()> startPayPolling;
    // Advances the player data clock by one frame (`CUserdata::incTick`).
    std::function<void(float dt)> playerClockTick;
    // The one-key reset: `preCloseAll` then `OpenFirst`.
    std::function<void()> oneKeyReset;
    // The panel manager resets its inputs (`CUIManager::resetInputs`).
    std::function<void()> resetPanelInputs;
    // Shows the native main city (`CMainSceneMgr::ShowCity`), before the city script runs.
    std::function<void()> showMainCity;

    // Called when the application object is destroyed, in the order added (the request
    // manager, the news manager and the panel manager purge themselves here).
    void addShutdownHook(const std::string& name, std::function<void()> fn);
    void runShutdownHooks();

    // Calls a seam, or logs "<what>: not available yet" when it is empty.
    template <class Fn, class... A>
    static void call(const Fn& fn, const char* what, A&&... args) {
        if (fn) {
            fn(std::forward<A>(args)...);
        } else {
            logMissing(what);
        }
    }

    // Every seam back to empty (tests).
    void clear();

private:
    AppHooks() = default;
    static void logMissing(const char* what);

    struct ShutdownHook {
        std::string name;
        std::function<void()> fn;
    };
    std::vector<ShutdownHook> shutdown_;
};
