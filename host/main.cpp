// The desktop host: stands in for the phone's activity and renderer. It sets up the view and
// the writable directory, then plays frames headless with a fixed delta or in real time.
#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"
#include "host/HostOptions.h"

int main(int argc, char** argv) {
    kvhost::HostOptions opts;
    if (!kvhost::parseHostOptions(argc, argv, opts)) return 2;

    auto& fs = kv::FileSystem::instance();
    fs.setWritableDir(opts.writableDir);
    for (auto& root : opts.contentRoots) fs.addSearchPath(root);
    kv::log("host: view %dx%d, writable %s", opts.width, opts.height, fs.writableDir().c_str());

    auto frameTime = std::chrono::duration<double>(opts.dt);
    for (int frame = 0; opts.frames < 0 || frame < opts.frames; ++frame) {
        kv::AutoreleasePool::instance().drain();
        if (opts.frames < 0) std::this_thread::sleep_for(frameTime);
    }
    kv::log("host: played %d frames", opts.frames);
    return 0;
}
