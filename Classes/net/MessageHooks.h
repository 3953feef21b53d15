#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kv {
class Node;
}

// Where the request manager reaches parts of the game that live elsewhere (message boxes,
// the player's own object, the player clock, the panel layers). Each hook has a
// working default, so the protocol runs before those parts exist; Classes/app/Wiring.cpp
// installs the game's functions when the application starts, and tests install recording ones.
struct MessageHooks {
    // Shows a message box with `text`; `onConfirm` (may be empty) runs when the player confirms.
    // Default: logs the text and confirms nothing.
    std::function<void(const std::string& text, std::function<void()> onConfirm)> messageBox;
    // Whether the player's own object exists. Default: false.
    std::function<bool()> selfObjectExists;
    // Asks the player's own object to fetch the cash. Default: nothing.
    std::function<void()> requestUserCash;
    // Stores the server time in the player data and restarts its tick. Default: nothing.
    std::function<void(int64_t serverTime)> setServerTime;
    // The node the loading spinner goes on. Default: the running scene.
    std::function<kv::Node*()> topLayer;
    // Ends the process. Default: std::exit.
    std::function<void(int status)> exitProcess;

    // The process's hooks.
    static MessageHooks& instance();
    // Every hook back to its default.
    void reset();
};
