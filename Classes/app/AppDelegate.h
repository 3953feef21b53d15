#pragma once

#include <set>
#include <string>

#include "engine/input/Application.h"

// The game's application object: the launch sequence, the app-change listeners and the
// reactions to the background, the foreground, the soft keyboard and typed characters.
class AppDelegate : public kv::Application {
public:
    // Where the copied font lives, under the writable directory.
    static constexpr const char* kFontSource = "font/main.ttf";
    static constexpr const char* kLocalFont = "localfont/font/main.ttf";
    static constexpr const char* kStartupSnippet = "require 'ceremony/launchers/startup'";

    AppDelegate() = default;
    // Purges the managers that registered a shutdown hook, then shuts the sound engine down.
    ~AppDelegate() override;

    // The engine's launch callback: design resolution, font, script host, search paths, the
    // start-up script and the logo scene, in that order.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // Every listener's keyboard-hidden hook in address order, then the panel manager's inputs.
    void applicationKeyboardHidden() override;
    // Handed to the login layer (the one-key reset).
    void applicationCharTyped(unsigned ch) override;

    // Puts "<writable>/version" (downloaded updates) in front of the file search paths unless
    // it is already listed, and adds it to the script module paths in any case.
    static void setupSearchPath();
    // The version directory for a writable directory.
    static std::string versionDirectory(const std::string& writableDir);

    // The server platform text of the login record (a copy).
    std::string getSDKPlatform() const;

    // Listeners are kept ordered by address, without duplicates; neither call notifies.
    void registerAppNotify(kv::AppChangeEventDelegate* listener);
    void unregisterAppNotify(kv::AppChangeEventDelegate* listener);

    static AppDelegate* instance();

private:
    std::set<kv::AppChangeEventDelegate*> listeners_;
};
