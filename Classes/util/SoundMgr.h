#pragma once

#include <string>

#include "Classes/util/SoundIds.h"
#include "engine/base/Ref.h"

namespace kv::ui {
class Button;
}

// Plays the game's music and effects by sound id (the keys of "sound.dat", files below
// "Music/") on the engine's sound engine. Ids the table lacks play nothing and change nothing.
// Main thread only.
class CSoundMgr : public kv::Ref {
public:
    static CSoundMgr* GetInst();

    // Starts the id's music, looping, unless that music is already playing.
    void PlayGameBGM(int id);
    void StopGameBGM();
    // Plays the id's effect once.
    void PlayGameSound(int id);
    // The press listener of buttons that carry a sound id (Snd::addSoundIdToButton).
    void onButtonPushed(kv::ui::Button* button);

    void setBGMVolume(float volume);
    float getBGMVolume() const;
    void setSoundVolume(float volume);
    float getSoundVolume() const;

    int getPlayingBGM() const { return musicId_; }
    bool isBGMPlaying() const { return playing_; }

    static constexpr const char* kMusicDir = "Music/";

private:
    CSoundMgr() = default;

    int musicId_ = E_NONE_BGM;
    bool playing_ = false;
};
