#pragma once

namespace kv {

// The game's application object derives from this and overrides the hooks the platform calls.
// One application exists at a time; the host (or the Android glue) creates it and calls run().
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The live application, or null.
    static Application* instance();

    // Calls applicationDidFinishLaunching; false when the game could not start.
    bool run() { return applicationDidFinishLaunching(); }

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    // The soft keyboard was closed.
    virtual void applicationKeyboardHidden() {}
    // A character typed on a hardware keyboard (desktop hosts, debug keys).
    virtual void applicationCharTyped(unsigned ch) { (void)ch; }
};

// Engine-level listener for application changes that native objects register with the
// game's application object.
class AppChangeEventDelegate {
public:
    virtual ~AppChangeEventDelegate() = default;
    virtual void onKeyboardHidden() = 0;
};

}  // namespace kv
