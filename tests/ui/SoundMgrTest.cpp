/*
 * Checks music, effects by id, effects by file name and the delayed effect queue by reading back
 * the calls that a recording audio engine receives. Ids go through a small sound table written to
 * a temporary directory, while file names passed to Snd::playSound skip the table and are looked
 * for below Music/Snd/. Delays run on a fake clock that the frames helper advances together with
 * the director. The sound managers are singletons, so the fixture resets them before and after
 * each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Classes/data/GameDataMgr.h"
#include "Classes/util/Snd.h"
#include "Classes/util/SndName.h"
#include "Classes/util/SoundMgr.h"
#include "engine/audio/Audio.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/director/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/log/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using Clock = Snd::SndEffectMgr::Clock;

// The sound services over the recording backend, with a sound table of our own and a clock the
// test moves along with the frames.
class SoundMgrTest : public ::testing::Test {
protected:
    // The recording engine is installed before the music is stopped, and its call list is cleared
    // last, so that the calls made by this setup don't show up in a test's expectations.
    void SetUp() override {
        kv::Director::instance().reset();
        auto engine = std::make_unique<kv::NullAudioEngine>();
        // Ownership moves to kv::Audio on the next line. This raw pointer stays usable until
        // TearDown installs a null engine.
        audio = engine.get();
        kv::Audio::setEngine(std::move(engine));
        saved_ = kv::FileSystem::instance().searchPaths();
        // The first two rows are headings, not sounds. Two of the sound rows end in extra carriage
        // returns, which must not end up in the file path.
        dir_.write("data/sound.dat",
                   "id\tname\tfile\n"
                   "sound id\tconstant name\tfile below Music/\n"
                   "100\tE_CHICK_EFFECT\teffect/click.ogg\n"
                   "136\tE_FAILIURE_EFFECT\teffect/fail.ogg\r\r\n"
                   "1000\tE_CITY_BGM\tmusic/city.ogg\n"
                   "1001\tE_BATTLE_BGM\tmusic/battle.ogg\r\r\n");
        kv::FileSystem::instance().setSearchPaths({dir_.path()});
        kv::FileSystem::instance().purgeCache();
        CGameDataMgr::purge();
        CSoundMgr::GetInst()->StopGameBGM();
        Snd::deactivateSndEffect();
        // The clock function captures the fixture, so TearDown has to take it out of the singleton
        // before the fixture is destroyed.
        Snd::SndEffectMgr::getInst()->setClock([this] { return now; });
        audio->clearCalls();
    }
    void TearDown() override {
        Snd::deactivateSndEffect();
        Snd::SndEffectMgr::getInst()->setClock(nullptr);
        CGameDataMgr::purge();
        kv::FileSystem::instance().setSearchPaths(saved_);
        kv::FileSystem::instance().purgeCache();
        kv::Audio::setEngine(nullptr);
        kv::Director::instance().reset();
    }

    // Frames of `dt` seconds, the clock moving with them.
    void frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) {
            // The clock moves before the loop runs, so an effect that falls due within this frame
            // is already due when the frame looks at the queue.
            now += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(dt));
            kv::Director::instance().mainLoop(dt);
        }
    }

    kv::NullAudioEngine* audio = nullptr;
    Clock::time_point now{std::chrono::seconds(1000)};
    kv::LogCapture log_;

private:
    kvtest::TempDir dir_;
    std::vector<std::string> saved_;
};

TEST_F(SoundMgrTest, MusicStartsOnceUntilStopped) {
    CSoundMgr* snd = CSoundMgr::GetInst();
    snd->PlayGameBGM(E_BATTLE_BGM);
    // Asking for the track that is already playing must not reach the engine, which would restart
    // it.
    snd->PlayGameBGM(E_BATTLE_BGM);
    EXPECT_EQ(audio->callTexts(),
              std::vector<std::string>{"playBackgroundMusic Music/music/battle.ogg loop"});
    EXPECT_EQ(snd->getPlayingBGM(), E_BATTLE_BGM);

    // A different track replaces the old one without a stop call in between. After an explicit
    // stop the same id starts again, so stopping also has to forget the current id.
    snd->PlayGameBGM(E_CITY_BGM);
    snd->StopGameBGM();
    snd->PlayGameBGM(E_CITY_BGM);
    EXPECT_EQ(audio->callTexts(),
              (std::vector<std::string>{"playBackgroundMusic Music/music/battle.ogg loop",
                                        "playBackgroundMusic Music/music/city.ogg loop",
                                        "stopBackgroundMusic",
                                        "playBackgroundMusic Music/music/city.ogg loop"}));
}

TEST_F(SoundMgrTest, UnknownIdsPlayNothingAndKeepTheMusic) {
    CSoundMgr* snd = CSoundMgr::GetInst();
    snd->PlayGameBGM(E_CITY_BGM);
    audio->clearCalls();
    // Neither this id nor the effect's has a row in the table from SetUp. The lookup has to fail
    // before the current track is changed, otherwise the manager would report music that is not
    // playing.
    snd->PlayGameBGM(E_GOLDMINE_BGM);
    snd->PlayGameSound(E_REDBAG_EFFECT);
    EXPECT_TRUE(audio->calls().empty());
    EXPECT_EQ(snd->getPlayingBGM(), E_CITY_BGM);
    EXPECT_TRUE(snd->isBGMPlaying());
}

TEST_F(SoundMgrTest, EffectsByIdLoseTheirCarriageReturn) {
    CSoundMgr::GetInst()->PlayGameSound(E_CHICK_EFFECT);
    // This row ends in two carriage returns before the newline; the path must still end in .ogg.
    CSoundMgr::GetInst()->PlayGameSound(E_FAILIURE_EFFECT);
    EXPECT_EQ(audio->playedEffects(),
              (std::vector<std::string>{"Music/effect/click.ogg", "Music/effect/fail.ogg"}));
}

TEST_F(SoundMgrTest, VolumesAreTheEngines) {
    CSoundMgr::GetInst()->setBGMVolume(0.25f);
    // Volumes are limited to 1, so 2.0 reads back as 1.0.
    CSoundMgr::GetInst()->setSoundVolume(2.0f);
    EXPECT_FLOAT_EQ(CSoundMgr::GetInst()->getBGMVolume(), 0.25f);
    EXPECT_FLOAT_EQ(CSoundMgr::GetInst()->getSoundVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio->backgroundMusicVolume(), 0.25f);
}

TEST_F(SoundMgrTest, ImmediateEffectsPlayWithoutTheQueue) {
    // A delay of zero or less bypasses the queue, so both play although the queue is inactive and
    // no frame has run.
    Snd::playSound(0, "sword.mp3");
    Snd::playSound(-1, "shield.mp3");
    EXPECT_EQ(audio->playedEffects(),
              (std::vector<std::string>{"Music/Snd/sword.mp3", "Music/Snd/shield.mp3"}));
}

TEST_F(SoundMgrTest, DelayedEffectsPlayWhenDueInQueueOrder) {
    Snd::activateSndEffect();
    // Queued first but due last: after three frames (0.3 s) the two 0.25 s effects have played in
    // the order they were queued, and this one follows at 0.5 s. An effect due exactly now counts
    // as due.
    Snd::playSound(0.5f, "late.mp3");
    Snd::playSound(0.25f, "early.mp3");
    Snd::playSound(0.25f, "early2.mp3");
    frames(2);  // 0.2 s
    EXPECT_TRUE(audio->playedEffects().empty());
    frames(1);  // 0.3 s
    EXPECT_EQ(audio->playedEffects(),
              (std::vector<std::string>{"Music/Snd/early.mp3", "Music/Snd/early2.mp3"}));
    frames(2);  // 0.5 s
    EXPECT_EQ(audio->playedEffects().size(), 3u);
    EXPECT_EQ(audio->playedEffects().back(), "Music/Snd/late.mp3");
    EXPECT_EQ(Snd::SndEffectMgr::getInst()->pendingCount(), 0u);
}

TEST_F(SoundMgrTest, QueuedEffectsWaitForActivationAndDieWithDeactivation) {
    // The effect is due after 0.1 s, but 0.5 s pass without activation. It stays queued and plays
    // in the first frame after activation, late rather than lost.
    Snd::playSound(0.1f, "waits.mp3");
    frames(5);
    EXPECT_TRUE(audio->playedEffects().empty());
    Snd::activateSndEffect();
    frames(1);
    EXPECT_EQ(audio->playedEffects(), std::vector<std::string>{"Music/Snd/waits.mp3"});

    Snd::playSound(0.5f, "never.mp3");
    frames(2);
    // At 0.2 s of the 0.5 s delay, deactivation empties the queue. Activating again and waiting
    // another second brings nothing back, so the count stays at 1.
    Snd::deactivateSndEffect();
    Snd::activateSndEffect();
    frames(10);
    EXPECT_EQ(audio->playedEffects().size(), 1u);
}

TEST_F(SoundMgrTest, VariantNamesPickOneOfTheirFiles) {
    std::set<std::string> seen;
    // The form *3=hit_%d.mp3 stands for hit_1 to hit_3. With even odds, the chance that 60 draws
    // miss one of the three is below one in a billion.
    for (int i = 0; i < 60; ++i) Snd::playSound(0, "*3=hit_%d.mp3");
    for (const std::string& f : audio->playedEffects()) seen.insert(f);
    EXPECT_EQ(seen, (std::set<std::string>{"Music/Snd/hit_1.mp3", "Music/Snd/hit_2.mp3",
                                           "Music/Snd/hit_3.mp3"}));
}

TEST_F(SoundMgrTest, UnreadableVariantNamesPlayNothing) {
    // Counts that are not positive, formats without exactly one integer conversion, and formats
    // that would read arguments that are not there.
    for (const char* name : {"*0=hit_%d.mp3", "*-2=hit_%d.mp3", "*=hit_%d.mp3", "*3=hit.mp3",
                             "*3=hit_%d_%d.mp3", "*3=hit_%s.mp3", "*3=%n", "*3=%ld.mp3",
                             "*3=%*d.mp3", "*3=%999d.mp3", "*3", "*99999999999=a%d", "*"}) {
        Snd::playSound(0, name);
        EXPECT_TRUE(audio->playedEffects().empty()) << name;
    }
    // A doubled percent sign is a literal and does not count as a conversion, so this name has
    // exactly one. The number is drawn from 1 to 2, hence either file is accepted.
    Snd::playSound(0, "*2=crit_%%_%02d.mp3");
    ASSERT_EQ(audio->playedEffects().size(), 1u);
    EXPECT_TRUE(audio->playedEffects()[0] == "Music/Snd/crit_%_01.mp3" ||
                audio->playedEffects()[0] == "Music/Snd/crit_%_02.mp3");
}

TEST(SndNameTest, VariantFormReading) {
    int n = 0;
    std::string format;
    // Spaces around the count are ignored, and the format ends at the first space, so " tail" is
    // dropped.
    ASSERT_TRUE(Snd::parseVariantName("* 12 =a_%d.ogg tail", n, format));
    EXPECT_EQ(n, 12);
    EXPECT_EQ(format, "a_%d.ogg");
    EXPECT_FALSE(Snd::parseVariantName("plain.ogg", n, format));
    std::string out;
    // The sign flag and a width of 3 turn 7 into " +7", which gives "x +7".
    EXPECT_TRUE(Snd::formatVariant("x%+3i", 7, out));
    EXPECT_EQ(out, "x +7");
    // The middle %% is a literal percent sign, which leaves two integer conversions for one
    // argument, so the format is refused.
    EXPECT_FALSE(Snd::formatVariant("x%d%%%d", 7, out));
}

}  // namespace
