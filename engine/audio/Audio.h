#pragma once

#include <memory>

#include "engine/audio/AudioEngine.h"

namespace kv {

// Where the game finds the sound engine. Until a backend is installed it is the null backend, so
// code and tests run without a sound device.
class Audio {
public:
    static AudioEngine& engine();
    // Installs a backend; null puts a fresh null backend back.
    static void setEngine(std::unique_ptr<AudioEngine> engine);
    // The best backend of this build: the SDL one when a device opens, else the null one.
    static std::unique_ptr<AudioEngine> createDefaultEngine();
};

}  // namespace kv
