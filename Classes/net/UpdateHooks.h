#pragma once

#include <functional>

namespace kv {
class Layer;
}

// Where the updater and the reset reach parts of the game that live elsewhere: the panel
// manager's clip layers and its close-all, and the gold mine. Each hook has a working default so
// the updater runs before those parts exist; they install their own functions when they start.
struct UpdateHooks {
    // Puts a layer into the panel manager's clip layers (`CUIManager::AddCCLayer`).
    // Default: the running scene, at the layer's z-order.
    std::function<void(kv::Layer*)> addClipLayer;
    // Takes it out again (`RemoveCCLayer`). Default: removes it from its parent.
    std::function<void(kv::Layer*)> removeClipLayer;
    // Closes every panel. Default: logs that no panel manager is there.
    std::function<void()> closeAllPanels;
    // Leaves the gold mine screen and its polls. Default: logs that there is none.
    std::function<void()> leaveGoldMine;

    static UpdateHooks& instance();
    // Every hook back to its default.
    void reset();
};
