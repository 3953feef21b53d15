#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/cpu/CpuRenderer.h"
#include "engine/render/null/NullRenderer.h"
#include "host/DisplayOptions.h"
#include "host/HostOverlay.h"
#include "host/HostWindow.h"
#include "host/ScreenshotSchedule.h"

namespace kv {
class Scene;
}

namespace kvhost {

// What the host draws each frame. The software renderer always exists (render textures draw
// through it); it renders a frame when the window shows one or a screenshot is due. Other frames
// are walked by the null renderer, which only counts.
class HostDisplay {
public:
    explicit HostDisplay(const DisplayOptions& options);
    ~HostDisplay();

    // Hooks into the director's frame; opens the window when asked and a display exists
    // (otherwise says so and stays headless).
    void start(int width, int height);
    // Window events; false once the window was closed (always true headless).
    bool pump();
    // Headless, with timed screenshots only, and all of them written.
    bool finished() const;
    bool hasWindow() const { return window_.isOpen(); }
    // A shot of the first frame ending at or after `seconds` of game time.
    void shootAt(double seconds, const std::string& file) { schedule_.add({seconds, file}); }
    // Hands the next frame's pixels (RGBA rows from the top) to `fn`, once.
    using Grab = std::function<void(const std::vector<uint8_t>& rgba, int width, int height)>;
    void grabNextFrame(Grab fn) { grab_ = std::move(fn); }
    // Timed shots not written yet.
    bool shotsPending() const { return !schedule_.pending().empty(); }
    // The error toast and the profiler, drawn over the game in the window and the screenshots.
    HostOverlay& overlay() { return overlay_; }
    // Unhooks; logs the timed screenshots the run never reached.
    void stop();

private:
    void drawFrame(kv::Scene& scene);

    DisplayOptions options_;
    ScreenshotSchedule schedule_;
    kv::CpuRenderer cpu_;
    kv::NullRenderer null_;
    HostWindow window_;
    HostOverlay overlay_;
    Grab grab_;
    uint64_t lastDraws_ = 0;
    bool started_ = false;
};

}  // namespace kvhost
