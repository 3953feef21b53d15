/*
 * Owns the one sound engine of the program in a function-local static, built as a null backend on
 * first use, so engine() has an object to return even before setEngine is called.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/null/NullAudioEngine.h"
#include "engine/log/Log.h"
#if KV_HAVE_SDL2
#include "engine/audio/sdl/SdlAudioEngine.h"
#endif

namespace kv {

namespace {

std::unique_ptr<AudioEngine>& slot() {
    static std::unique_ptr<AudioEngine> engine = std::make_unique<NullAudioEngine>();
    return engine;
}

}  // namespace

AudioEngine& Audio::engine() {
    return *slot();
}

void Audio::setEngine(std::unique_ptr<AudioEngine> engine) {
    // The assignment destroys the previous engine, so references obtained from engine() earlier
    // must not be used afterwards.
    slot() = engine ? std::move(engine) : std::make_unique<NullAudioEngine>();
}

std::unique_ptr<AudioEngine> Audio::createDefaultEngine() {
#if KV_HAVE_SDL2
    if (auto sdl = SdlAudioEngine::create()) return sdl;
    log("Audio: no sound device, using the silent backend");
#else
    log("Audio: built without SDL, using the silent backend");
#endif
    return std::make_unique<NullAudioEngine>();
}

}  // namespace kv
