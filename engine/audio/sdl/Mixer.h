#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace kv {

// Software mixer behind the SDL backend: one music voice and any number of effect voices over
// decoded clips (interleaved stereo float samples at the device rate). It knows nothing of SDL,
// so it is tested on its own; the backend calls it under the device lock.
class Mixer {
public:
    using Clip = std::shared_ptr<const std::vector<float>>;

    void playMusic(Clip clip, bool loop);
    void stopMusic() { music_ = Voice{}; }
    void pauseMusic() { music_.paused = true; }
    void resumeMusic() { music_.paused = false; }
    // A track is set, not paused and (if not looping) not played to its end.
    bool isMusicPlaying() const { return music_.clip && !music_.paused; }

    // Returns the new voice's id (never 0), or 0 for an empty clip.
    unsigned playEffect(Clip clip, bool loop);
    void stopEffect(unsigned id);
    void pauseEffects(bool paused);
    void stopEffects() { effects_.clear(); }
    bool isEffectActive(unsigned id) const;
    size_t activeEffectCount() const { return effects_.size(); }

    void setMusicVolume(float v) { musicVolume_ = v; }
    void setEffectsVolume(float v) { effectsVolume_ = v; }

    // Overwrites `out` (frames * 2 floats) with the sum of all voices, clipped to [-1, 1].
    // Finished voices are dropped; a looping voice wraps around within the same buffer.
    void mix(float* out, size_t frames);

private:
    struct Voice {
        Clip clip;
        size_t pos = 0;  // in floats
        bool loop = false;
        bool paused = false;
        unsigned id = 0;
    };

    // Adds the voice into `out`; returns false when a non-looping voice has ended.
    static bool addVoice(Voice& v, float volume, float* out, size_t floats);

    Voice music_;
    std::vector<Voice> effects_;
    unsigned nextId_ = 1;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
};

}  // namespace kv
