#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "host/DevErrorToast.h"
#include "host/ProfilerOverlay.h"

namespace kv {
class Scene;
}

namespace kvhost {

// What the desktop host draws over the game: the error toast and the profiler. Their root joins
// the frame's scene (over everything) only while a picture of it is drawn, so the game and the
// log triggers never meet it in the scene.
class HostOverlay {
public:
    HostOverlay();
    ~HostOverlay();

    void showError(const std::string& text);
    void setProfilerShown(bool on);
    bool profilerShown() const { return profiler_->isVisible(); }
    DevErrorToast& toast() { return *toast_; }
    ProfilerOverlay& profiler() { return *profiler_; }

    // Every frame before it is drawn: the toast's clock and the profiler's figures (`draws` is
    // the draw count of the frame drawn last, the overlay's own draws in it included).
    void beforeFrame(kv::Scene& scene, float dt, uint64_t draws);
    // Around drawing a picture of the frame.
    void attach(kv::Scene& scene);
    void detach(kv::Scene& scene);

private:
    kv::RefPtr<kv::Node> root_;
    DevErrorToast* toast_ = nullptr;
    ProfilerOverlay* profiler_ = nullptr;
    uint64_t ownDraws_ = 0;  // the overlay's part of the last drawn frame
    bool attached_ = false;
    std::chrono::steady_clock::time_point lastFrame_;
};

}  // namespace kvhost
