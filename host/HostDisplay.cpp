/*
 * Chooses for each frame between real rendering and mere counting, and delivers the rendered
 * pixels to screenshots, a one-time grab and the window. start() installs drawFrame as the
 * director's draw hook, so frames are drawn from within the director's loop, while pump() is
 * called by the loop around it. Both renderers leave their draw count in lastDraws_, which the
 * overlay is given on the following frame.
 */
#include "host/HostDisplay.h"

#include <cstdio>

#include "engine/director/Director.h"
#include "engine/log/Log.h"

namespace kvhost {

HostDisplay::HostDisplay(const DisplayOptions& options) : options_(options), schedule_(options) {}

HostDisplay::~HostDisplay() {
    stop();
}

void HostDisplay::start(int width, int height) {
    if (options_.window) {
        std::string why;
        if (window_.open(width, height, why)) {
            kv::log("host: window %dx%d", width, height);
        } else {
            kv::log("host: no window: %s; running headless", why.c_str());
            std::fprintf(stderr, "kelvora-host: --window: %s; running headless\n", why.c_str());
        }
    }
    window_.input().onProfilerKey = [this] {
        overlay_.setProfilerShown(!overlay_.profilerShown());
    };
    kv::Director::instance().setDrawHook([this](kv::Scene& scene) { drawFrame(scene); });
    started_ = true;
}

void HostDisplay::drawFrame(kv::Scene& scene) {
    auto& director = kv::Director::instance();
    // The time at which this frame ends: a total of 2.0 s and a delta of 0.5 s make shots due up
    // to 2.5 s.
    double time = director.getTotalTime() + director.getDeltaTime();
    std::vector<std::string> shots = schedule_.due(time);
    overlay_.beforeFrame(scene, director.getDeltaTime(), lastDraws_);
    if (!hasWindow() && shots.empty() && !grab_) {
        null_.render(scene);
        lastDraws_ = null_.stats().drawCalls;
        return;
    }
    // The overlay is part of the scene only while the pixels are rendered, so game code does not
    // meet it there.
    overlay_.attach(scene);
    cpu_.render(scene);
    overlay_.detach(scene);
    lastDraws_ = cpu_.stats().drawCalls;
    for (const std::string& file : shots) {
        if (cpu_.screenshot(file)) kv::log("host: screenshot %s at %.3f s", file.c_str(), time);
    }
    if (grab_) {
        // The slot is emptied before the call, so a callback may ask for another grab without
        // having it wiped afterwards.
        Grab grab = std::move(grab_);
        grab_ = nullptr;
        grab(cpu_.frameRGBA(), cpu_.frameWidth(), cpu_.frameHeight());
    }
    if (hasWindow()) window_.present(cpu_.framePixels(), cpu_.frameWidth(), cpu_.frameHeight());
}

bool HostDisplay::pump() {
    return !hasWindow() || window_.pumpEvents();
}

bool HostDisplay::finished() const {
    return !hasWindow() && !options_.screenshotsAt.empty() && schedule_.finished();
}

void HostDisplay::stop() {
    // The destructor calls this again after an explicit stop; the flag keeps the hook from being
    // cleared and the missed shots from being logged twice.
    if (!started_) return;
    started_ = false;
    kv::Director::instance().setDrawHook(nullptr);
    for (const ScreenshotAt& shot : schedule_.pending())
        kv::log("host: the run ended before %.3f s, no screenshot %s", shot.seconds,
                shot.file.c_str());
}

}  // namespace kvhost
