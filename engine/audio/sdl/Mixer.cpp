/*
 * Sums one music voice and a list of effect voices into a stereo float buffer. Each voice shares
 * ownership of its clip and keeps its own read position, so one clip can sound several times at
 * once. mix() advances the positions and removes voices that have ended.
 */
#include "engine/audio/sdl/Mixer.h"

#include <algorithm>

namespace kv {

void Mixer::playMusic(Clip clip, bool loop) {
    // Resetting the whole voice also clears a pause left from the previous track.
    music_ = Voice{};
    if (!clip || clip->empty()) return;
    music_.clip = std::move(clip);
    music_.loop = loop;
}

unsigned Mixer::playEffect(Clip clip, bool loop) {
    // Empty clips must stay out: a looping one would never advance the loop in addVoice.
    if (!clip || clip->empty()) return 0;
    unsigned id = nextId_++;
    // After the counter wraps, 0 is skipped because it means failure.
    if (nextId_ == 0) nextId_ = 1;
    effects_.push_back(Voice{std::move(clip), 0, loop, false, id});
    return id;
}

void Mixer::stopEffect(unsigned id) {
    effects_.erase(std::remove_if(effects_.begin(), effects_.end(),
                                  [id](const Voice& v) { return v.id == id; }),
                   effects_.end());
}

void Mixer::pauseEffects(bool paused) {
    for (auto& v : effects_) v.paused = paused;
}

bool Mixer::isEffectActive(unsigned id) const {
    return std::any_of(effects_.begin(), effects_.end(),
                       [id](const Voice& v) { return v.id == id; });
}

bool Mixer::addVoice(Voice& v, float volume, float* out, size_t floats) {
    if (v.paused) return true;
    const std::vector<float>& samples = *v.clip;
    size_t done = 0;
    while (done < floats) {
        if (v.pos >= samples.size()) {
            if (!v.loop) return false;
            // With 6 samples and a buffer of 8 floats, the first pass adds 6 and the second adds 2
            // from the start of the clip.
            v.pos = 0;
        }
        size_t n = std::min(floats - done, samples.size() - v.pos);
        for (size_t i = 0; i < n; ++i) out[done + i] += samples[v.pos + i] * volume;
        v.pos += n;
        done += n;
    }
    // A voice that ended exactly at the buffer's end is dropped now rather than one call later.
    return v.loop || v.pos < samples.size();
}

void Mixer::mix(float* out, size_t frames) {
    const size_t floats = frames * 2;
    std::fill(out, out + floats, 0.f);
    if (music_.clip && !addVoice(music_, musicVolume_, out, floats)) music_ = Voice{};
    size_t kept = 0;
    for (size_t i = 0; i < effects_.size(); ++i) {
        if (!addVoice(effects_[i], effectsVolume_, out, floats)) continue;
        // Moves surviving voices down over ended ones, keeping their order.
        if (kept != i) effects_[kept] = std::move(effects_[i]);
        ++kept;
    }
    effects_.resize(kept);
    // Clipping waits until all voices are added, so 0.8 + 0.7 - 0.6 gives 0.9 and not 0.4.
    for (size_t i = 0; i < floats; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

}  // namespace kv
