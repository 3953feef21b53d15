/*
 * Exercises the sound code without needing a real sound device. The null engine is checked through
 * its call log and its state, the locator by swapping engines in and out, and the mixer by
 * rendering small blocks into a buffer and comparing samples. Where SDL2 is built in, its engine
 * runs on SDL's dummy driver with WAV files made on the spot, and a driver name that cannot work
 * shows the fallback to the null engine.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/audio/Audio.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/audio/sdl/Mixer.h"
#include "engine/log/LogCapture.h"
#include "tests/support/TempDir.h"
#if KV_HAVE_SDL2
#include "engine/audio/sdl/SdlAudioEngine.h"
#endif

using ::testing::ElementsAre;

namespace {

TEST(AudioTest, NullBackendLogsEveryCallInOrder) {
    kv::NullAudioEngine audio;
    audio.playBackgroundMusic("Music/city.mp3", true);
    audio.setBackgroundMusicVolume(0.5f);
    // Ids count up from 1 in the order of the calls, so the log can tie "stopEffect #1" to the
    // click. 0 is never a valid id.
    unsigned click = audio.playEffect("Music/click.wav");
    unsigned rain = audio.playEffect("Music/rain.wav", true);
    audio.stopEffect(click);
    audio.pauseBackgroundMusic();
    audio.setEffectsVolume(0.25f);
    audio.end();

    EXPECT_THAT(
        audio.callTexts(),
        ElementsAre("playBackgroundMusic Music/city.mp3 loop", "setBackgroundMusicVolume 0.50",
                    "playEffect Music/click.wav once #1", "playEffect Music/rain.wav loop #2",
                    "stopEffect #1", "pauseBackgroundMusic", "setEffectsVolume 0.25", "end"));
    EXPECT_THAT(audio.playedEffects(), ElementsAre("Music/click.wav", "Music/rain.wav"));
    EXPECT_NE(click, rain);
}

TEST(AudioTest, NullBackendKeepsMusicAndEffectState) {
    kv::NullAudioEngine audio;
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();  // nothing to resume
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());

    audio.playBackgroundMusic("Music/battle.mp3", true);
    // Paused music counts as not playing but keeps its file name, so resume can pick it up again.
    // Stopping clears the name, and a later resume has nothing to start.
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(audio.isMusicPaused());
    EXPECT_EQ(audio.musicFile(), "Music/battle.mp3");
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    audio.resumeBackgroundMusic();  // stopped music does not come back
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.musicFile(), "");

    unsigned a = audio.playEffect("Music/a.wav");
    unsigned b = audio.playEffect("Music/b.wav");
    // An empty name starts nothing and returns 0, the id that stands for no sound.
    EXPECT_EQ(audio.playEffect(""), 0u);
    // Pausing makes an effect report that it is not playing although its id stays valid. After the
    // resume only the explicitly stopped one is gone.
    audio.pauseAllEffects();
    EXPECT_FALSE(audio.isEffectPlaying(a));
    audio.resumeAllEffects();
    audio.stopEffect(a);
    audio.stopEffect(999);  // unknown ids are ignored
    EXPECT_FALSE(audio.isEffectPlaying(a));
    EXPECT_TRUE(audio.isEffectPlaying(b));
    audio.stopAllEffects();
    EXPECT_EQ(audio.activeEffectCount(), 0u);

    audio.preloadEffect("Music/c.wav");
    EXPECT_TRUE(audio.isPreloaded("Music/c.wav"));
    audio.unloadEffect("Music/c.wav");
    EXPECT_FALSE(audio.isPreloaded("Music/c.wav"));
}

TEST(AudioTest, VolumesAreClampedToTheUnitRange) {
    // NaN compares false with everything, so a plain test against both limits would let it
    // through; it has to come out as 0.
    struct Case {
        float in;
        float out;
    } cases[] = {{0.3f, 0.3f}, {-0.5f, 0.f}, {1.5f, 1.f},
                 {0.f, 0.f},   {1.f, 1.f},   {std::numeric_limits<float>::quiet_NaN(), 0.f}};
    for (const Case& c : cases) {
        // A new engine for each case, so that the last logged call belongs to this case.
        kv::NullAudioEngine audio;
        audio.setBackgroundMusicVolume(c.in);
        audio.setEffectsVolume(c.in);
        EXPECT_FLOAT_EQ(audio.backgroundMusicVolume(), c.out) << c.in;
        EXPECT_FLOAT_EQ(audio.effectsVolume(), c.out) << c.in;
        // The log holds the clamped volume too, not the raw argument.
        EXPECT_FLOAT_EQ(audio.calls().back().volume, c.out) << c.in;
    }
}

TEST(AudioTest, LocatorStartsWithTheNullBackendAndRestoresIt) {
    // This holds only while nothing earlier in the process has left another engine installed, so a
    // test that installs one has to put the null backend back.
    auto* initial = dynamic_cast<kv::NullAudioEngine*>(&kv::Audio::engine());
    ASSERT_NE(initial, nullptr);

    auto mine = std::make_unique<kv::NullAudioEngine>();
    // Taken before the move, because the unique_ptr can't be relied on afterwards. It is read only
    // while this engine is installed.
    kv::NullAudioEngine* raw = mine.get();
    kv::Audio::setEngine(std::move(mine));
    kv::Audio::engine().playEffect("Music/x.wav");
    EXPECT_THAT(raw->playedEffects(), ElementsAre("Music/x.wav"));

    // Passing null does not leave the locator empty: engine() still returns a reference to a
    // working null engine.
    kv::Audio::setEngine(nullptr);
    EXPECT_NE(dynamic_cast<kv::NullAudioEngine*>(&kv::Audio::engine()), nullptr);
}

// --- the software mixer behind the SDL backend ---

kv::Mixer::Clip constantClip(float value, size_t frames) {
    // Samples are interleaved stereo, two floats a frame, so 8 frames need 16 values.
    return std::make_shared<std::vector<float>>(frames * 2, value);
}

TEST(AudioTest, MixerSumsVoicesAtTheirVolumesAndClips) {
    kv::Mixer mixer;
    mixer.playMusic(constantClip(0.5f, 8), true);
    mixer.playEffect(constantClip(0.25f, 8), false);
    mixer.setMusicVolume(0.5f);
    mixer.setEffectsVolume(1.f);
    // Four frames are half of each clip, so both voices are still sounding when the second block
    // is mixed.
    std::vector<float> out(4 * 2);
    mixer.mix(out.data(), 4);
    EXPECT_FLOAT_EQ(out[0], 0.5f * 0.5f + 0.25f);
    // Index 7 is the right channel of the fourth and last frame, which shows that the whole block
    // was filled.
    EXPECT_FLOAT_EQ(out[7], 0.5f);

    mixer.setMusicVolume(1.f);
    mixer.playEffect(constantClip(0.9f, 8), false);
    mixer.mix(out.data(), 4);
    EXPECT_FLOAT_EQ(out[0], 1.f);  // 0.5 + 0.25 + 0.9 clipped
}

TEST(AudioTest, MixerLoopsWrapAndFinishedEffectsAreDropped) {
    kv::Mixer mixer;
    auto ramp = std::make_shared<std::vector<float>>(
        std::vector<float>{0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f});  // three frames
    mixer.playMusic(ramp, true);
    // The effect adds only 0.01, so each sum tells which music frame was read and whether the
    // effect was still sounding: 0.11 is frame 0 with it, 0.3 is frame 2 without it.
    unsigned once = mixer.playEffect(constantClip(0.01f, 2), false);
    std::vector<float> out(5 * 2);
    mixer.mix(out.data(), 5);
    // The music wraps after frame 3; the two-frame effect covers only frames 0 and 1.
    std::vector<float> left;
    for (size_t f = 0; f < 5; ++f) left.push_back(out[f * 2]);
    EXPECT_THAT(left, ElementsAre(::testing::FloatEq(0.11f), ::testing::FloatEq(0.21f),
                                  ::testing::FloatEq(0.3f), ::testing::FloatEq(0.1f),
                                  ::testing::FloatEq(0.2f)));
    EXPECT_FALSE(mixer.isEffectActive(once));
    EXPECT_TRUE(mixer.isMusicPlaying());

    mixer.playMusic(ramp, false);
    // A voice that doesn't loop ends in the block that reads its last frame, not in the one after.
    mixer.mix(out.data(), 3);  // exactly the clip's length
    EXPECT_FALSE(mixer.isMusicPlaying());
    // Without a clip there is no voice, and the id is 0 as with the engines.
    EXPECT_EQ(mixer.playEffect(nullptr, false), 0u);
}

TEST(AudioTest, MixerHoldsPausedVoicesWhereTheyAre) {
    kv::Mixer mixer;
    auto ramp = std::make_shared<std::vector<float>>(
        std::vector<float>{0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f});
    mixer.playMusic(ramp, false);
    std::vector<float> out(2);
    mixer.mix(out.data(), 1);
    mixer.pauseMusic();
    // A paused voice adds nothing and keeps its position. The mixer must also clear the buffer
    // itself, or the 0.1 of the first call would still be in it.
    mixer.mix(out.data(), 1);
    EXPECT_FLOAT_EQ(out[0], 0.f);
    EXPECT_FALSE(mixer.isMusicPlaying());
    mixer.resumeMusic();
    mixer.mix(out.data(), 1);
    EXPECT_FLOAT_EQ(out[0], 0.2f);  // continues with the second frame
}

#if KV_HAVE_SDL2

// A 16-bit mono WAV file with the given samples.
std::string wavBytes(int rate, const std::vector<int16_t>& samples) {
    // Shifting puts the lowest byte first whatever the byte order of the machine, as WAV files
    // need it.
    auto u32 = [](uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    // The RIFF size counts everything after its own field: 4 bytes of "WAVE", 24 of the format
    // chunk and 8 of the data header make 36, then the samples.
    std::string w = "RIFF" + u32(36 + dataBytes) + "WAVE";
    // In order: chunk length, format 1 for PCM, one channel, frames per second, bytes per second,
    // bytes per frame and bits per sample. A mono frame of 16 bits takes 2 bytes, hence rate * 2.
    w += "fmt " + u32(16) + u16(1) + u16(1) + u32(rate) + u32(rate * 2) + u16(2) + u16(16);
    w += "data" + u32(dataBytes);
    for (int16_t s : samples) w += u16(static_cast<uint16_t>(s));
    return w;
}

TEST(AudioTest, SdlBackendDecodesWavToDeviceFormatAndSkipsOtherFormats) {
    // Must be set before the engine is created, since SDL reads the driver's name from the
    // environment when it starts audio.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    kvtest::TempDir dir;
    kv::LogCapture logs;
    auto audio = kv::SdlAudioEngine::create();
    if (!audio) GTEST_SKIP() << "SDL's dummy audio driver is not available";

    // 441 samples at 22050 Hz last 0.02 s, and 16384 of 32768 is 0.5 as a float.
    std::vector<int16_t> samples(441, 16384);  // 20 ms of half scale, resampled
    std::string wav = dir.write("click.wav", wavBytes(22050, samples));
    std::string mp3 = dir.write("song.mp3", "ID3 not a wave file");

    kv::Mixer::Clip clip = audio->loadClip(wav);
    ASSERT_NE(clip, nullptr);
    // At a device rate of 44100 Hz, for example, 441 samples become 882 frames. The check allows
    // two frames either way for rounding in the resampler.
    size_t expectedFrames = samples.size() * audio->sampleRate() / 22050;
    EXPECT_NEAR(static_cast<double>(clip->size()) / 2, expectedFrames, 2.0);
    // The size counts samples of both channels, so this index lies in the middle of the clip, away
    // from its ends. It and the next one cover both channels.
    EXPECT_NEAR((*clip)[clip->size() / 2], 0.5, 0.01);
    EXPECT_NEAR((*clip)[clip->size() / 2 + 1], 0.5, 0.01);  // mono spread to both channels

    EXPECT_NE(audio->playEffect(wav), 0u);
    EXPECT_EQ(audio->playEffect(mp3), 0u);
    // The second attempt fails like the first but must not log again: the count below stays at
    // one.
    EXPECT_EQ(audio->playEffect(mp3), 0u);
    EXPECT_EQ(logs.count("song.mp3 is not WAV"), 1u);
    EXPECT_EQ(audio->playEffect(dir.file("missing.wav")), 0u);
    EXPECT_TRUE(logs.contains("cannot read"));

    audio->playBackgroundMusic(wav, true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->setEffectsVolume(3.f);
    EXPECT_FLOAT_EQ(audio->effectsVolume(), 1.f);

    audio->end();
    EXPECT_EQ(audio->playEffect(wav), 0u);  // silent after end, but still callable
    audio->stopAllEffects();
}

TEST(AudioTest, DefaultEngineFallsBackToNullWithoutADevice) {
    // SDL has no driver of this name, so opening the device fails and the default engine has to be
    // the null one.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    kv::LogCapture logs;
    auto engine = kv::Audio::createDefaultEngine();
    EXPECT_NE(dynamic_cast<kv::NullAudioEngine*>(engine.get()), nullptr);
    EXPECT_TRUE(logs.contains("no sound device"));
}

#endif  // KV_HAVE_SDL2

}  // namespace
