#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "host/WindowInput.h"

struct SDL_Window;

namespace kvhost {

// A resizable desktop window through SDL2 showing the software renderer's frames. Its size is
// the director's frame size (a resize changes it); input goes through WindowInput; minimising
// sends the game to the background and restoring brings it back; the title shows the frame
// rate.
class HostWindow {
public:
    HostWindow() = default;
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;
    ~HostWindow();

    // False, with the reason in `why`, when there is no display or SDL cannot open a window.
    // A display is $DISPLAY or $WAYLAND_DISPLAY, or a driver named in $SDL_VIDEODRIVER (for
    // example "offscreen").
    bool open(int width, int height, std::string& why);
    bool isOpen() const { return window_ != nullptr; }
    // Handles the waiting events; false once the window was closed.
    bool pumpEvents();
    // Shows a frame: packed RGBA, rows top-down.
    void present(const uint32_t* pixels, int width, int height);
    WindowInput& input() { return input_; }

private:
    SDL_Window* window_ = nullptr;
    WindowInput input_;
    bool closed_ = false;
    int framesShown_ = 0;
    std::chrono::steady_clock::time_point since_;
};

}  // namespace kvhost
