#pragma once

#include <functional>

namespace kvhost {

// Window input as the engine's: the left mouse button is touch 0 (window pixels, origin top
// left, mapped to design coordinates through the director), Escape the back key, the menu key
// the menu key, and typed text goes character by character to the application's hook (the game
// takes "q" as its one-key reset). F3 is the host's own: it shows and hides the profiler.
class WindowInput {
public:
    void mouseDown(float x, float y);
    void mouseMove(float x, float y);
    void mouseUp(float x, float y);
    // The window lost the focus: a held touch is cancelled.
    void focusLost();
    void backKey();
    void menuKey();
    void text(const char* utf8);
    void profilerKey() {
        if (onProfilerKey) onProfilerKey();
    }
    std::function<void()> onProfilerKey;
    bool isPressed() const { return pressed_; }

private:
    bool pressed_ = false;
};

}  // namespace kvhost
