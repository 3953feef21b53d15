/*
 * Looks up a sound id in the game data and passes the file to the audio engine. Music also records
 * its id and a playing flag, which decide whether a later request starts anything; effects and
 * volumes leave that state alone.
 */
#include "Classes/util/SoundMgr.h"

#include "Classes/data/GameDataMgr.h"
#include "engine/audio/Audio.h"

namespace {

const SsoundCfg* soundRecord(int id) {
    return CGameDataMgr::GetInst()->GetSoundCfg(id);
}

}  // namespace

CSoundMgr* CSoundMgr::GetInst() {
    // Allocated once and not deleted, so it stays usable during static destruction at exit.
    static CSoundMgr* instance = new CSoundMgr();
    return instance;
}

void CSoundMgr::PlayGameBGM(int id) {
    // After StopGameBGM the flag is false, so the same id starts again.
    if (playing_ && id == musicId_) return;
    const SsoundCfg* rec = soundRecord(id);
    if (!rec) return;
    std::string file = rec->fileName;
    while (!file.empty() && (file.back() == '\r' || file.back() == '\n')) file.pop_back();
    kv::Audio::engine().playBackgroundMusic(kMusicDir + file, true);
    musicId_ = id;
    playing_ = true;
}

void CSoundMgr::StopGameBGM() {
    kv::Audio::engine().stopBackgroundMusic();
    musicId_ = E_NONE_BGM;
    playing_ = false;
}

void CSoundMgr::PlayGameSound(int id) {
    const SsoundCfg* rec = soundRecord(id);
    if (!rec) return;
    const std::string& name = rec->fileName;
    // Cuts at the first carriage return; without one, find gives npos and substr keeps the whole
    // name.
    kv::Audio::engine().playEffect(kMusicDir + name.substr(0, name.find('\r')));
}

void CSoundMgr::setBGMVolume(float volume) {
    kv::Audio::engine().setBackgroundMusicVolume(volume);
}

float CSoundMgr::getBGMVolume() const {
    return kv::Audio::engine().backgroundMusicVolume();
}

void CSoundMgr::setSoundVolume(float volume) {
    kv::Audio::engine().setEffectsVolume(volume);
}

float CSoundMgr::getSoundVolume() const {
    return kv::Audio::engine().effectsVolume();
}
