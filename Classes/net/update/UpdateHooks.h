#pragma once

#include <functional>

namespace kv {
class Layer;
}

// Where the updater and the reset reach parts of the game that live elsewhere: the panel
// manager's clip layers and its close-all, and the gold mine. Each hook has a working default
// (the panel manager when it exists) so the updater runs without those parts; tests install their
// own functions, and Classes/app/Wiring.cpp the gold mine's once it exists.
struct UpdateHooks {
    // Puts a layer into the panel manager's clip layers (`CUIManager::AddCCLayer`), or into
    // the running scene while there is no panel manager.
    std::function<void(kv::Layer*)> addClipLayer;
    // Takes it out again (`RemoveCCLayer`). Default: removes it from its parent.
    std::function<void(kv::Layer*)> removeClipLayer;
    // Closes every panel (`CloseAllPanels`).
    std::function<void()> closeAllPanels;
    // Leaves the gold mine screen and its polls. Default: logs that there is none.
    std::function<void()> leaveGoldMine;

    static UpdateHooks& instance();
    // Every hook back to its default.
    void reset();
};
