// The desktop host: stands in for the phone's activity and renderer. It sets up the writable
// directory and the content roots (in search order), starts the game as the renderer's first
// init would (frame size, application object, launch sequence), then plays frames headless with
// a fixed delta or in real time. HostDisplay draws the frames: in a window, into screenshots, or
// only counted.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "app/AppStart.h"
#include "engine/director/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"
#include "engine/script/ScriptHost.h"
#include "host/HostDevServer.h"
#include "host/HostDisplay.h"
#include "host/HostOptions.h"
#include "host/HostSdk.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) {
    g_stop = 1;
}

// Plays frames until a log line holds `text` (lines come from other threads too); false when
// the wall-clock time-out came first.
bool playUntil(kv::Director& director, kvhost::HostDisplay& display,
               const kvhost::HostOptions& opts, uint64_t& played) {
    std::atomic<bool> seen{false};
    const std::string text = opts.untilText;
    const int sink = kv::addLogSink([&seen, text](kv::LogTag, const std::string& line) {
        if (line.find(text) != std::string::npos) seen = true;
    });
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(opts.timeoutSeconds);
    while (!seen && !g_stop && std::chrono::steady_clock::now() < deadline && display.pump()) {
        director.mainLoop(opts.dt);
        ++played;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kv::removeLogSink(sink);
    if (!seen) kv::log("host: gave up waiting for \"%s\"", text.c_str());
    return seen;
}
}  // namespace

int main(int argc, char** argv) {
    kvhost::HostOptions opts;
    if (!kvhost::parseHostOptions(argc, argv, opts)) return 2;

    auto& fs = kv::FileSystem::instance();
    fs.setWritableDir(opts.writableDir);
    for (auto& root : opts.contentRoots) fs.addSearchPath(root);
    kv::log("host: view %dx%d, writable %s", opts.width, opts.height, fs.writableDir().c_str());

    kvhost::installDevelopmentSdk();
    kvhost::HostDevServer devServer;
    if (opts.devServer && !devServer.start()) return 1;

    auto& director = kv::Director::instance();
    startApplication(opts.width, opts.height);
    kvhost::HostDisplay display(opts.display);
    display.start(opts.width, opts.height);

    uint64_t played = 0;
    int status = 0;
    if (!opts.untilText.empty()) {
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        if (!playUntil(director, display, opts, played)) status = 3;
    } else if (opts.frames >= 0) {
        for (int frame = 0; frame < opts.frames && display.pump(); ++frame, ++played)
            director.mainLoop(opts.dt);
    } else {
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        played = director.runRealTime(1.0 / opts.dt, [&display] {
            return g_stop != 0 || !display.pump() || display.finished();
        });
    }
    kv::log("host: played %llu frames", static_cast<unsigned long long>(played));
    display.stop();
    director.reset();
    stopApplication();
    // The script state is not destroyed with the process; closing it lets its modules free
    // what they hold outside it (the JSON module's buffers).
    kv::ScriptHost::instance().reset();
    devServer.stop();
    return status;
}
