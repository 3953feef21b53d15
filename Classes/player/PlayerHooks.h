#pragma once

#include <functional>
#include <string>

// Where the player objects reach layers above them (the platform SDK bridge and the server list
// of the login, the panel manager, the prompt panel). Each hook defaults to doing nothing, so
// the model runs without those parts; Classes/app/Wiring.cpp installs them when the application
// starts, tests install recording ones.
struct PlayerHooks {
    // The player's level or name changed: the platform SDK refreshes its player information.
    std::function<void()> refreshPlatformPlayerInfo;
    // The player's cash or VIP state changed: every open panel refreshes.
    std::function<void()> refreshOpenPanels;
    // A short message in the prompt panel (`CPrompt`), such as a merge's success.
    std::function<void(const std::string& text)> showPrompt;
    // Fetches the server list into the user data (`CUserdata::GetServerList`); the login owns
    // the transfer and the answer. Default: logs that there is no login yet and fails.
    std::function<bool()> fetchServerList;

    static PlayerHooks& instance();
    // Every hook back to its default.
    void reset();

    void RefreshPlatformPlayerInfo() const {
        if (refreshPlatformPlayerInfo) refreshPlatformPlayerInfo();
    }
    void RefreshOpenPanels() const {
        if (refreshOpenPanels) refreshOpenPanels();
    }
    void ShowPrompt(const std::string& text) const {
        if (showPrompt) showPrompt(text);
    }
    bool FetchServerList() const;
};
