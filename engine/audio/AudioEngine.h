#pragma once

#include <string>

namespace kv {

// The sound engine: one background music track and any number of short effects. File names go
// through the file search. Volumes are 0..1 (out-of-range values are clamped). Main thread only.
class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    // Starts `file` as the background music, replacing the current track.
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    // Stops the music; a later resume does nothing.
    virtual void stopBackgroundMusic() = 0;
    // Holds the music where it is (going to the background).
    virtual void pauseBackgroundMusic() = 0;
    // Continues paused music from where it was held.
    virtual void resumeBackgroundMusic() = 0;
    // True while a track is started and neither paused, stopped nor played to its end.
    virtual bool isBackgroundMusicPlaying() const = 0;

    // Plays `file` as an effect; returns its id, or 0 when it cannot be played.
    virtual unsigned playEffect(const std::string& file, bool loop = false) = 0;
    // Stops one effect; unknown or finished ids are ignored.
    virtual void stopEffect(unsigned id) = 0;
    // Holds every effect now playing.
    virtual void pauseAllEffects() = 0;
    // Continues every held effect.
    virtual void resumeAllEffects() = 0;
    // Stops every effect.
    virtual void stopAllEffects() = 0;

    // Music volume, 0..1.
    virtual float backgroundMusicVolume() const = 0;
    // Sets the music volume (clamped to 0..1).
    virtual void setBackgroundMusicVolume(float volume) = 0;
    // Effect volume, 0..1, applied to every effect.
    virtual float effectsVolume() const = 0;
    // Sets the effect volume (clamped to 0..1).
    virtual void setEffectsVolume(float volume) = 0;

    // Loads an effect ahead of its first use.
    virtual void preloadEffect(const std::string& file) = 0;
    // Drops a loaded effect; playing copies finish normally.
    virtual void unloadEffect(const std::string& file) = 0;

    // Stops everything and releases the device; the engine stays usable but silent.
    virtual void end() = 0;

protected:
    // Volumes from outside (scripts, settings) may be anything; NaN becomes 0.
    static float clampVolume(float v) { return v >= 0.f ? (v <= 1.f ? v : 1.f) : 0.f; }
};

}  // namespace kv
