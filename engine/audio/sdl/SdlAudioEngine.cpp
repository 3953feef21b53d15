/*
 * Plays WAV files through an SDL audio device. loadClip turns a file into stereo float samples at
 * the device rate, the mixer holds them as voices, and SDL calls callback() on its own thread to
 * fetch the next buffer. The mixer is shared with that thread, so it is touched under Lock while
 * the device is open; the clip cache and the stored volumes are used only by the calling side.
 * After end() device_ is 0, which turns locking into a no-op and makes play requests silent.
 */
#include "engine/audio/sdl/SdlAudioEngine.h"

#if KV_HAVE_SDL2

#include <SDL.h>

#include <cstring>

#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"

namespace kv {

namespace {

constexpr int kWantedRate = 44100;

// The 12 bytes cover both tags: "RIFF" at offset 0 and "WAVE" at offset 8.
bool looksLikeWav(const std::vector<uint8_t>& d) {
    return d.size() >= 12 && std::memcmp(d.data(), "RIFF", 4) == 0 &&
           std::memcmp(d.data() + 8, "WAVE", 4) == 0;
}

}  // namespace

// Holds the device lock so the callback never sees the mixer half-changed.
class SdlAudioEngine::Lock {
public:
    explicit Lock(unsigned device) : device_(device) {
        // Device 0 means closed; then no callback runs and there is nothing to lock.
        if (device_) SDL_LockAudioDevice(device_);
    }
    ~Lock() {
        if (device_) SDL_UnlockAudioDevice(device_);
    }

private:
    unsigned device_;
};

std::unique_ptr<SdlAudioEngine> SdlAudioEngine::create() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("Audio: SDL audio unavailable: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlAudioEngine> engine(new SdlAudioEngine());
    SDL_AudioSpec want{};
    want.freq = kWantedRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    // Frames per callback: 1024 at 44100 Hz is about 23 ms of sound.
    want.samples = 1024;
    want.callback = &SdlAudioEngine::callback;
    // SDL keeps this raw pointer, so the engine must stay at its address until the device is
    // closed.
    want.userdata = engine.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts from our float stereo to whatever the device wants.
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (dev == 0) {
        log("Audio: cannot open a sound device: %s", SDL_GetError());
        // Balances the init above. The engine destroyed on return still has device_ 0, so its
        // end() does not quit the subsystem a second time.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    engine->device_ = dev;
    engine->rate_ = have.freq;
    // SDL opens devices paused; callbacks start here, after device_ and rate_ are set.
    SDL_PauseAudioDevice(dev, 0);
    log("Audio: SDL device open (%s, %d Hz)", SDL_GetCurrentAudioDriver(), have.freq);
    return engine;
}

SdlAudioEngine::~SdlAudioEngine() {
    // Closes the device while mixer_ still exists, since the callback uses it.
    end();
}

void SdlAudioEngine::callback(void* self, unsigned char* stream, int len) {
    auto* engine = static_cast<SdlAudioEngine*>(self);
    // A frame is two floats, 8 bytes, so a buffer of 8192 bytes holds 1024 frames.
    size_t frames = static_cast<size_t>(len) / (2 * sizeof(float));
    engine->mixer_.mix(reinterpret_cast<float*>(stream), frames);
}

Mixer::Clip SdlAudioEngine::loadClip(const std::string& file) {
    auto bytes = FileSystem::instance().readBytes(file);
    if (!bytes) {
        log("Audio: cannot read %s", file.c_str());
        return nullptr;
    }
    if (!looksLikeWav(*bytes)) {
        // insert() reports true only for a new name, which limits the message to one per file.
        if (warned_.insert(file).second) log("Audio: %s is not WAV, not played", file.c_str());
        return nullptr;
    }
    SDL_AudioSpec spec{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    // The 1 makes SDL close rw, also when loading fails.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len)) {
        log("Audio: cannot decode %s: %s", file.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 2, rate_) <
        0) {
        log("Audio: cannot convert %s: %s", file.c_str(), SDL_GetError());
        SDL_FreeWAV(buf);
        return nullptr;
    }
    // SDL converts in place, so the buffer needs room for the largest intermediate size. 1000
    // bytes of 16-bit mono at the device rate become 500 frames, or 4000 bytes of stereo float.
    std::vector<Uint8> work(static_cast<size_t>(len) * cvt.len_mult);
    std::memcpy(work.data(), buf, len);
    SDL_FreeWAV(buf);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        log("Audio: cannot convert %s: %s", file.c_str(), SDL_GetError());
        return nullptr;
    }
    size_t outBytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : len;
    auto samples = std::make_shared<std::vector<float>>(outBytes / sizeof(float));
    std::memcpy(samples->data(), work.data(), samples->size() * sizeof(float));
    return samples;
}

void SdlAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    // Read and decoded before locking, so the callback is not held up by file work. A null clip
    // still goes to the mixer, so a file that fails to load ends the current track.
    Mixer::Clip clip = device_ ? loadClip(file) : nullptr;
    Lock lock(device_);
    mixer_.playMusic(std::move(clip), loop);
}

void SdlAudioEngine::stopBackgroundMusic() {
    Lock lock(device_);
    mixer_.stopMusic();
}

void SdlAudioEngine::pauseBackgroundMusic() {
    Lock lock(device_);
    mixer_.pauseMusic();
}

void SdlAudioEngine::resumeBackgroundMusic() {
    Lock lock(device_);
    mixer_.resumeMusic();
}

bool SdlAudioEngine::isBackgroundMusicPlaying() const {
    Lock lock(device_);
    return mixer_.isMusicPlaying();
}

unsigned SdlAudioEngine::playEffect(const std::string& file, bool loop) {
    if (!device_) return 0;
    auto it = effects_.find(file);
    // A cached clip avoids decoding again. Failed loads are not cached and are tried anew at the
    // next call.
    Mixer::Clip clip = it != effects_.end() ? it->second : loadClip(file);
    if (!clip) return 0;
    effects_[file] = clip;
    Lock lock(device_);
    return mixer_.playEffect(std::move(clip), loop);
}

void SdlAudioEngine::stopEffect(unsigned id) {
    Lock lock(device_);
    mixer_.stopEffect(id);
}

void SdlAudioEngine::pauseAllEffects() {
    Lock lock(device_);
    mixer_.pauseEffects(true);
}

void SdlAudioEngine::resumeAllEffects() {
    Lock lock(device_);
    mixer_.pauseEffects(false);
}

void SdlAudioEngine::stopAllEffects() {
    Lock lock(device_);
    mixer_.stopEffects();
}

void SdlAudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    Lock lock(device_);
    mixer_.setMusicVolume(musicVolume_);
}

void SdlAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    Lock lock(device_);
    mixer_.setEffectsVolume(effectsVolume_);
}

void SdlAudioEngine::preloadEffect(const std::string& file) {
    if (!device_ || effects_.count(file)) return;
    if (Mixer::Clip clip = loadClip(file)) effects_[file] = std::move(clip);
}

void SdlAudioEngine::unloadEffect(const std::string& file) {
    // No lock, as the callback does not use this map. Voices still playing share ownership of the
    // clip and keep it alive.
    effects_.erase(file);
}

void SdlAudioEngine::end() {
    if (!device_) return;
    // Closing comes first: once it returns no callback runs, so the mixer can be cleared without a
    // lock.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    mixer_.stopMusic();
    mixer_.stopEffects();
    effects_.clear();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace kv

#endif  // KV_HAVE_SDL2
