#pragma once

#include <functional>

// Where the copy scene reaches the screens above it. Each hook has a working default so replays
// run before those parts exist; Classes/app/Wiring.cpp installs the game's functions, tests
// install recording ones.
struct CopySceneHooks {
    // Closes the native news panel if it is open (a replay is started from it). Default:
    // nothing.
    std::function<void()> closeNewsPanel;

    static CopySceneHooks& instance();
    // Every hook back to its default.
    void reset();

    void CloseNewsPanel() const {
        if (closeNewsPanel) closeNewsPanel();
    }

private:
    CopySceneHooks() { reset(); }
};
