#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace kv {

// One call the game made on the sound engine, as the null backend saw it.
struct AudioCall {
    std::string op;    // the AudioEngine method name, e.g. "playEffect"
    std::string file;  // for play, preload and unload calls
    bool loop = false;
    unsigned id = 0;   // the effect id returned by playEffect, or the one passed to stopEffect
    float volume = 0;  // for the two volume setters, after clamping
    // Compact form for assertions: "playEffect Music/a.wav once #1", "setEffectsVolume 0.50".
    std::string text() const;
};

// Silent backend that keeps the state a real one would (music file, paused or not, the effects
// alive, volumes) and an ordered log of every call, so tests can check what was played, in
// which order and how loud. Effects never end on their own: nothing plays them.
class NullAudioEngine : public AudioEngine {
public:
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return music_ == Music::Playing; }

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

    // --- inspection for tests and tools ---
    const std::vector<AudioCall>& calls() const { return calls_; }
    std::vector<std::string> callTexts() const;
    // Files passed to playEffect, in order.
    std::vector<std::string> playedEffects() const;
    // The current track ("" after stop or end), even while paused.
    const std::string& musicFile() const { return musicFile_; }
    bool isMusicPaused() const { return music_ == Music::Paused; }
    bool isEffectPlaying(unsigned id) const;
    size_t activeEffectCount() const { return effects_.size(); }
    bool isPreloaded(const std::string& file) const;
    void clearCalls() { calls_.clear(); }

private:
    enum class Music { Stopped, Playing, Paused };
    struct Effect {
        std::string file;
        bool paused = false;
    };

    AudioCall& record(const char* op);

    std::vector<AudioCall> calls_;
    std::string musicFile_;
    Music music_ = Music::Stopped;
    std::map<unsigned, Effect> effects_;
    std::vector<std::string> preloaded_;
    unsigned nextId_ = 1;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
};

}  // namespace kv
