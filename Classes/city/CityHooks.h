#pragma once

#include <functional>
#include <string>

class CMainScenePanel;
namespace kv {
class Node;
}

// Where the city reaches the screens above it (the gold mine, the chat). Each hook has a working
// default so the city runs before those parts exist; Classes/app/Wiring.cpp installs the
// game's functions, tests install recording ones.
struct CityHooks {
    // Whether the player occupies a gold mine. Default: the player's mine block names a pit.
    std::function<bool()> isOccupyingGoldMine;
    // Stores the gold mine manager's harvest time (-1: ready to harvest, else the occupation
    // time). Default: kept in `goldMineHarvestTime` below.
    std::function<void(int harvestTime)> setGoldMineHarvestTime;
    // The city came up: the chat manager reads news, takes the city as its view, is active and
    // takes input. Default: nothing.
    std::function<void(CMainScenePanel* view)> chatViewShown;
    // The city went away: the chat manager stops reading news and forgets the view. Default:
    // nothing.
    std::function<void(CMainScenePanel* view)> chatViewHidden;
    // The city's widgets are gone: the chat manager drops its panels. Default: nothing.
    std::function<void()> chatPanelsReset;

    // A UI effect of "animation/effect/ui/<name>" playing on a building, or null (tests count
    // them). Default: a `CUIEffect` showing it.
    std::function<kv::Node*(const std::string& name)> makeUIEffect;

    // What the default harvest-time hook stored (-1 until then).
    int goldMineHarvestTime = -1;

    static CityHooks& instance();
    // Every hook back to its default.
    void reset();

    bool IsOccupyingGoldMine() const;
    void SetGoldMineHarvestTime(int t);
    kv::Node* MakeUIEffect(const std::string& name) const;
    void ChatViewShown(CMainScenePanel* view) const {
        if (chatViewShown) chatViewShown(view);
    }
    void ChatViewHidden(CMainScenePanel* view) const {
        if (chatViewHidden) chatViewHidden(view);
    }
    void ChatPanelsReset() const {
        if (chatPanelsReset) chatPanelsReset();
    }

private:
    CityHooks() { reset(); }
};
