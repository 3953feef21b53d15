// The desktop host: stands in for the phone's activity and renderer. It sets up the writable
// directory and the content roots (in search order), starts the game as the renderer's first
// init would (frame size, application object, launch sequence), then plays frames headless with
// a fixed delta or in real time. HostDisplay draws the frames: in a window, into screenshots, or
// only counted.
#include <csignal>
#include <cstdio>

#include "app/AppStart.h"
#include "engine/director/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"
#include "host/HostDevServer.h"
#include "host/HostDisplay.h"
#include "host/HostOptions.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) {
    g_stop = 1;
}
}  // namespace

int main(int argc, char** argv) {
    kvhost::HostOptions opts;
    if (!kvhost::parseHostOptions(argc, argv, opts)) return 2;

    auto& fs = kv::FileSystem::instance();
    fs.setWritableDir(opts.writableDir);
    for (auto& root : opts.contentRoots) fs.addSearchPath(root);
    kv::log("host: view %dx%d, writable %s", opts.width, opts.height, fs.writableDir().c_str());

    kvhost::HostDevServer devServer;
    if (opts.devServer && !devServer.start()) return 1;

    auto& director = kv::Director::instance();
    startApplication(opts.width, opts.height);
    kvhost::HostDisplay display(opts.display);
    display.start(opts.width, opts.height);

    uint64_t played = 0;
    if (opts.frames >= 0) {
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
    devServer.stop();
    return 0;
}
