/*
 * Imitates a sound backend without making sound. Each playback, volume and preload call is
 * appended to a log through record() and also updates a small model: a music state, a map of live
 * effects by id, the volumes and the preloaded names. The inspection methods read either the log
 * or the model, so clearing the log leaves the playback state alone.
 */
#include "engine/audio/null/NullAudioEngine.h"

#include <algorithm>
#include <cstdio>

namespace kv {

// Volume calls print only the number. Others add the file if there is one, and the id if it is not
// 0; playEffect prints its id even then, so a refused effect shows as "playEffect once #0".
std::string AudioCall::text() const {
    std::string out = op;
    if (op == "setBackgroundMusicVolume" || op == "setEffectsVolume") {
        char buf[32];
        std::snprintf(buf, sizeof buf, " %.2f", volume);
        return out + buf;
    }
    if (!file.empty()) out += " " + file;
    if (op == "playBackgroundMusic" || op == "playEffect") out += loop ? " loop" : " once";
    if (id != 0 || op == "playEffect") out += " #" + std::to_string(id);
    return out;
}

// The reference points into calls_ and is valid only until the next record(), which may reallocate
// the vector.
AudioCall& NullAudioEngine::record(const char* op) {
    calls_.emplace_back();
    calls_.back().op = op;
    return calls_.back();
}

void NullAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    AudioCall& c = record("playBackgroundMusic");
    c.file = file;
    c.loop = loop;
    musicFile_ = file;
    // An empty name still replaces the current track, and leaves the music stopped.
    music_ = file.empty() ? Music::Stopped : Music::Playing;
}

void NullAudioEngine::stopBackgroundMusic() {
    record("stopBackgroundMusic");
    musicFile_.clear();
    music_ = Music::Stopped;
}

void NullAudioEngine::pauseBackgroundMusic() {
    record("pauseBackgroundMusic");
    // Only playing music can become paused, so a resume after a stop finds nothing to continue.
    if (music_ == Music::Playing) music_ = Music::Paused;
}

void NullAudioEngine::resumeBackgroundMusic() {
    record("resumeBackgroundMusic");
    if (music_ == Music::Paused) music_ = Music::Playing;
}

unsigned NullAudioEngine::playEffect(const std::string& file, bool loop) {
    AudioCall& c = record("playEffect");
    c.file = file;
    c.loop = loop;
    // The call is already logged with id 0 here, and no id is used up.
    if (file.empty()) return 0;
    c.id = nextId_++;
    effects_[c.id] = Effect{file};
    return c.id;
}

void NullAudioEngine::stopEffect(unsigned id) {
    record("stopEffect").id = id;
    effects_.erase(id);
}

void NullAudioEngine::pauseAllEffects() {
    record("pauseAllEffects");
    // Marks the effects alive now; one started later plays even though the others are held.
    for (auto& [id, e] : effects_) e.paused = true;
}

void NullAudioEngine::resumeAllEffects() {
    record("resumeAllEffects");
    for (auto& [id, e] : effects_) e.paused = false;
}

void NullAudioEngine::stopAllEffects() {
    record("stopAllEffects");
    effects_.clear();
}

void NullAudioEngine::setBackgroundMusicVolume(float volume) {
    // Clamped before logging, so a request for 1.5 is logged as 1.00.
    musicVolume_ = clampVolume(volume);
    record("setBackgroundMusicVolume").volume = musicVolume_;
}

void NullAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    record("setEffectsVolume").volume = effectsVolume_;
}

void NullAudioEngine::preloadEffect(const std::string& file) {
    record("preloadEffect").file = file;
    // Names are kept once, however often they are preloaded.
    if (!isPreloaded(file)) preloaded_.push_back(file);
}

void NullAudioEngine::unloadEffect(const std::string& file) {
    record("unloadEffect").file = file;
    preloaded_.erase(std::remove(preloaded_.begin(), preloaded_.end(), file), preloaded_.end());
}

void NullAudioEngine::end() {
    // The log, the volumes and the id counter survive, so ids are not reused after end().
    record("end");
    musicFile_.clear();
    music_ = Music::Stopped;
    effects_.clear();
    preloaded_.clear();
}

std::vector<std::string> NullAudioEngine::callTexts() const {
    std::vector<std::string> out;
    for (auto& c : calls_) out.push_back(c.text());
    return out;
}

std::vector<std::string> NullAudioEngine::playedEffects() const {
    std::vector<std::string> out;
    for (auto& c : calls_)
        if (c.op == "playEffect") out.push_back(c.file);
    return out;
}

bool NullAudioEngine::isEffectPlaying(unsigned id) const {
    auto it = effects_.find(id);
    return it != effects_.end() && !it->second.paused;
}

bool NullAudioEngine::isPreloaded(const std::string& file) const {
    return std::find(preloaded_.begin(), preloaded_.end(), file) != preloaded_.end();
}

}  // namespace kv
