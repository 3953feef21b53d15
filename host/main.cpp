// The desktop host: stands in for the phone's activity and renderer. It sets up the writable
// directory and the content roots (in search order), starts the game as the renderer's first
// init would (frame size, application object, launch sequence), then plays frames headless with
// a fixed delta or in real time. HostDisplay draws the frames: in a window, into screenshots, or
// only counted.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "Classes/app/AppStart.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"
#include "engine/script/ScriptHost.h"
#include "host/BattleRun.h"
#include "host/HostDevServer.h"
#include "host/HostDisplay.h"
#include "host/HostOptions.h"
#include "host/HostSdk.h"
#include "host/HotReload.h"
#include "host/TriggerRunner.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) {
    g_stop = 1;
}

// Plays fixed-delta frames until a log line holds the --until text and the screenshots the
// triggers started are written; false when the wall-clock time-out came first.
bool playUntil(kv::Director& director, kvhost::HostDisplay& display,
               kvhost::TriggerRunner& triggers, const kvhost::HostOptions& opts, uint64_t& played) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(opts.timeoutSeconds);
    while (!g_stop && std::chrono::steady_clock::now() < deadline && display.pump()) {
        director.mainLoop(opts.dt);
        ++played;
        triggers.afterFrame(director.getTotalTime(), display);
        if (triggers.untilSeen() && triggers.idle() && !display.shotsPending()) break;
        // The network threads get their turn.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const bool seen = triggers.untilSeen();
    triggers.finish();
    if (!seen) kv::log("host: gave up waiting for \"%s\"", opts.untilText.c_str());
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

    // A battle alone needs no login: the SDK's answer would start one under the battle.
    if (opts.battleFile.empty()) kvhost::installDevelopmentSdk();
    kvhost::HostDevServer devServer;
    if (opts.devServer && !devServer.start()) return 1;

    kvhost::TriggerRunner triggers(opts.triggers, opts.untilText);
    auto& director = kv::Director::instance();
    // Script errors on screen while developing; those of the launch wait for the display.
    kvhost::HostDisplay* shown = nullptr;
    std::string earlyError;
    if (opts.devErrors)
        kv::ScriptHost::instance().setErrorListener([&](const std::string& text) {
            if (shown)
                shown->overlay().showError(text);
            else
                earlyError = text;
        });
    startApplication(opts.width, opts.height);
    kvhost::HostDisplay display(opts.display);
    display.start(opts.width, opts.height);
    shown = &display;
    if (!earlyError.empty()) display.overlay().showError(earlyError);
    display.overlay().setProfilerShown(opts.profiler);
    kvhost::HotReload reload(opts.hotReload ? opts.contentRoots : std::vector<std::string>());
    if (opts.hotReload) reload.start();
    // Taps stand in for the player only where no one can tap.
    triggers.setTaps(!display.hasWindow());
    auto afterFrame = [&] { triggers.afterFrame(director.getTotalTime(), display); };
    afterFrame();  // the lines of the launch belong to time 0

    uint64_t played = 0;
    int status = 0;
    if (!opts.battleFile.empty()) {
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        status = kvhost::runBattle(opts, display, triggers, g_stop, played);
    } else if (!opts.untilText.empty() && !display.hasWindow()) {
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        if (!playUntil(director, display, triggers, opts, played)) status = 3;
    } else if (opts.frames >= 0) {
        for (int frame = 0; frame < opts.frames && display.pump(); ++frame, ++played) {
            director.mainLoop(opts.dt);
            afterFrame();
        }
    } else {
        // In real time: at a window until it is closed, headless until the timed shots are in.
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        played = director.runRealTime(1.0 / opts.dt, [&] {
            afterFrame();
            return g_stop != 0 || !display.pump() || display.finished();
        });
    }
    triggers.finish();
    if (!opts.untilText.empty() && display.hasWindow() && !triggers.untilSeen()) {
        kv::log("host: the window was closed before \"%s\"", opts.untilText.c_str());
        status = 3;
    }
    triggers.reportUnfired();
    kv::log("host: played %llu frames (%.2f s of game time)",
            static_cast<unsigned long long>(played), director.getTotalTime());
    kv::ScriptHost::instance().setErrorListener(nullptr);
    display.stop();
    director.reset();
    stopApplication();
    // The script state is not destroyed with the process; closing it lets its modules free
    // what they hold outside it (the JSON module's buffers).
    kv::ScriptHost::instance().reset();
    // What the shutdown handed to the pool (trees of panels closed by it) goes now: no frame
    // comes to drain it.
    kv::AutoreleasePool::instance().drain();
    devServer.stop();
    return status;
}
