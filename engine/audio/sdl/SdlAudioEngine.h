#pragma once

#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/sdl/Mixer.h"

namespace kv {

// Desktop backend over SDL2 audio: WAV files are decoded with SDL and mixed by `Mixer` in the
// device callback. Other formats are skipped with one log line per file.
class SdlAudioEngine : public AudioEngine {
public:
    // Opens the default device (SDL_AUDIODRIVER picks the driver); null with a log line when
    // there is none.
    static std::unique_ptr<SdlAudioEngine> create();
    ~SdlAudioEngine() override;

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;

    unsigned playEffect(const std::string& file, bool loop = false) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;

    float backgroundMusicVolume() const override { return musicVolume_; }
    void setBackgroundMusicVolume(float volume) override;
    float effectsVolume() const override { return effectsVolume_; }
    void setEffectsVolume(float volume) override;

    void preloadEffect(const std::string& file) override;
    void unloadEffect(const std::string& file) override;
    void end() override;

    int sampleRate() const { return rate_; }
    // Decodes a file to the device format; null (logged) when unreadable or not WAV.
    Mixer::Clip loadClip(const std::string& file);

private:
    SdlAudioEngine() = default;
    static void callback(void* self, unsigned char* stream, int len);

    class Lock;

    unsigned device_ = 0;
    int rate_ = 0;
    Mixer mixer_;
    std::unordered_map<std::string, Mixer::Clip> effects_;
    std::set<std::string> warned_;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
};

}  // namespace kv
