/*
 * Runs the real mixer on SDL's dummy audio driver and compares its channels, read straight from
 * SDL_mixer, with the state of the sources. Each test changes sources or the listener, then calls
 * Frame, which advances the scenes and lets the mixer catch up; nothing reaches a channel before
 * that. Captured log lines show that failures are reported once rather than every frame. Only one
 * mixer can hold the device at a time, so tests that need other settings must first give up the
 * fixture's mixer.
 */
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/mixer/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"

namespace engine::audio::mixer {
namespace {

using core::LogLevel;

constexpr const char* TICK = "Sound/Fx/Tick.wav";      // 40 ms
constexpr const char* TONE = "Sound/Music/Tone.wav";   // 4 s
constexpr const char* BROKEN = "Sound/Fx/Broken.wav";  // a WAV header and no sound

class Mixer : public ::testing::Test {
protected:
    // Runs before the first fixture is constructed, which matters because the fixture's
    // constructor already opens a mixer and SDL reads this variable when its audio starts. The
    // last argument replaces a value set from outside.
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

    Mixer()
        : assets(std::filesystem::path(BALLAST_SOURCE_DIR) / "tests" / "data" / "audio", registry),
          scenes(assets, registry) {
        RegisterAudioTypes(registry);
        scene::AddSceneLoaders(assets);
        AddAudioLoaders(assets);
        // Held in an optional so that a test can close this mixer and open one with other
        // settings.
        mixer.emplace();
    }

    assets::AssetRef<AudioClip> Clip(const char* path) {
        return assets::AssetRef<AudioClip>(assets.Load<AudioClip>(path));
    }

    // Adds a source to a new object, in the fixture's own scene unless another is given. A null
    // clip leaves the source without one, which suits sources that only fire one-shots. The source
    // is not started.
    AudioSource& Source(const char* clip, const std::string& name = "Source",
                        scene::Scene* in = nullptr) {
        auto& source = (in ? *in : scene).CreateGameObject(name).AddComponent<AudioSource>();
        if (clip)
            source.SetClip(Clip(clip));
        return source;
    }

    // One turn of the game loop. The mixer comes last so that it sees what the scenes did in this
    // frame, including objects removed at its end.
    void Frame() {
        scenes.Update(1.0f / 60.0f);
        scenes.LateUpdate(1.0f / 60.0f);
        scenes.EndOfFrame();
        mixer->Update(scenes, listener);
    }

    // Real-time frames until `done` holds; the dummy device consumes sound at the real rate.
    bool FramesUntil(const std::function<bool()>& done, double seconds = 5.0) {
        // A steady clock keeps the limit right if the system time is changed. The condition is
        // tested after each frame, so a false result means the time ran out, not that no frame
        // ran.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            Frame();
            if (done())
                return true;
            // The clips end in real time, so the loop yields between frames instead of spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Declared first so that it already captures when the mixer is built, and still does when the
    // mixer goes. The mixer is declared last and is therefore destroyed before the scenes and
    // assets it worked with.
    core::LogCapture log;
    assets::TypeRegistry registry;
    assets::AssetDatabase assets;
    scene::SceneManager scenes;
    scene::Scene& scene = scenes.CreateScene("Level");
    AudioListener listener;
    std::optional<AudioMixer> mixer;
};

TEST_F(Mixer, APlayingSourceRunsAChannelThatStopHaltsAndPlayStartsAgain) {
    ASSERT_TRUE(mixer->HasDevice());
    AudioSource& source = Source(TONE);
    Frame();
    EXPECT_EQ(mixer->ChannelOf(source), -1);   // not asked to play yet
    EXPECT_EQ(mixer->DecodedClipCount(), 0u);  // decoded on first use, not before

    source.Play();
    Frame();
    // The channel is remembered because ChannelOf forgets it after the stop, and the test still
    // has to ask SDL_mixer whether that channel went quiet.
    int channel = mixer->ChannelOf(source);
    ASSERT_GE(channel, 0);
    EXPECT_TRUE(Mix_Playing(channel));
    EXPECT_FALSE(Mix_Paused(channel));
    EXPECT_TRUE(mixer->IsDecoded(TONE));

    source.Stop();
    Frame();
    EXPECT_FALSE(Mix_Playing(channel));
    EXPECT_EQ(mixer->ChannelOf(source), -1);
    EXPECT_TRUE(mixer->IsDecoded(TONE));  // the source still holds the clip

    source.Play();
    Frame();
    ASSERT_GE(mixer->ChannelOf(source), 0);
    EXPECT_TRUE(Mix_Playing(mixer->ChannelOf(source)));
    // Stopping and starting again reuses the decoded clip, so the count is still one.
    EXPECT_EQ(mixer->DecodedClipCount(), 1u);
}

TEST_F(Mixer, ChannelVolumesAreTheSourceTimesTheListenerAndFollowChanges) {
    // Expected is the one-shot's volume: source times listener times shot times 128, capped at
    // 128. For 0.5, 0.5 and 0.5 that is 0.125 x 128 = 16; for 1, 1 and 3 it would be 384 and
    // becomes 128.
    struct Case {
        float Source, Listener, Shot;
        int Expected;  // SDL_mixer volume, 0..128
    };
    AudioSource& source = Source(TONE);
    source.Play();
    for (Case c : {Case{1, 1, 1, 128}, Case{0.5f, 1, 1, 64}, Case{0.5f, 0.5f, 0.5f, 16},
                   Case{1, 0.25f, 2, 64}, Case{1, 1, 3, 128}, Case{0, 1, 1, 0}}) {
        source.SetVolume(c.Source);
        listener.SetVolume(c.Listener);
        // Each pass adds another shot of the 4 s clip, so earlier ones are still running. The
        // newest is therefore at the back of the list, and six are left after the loop.
        source.PlayOneShot(Clip(TONE), c.Shot);
        Frame();
        ASSERT_GE(mixer->ChannelOf(source), 0);
        // The main channel ignores the shot's scale. In the third case it gets 0.5 x 0.5 x 128 =
        // 32 while the one-shot gets 16.
        int mainExpected = static_cast<int>(std::lround(c.Source * c.Listener * 128));
        // A volume of -1 asks SDL_mixer for the current value without changing it.
        EXPECT_EQ(Mix_Volume(mixer->ChannelOf(source), -1), mainExpected) << c.Source;
        std::vector<int> shots = mixer->OneShotChannelsOf(source);
        ASSERT_FALSE(shots.empty());
        EXPECT_EQ(Mix_Volume(shots.back(), -1), c.Expected) << c.Source << " x " << c.Shot;
    }
    // A one-shot's own scale stays with it while the source's volume changes.
    source.SetVolume(1);
    // With source and listener both at 1, only each shot's own scale is left to show in the
    // channel volumes.
    listener.SetVolume(1);
    Frame();
    std::vector<int> shots = mixer->OneShotChannelsOf(source);
    ASSERT_EQ(shots.size(), 6u);
    EXPECT_EQ(Mix_Volume(shots[0], -1), 128);  // scale 1
    EXPECT_EQ(Mix_Volume(shots[2], -1), 64);   // scale 0.5
    EXPECT_EQ(Mix_Volume(shots[5], -1), 128);  // scale 1, made while the source was silent
}

TEST_F(Mixer, TheListenerPausePausesEverythingButSourcesThatIgnoreIt) {
    AudioSource& music = Source(TONE, "Music");
    AudioSource& ui = Source(TONE, "Ui");
    ui.SetIgnoreListenerPause(true);
    for (AudioSource* s : {&music, &ui}) {
        s->Play();
        s->PlayOneShot(Clip(TONE));
    }
    Frame();
    // Gathers the one-shot channels first and the main channel last, so a source with one shot
    // gives two entries. It asks the mixer afresh on every call.
    auto channels = [&](AudioSource& s) {
        std::vector<int> all = mixer->OneShotChannelsOf(s);
        all.push_back(mixer->ChannelOf(s));
        return all;
    };
    ASSERT_EQ(channels(music).size(), 2u);
    ASSERT_EQ(channels(ui).size(), 2u);

    listener.SetPaused(true);
    Frame();
    for (int ch : channels(music)) {
        EXPECT_TRUE(Mix_Paused(ch)) << ch;
        EXPECT_TRUE(Mix_Playing(ch)) << ch;  // paused, not halted
    }
    for (int ch : channels(ui))
        EXPECT_FALSE(Mix_Paused(ch)) << ch;
    // The pause belongs to the listener and its channels; the source itself keeps counting as
    // playing.
    EXPECT_TRUE(music.IsPlaying());

    // A source started while the listener is paused starts paused.
    AudioSource& late = Source(TONE, "Late");
    late.Play();
    Frame();
    ASSERT_GE(mixer->ChannelOf(late), 0);
    EXPECT_TRUE(Mix_Paused(mixer->ChannelOf(late)));

    listener.SetPaused(false);
    Frame();
    for (AudioSource* s : {&music, &ui, &late})
        for (int ch : channels(*s)) {
            EXPECT_TRUE(Mix_Playing(ch)) << ch;
            EXPECT_FALSE(Mix_Paused(ch)) << ch;
        }
}

TEST_F(Mixer, ClipsThatEndFinishTheirSourceWhileLoopsGoOn) {
    AudioSource& once = Source(TICK, "Once");
    AudioSource& loop = Source(TICK, "Loop");
    loop.SetLoop(true);
    once.Play();
    loop.Play();
    // The source loops but its one-shot must not: the wait below depends on this shot ending by
    // itself.
    loop.PlayOneShot(Clip(TICK));
    Frame();
    int loopChannel = mixer->ChannelOf(loop);
    ASSERT_GE(loopChannel, 0);
    ASSERT_EQ(mixer->OneShotChannelsOf(loop).size(), 1u);

    // The same clip once, as a source and as a one-shot, both end; the loop does not.
    ASSERT_TRUE(
        FramesUntil([&] { return !once.IsPlaying() && mixer->OneShotChannelsOf(loop).empty(); }));
    EXPECT_EQ(mixer->ChannelOf(once), -1);
    // 200 ms is five times the length of the 40 ms clip, so a channel that did not loop would have
    // ended long before the checks. The frames go on meanwhile, giving the mixer every chance to
    // finish the source by mistake.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    FramesUntil([&] { return std::chrono::steady_clock::now() > until; });
    EXPECT_TRUE(loop.IsPlaying());
    // Still the same channel, so the loop runs on it without being started afresh on another.
    EXPECT_EQ(mixer->ChannelOf(loop), loopChannel);
    EXPECT_TRUE(Mix_Playing(loopChannel));
    EXPECT_EQ(once.PlayCount(), 1);  // finishing is not a new play
}

TEST_F(Mixer, ClipsAreDecodedOncePerPathAndFreedWhenNoLoadedSceneUsesThem) {
    scene::Scene& other = scenes.CreateScene("Other");
    AudioSource& a = Source(TICK, "A", &other);
    AudioSource& b = Source(TICK, "B", &other);
    // Has no clip of its own, so its interest in Tone comes from the one-shots alone.
    AudioSource& shooter = Source(nullptr, "Shooter", &other);
    // Refers to Tone from the start but stays silent until later, when its clip has already been
    // decoded for the shots.
    AudioSource& sleeper = Source(TONE, "Sleeper", &other);
    a.SetLoop(true);
    a.Play();
    b.Play();
    shooter.PlayOneShot(Clip(TONE));
    shooter.PlayOneShot(Clip(TONE));
    Frame();
    EXPECT_EQ(mixer->DecodedClipCount(), 2u);  // Tick for both sources, Tone for both shots
    int loopChannel = mixer->ChannelOf(a);
    std::vector<int> shots = mixer->OneShotChannelsOf(shooter);
    ASSERT_EQ(shots.size(), 2u);

    // Playing the sleeper's Tone adds nothing to decode: the one-shots' copy is shared.
    sleeper.Play();
    Frame();
    EXPECT_EQ(mixer->DecodedClipCount(), 2u);
    // Stopped and inactive, the sleeper makes no sound, yet its reference alone must keep Tone
    // decoded.
    sleeper.Stop();
    sleeper.GetGameObject().SetActive(false);

    // A clip stays while any source of a loaded scene refers to it, inactive ones included.
    scene::Destroy(a.GetGameObject());
    Frame();
    EXPECT_FALSE(Mix_Playing(loopChannel));  // a destroyed source goes quiet at once
    EXPECT_TRUE(mixer->IsDecoded(TICK));     // b still refers to it
    EXPECT_TRUE(mixer->IsDecoded(TONE));

    auto unload = scenes.UnloadSceneAsync("Other");
    // Unloading takes effect over later frames, so the loop has to keep running until it reports
    // done.
    ASSERT_TRUE(FramesUntil([&] { return unload->IsDone(); }, 2.0));
    // One more frame lets the mixer see the scene list without the unloaded scene before the
    // counts are read.
    Frame();
    EXPECT_FALSE(unload->Failed()) << unload->Error();
    EXPECT_EQ(mixer->DecodedClipCount(), 0u);
    // These were 4 s shots and could still be sounding, so freeing their clip has to halt them
    // too.
    for (int ch : shots)
        EXPECT_FALSE(Mix_Playing(ch));

    // Loaded again when a source of a loaded scene plays it again.
    AudioSource& again = Source(TONE, "Again");
    again.Play();
    Frame();
    EXPECT_TRUE(mixer->IsDecoded(TONE));
    EXPECT_EQ(mixer->DecodedClipCount(), 1u);
}

TEST_F(Mixer, AClipThatCannotBeDecodedIsLoggedOnceAndEndsItsSource) {
    // Loading the asset succeeds even for this file, because decoding waits until the mixer first
    // needs the sound.
    AudioSource& source = Source(BROKEN);
    source.Play();
    source.PlayOneShot(Clip(BROKEN));
    Frame();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(mixer->ChannelOf(source), -1);
    EXPECT_TRUE(mixer->OneShotChannelsOf(source).empty());
    EXPECT_EQ(mixer->DecodedClipCount(), 0u);
    // A third request for the same clip, after the source and its one-shot. It must fail as
    // quietly as it ends, since the log may hold one error in total.
    source.Play();
    Frame();
    EXPECT_FALSE(source.IsPlaying());
    std::vector<std::string> errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("[AudioMixer] cannot decode Sound/Fx/Broken.wav"), std::string::npos)
        << errors[0];

    // Other sounds are unaffected.
    AudioSource& fine = Source(TONE, "Fine");
    fine.Play();
    Frame();
    EXPECT_GE(mixer->ChannelOf(fine), 0);
}

TEST_F(Mixer, WhenEveryChannelIsBusyNewSoundsAreDroppedWithOneWarning) {
    // The old mixer has to close before the new one is built, because a second mixer alive at the
    // same time gets no device.
    mixer.reset();
    MixerSettings settings;
    settings.MixingChannels = 2;
    mixer.emplace(settings);
    ASSERT_TRUE(mixer->HasDevice());
    AudioSource& shooter = Source(nullptr, "Shooter");
    AudioSource& player = Source(TONE, "Player");
    // Three shots and one play compete for two channels. Two shots get them, while the third shot
    // and the player are dropped, and both losses share a single warning.
    for (int i = 0; i < 3; ++i)
        shooter.PlayOneShot(Clip(TONE));
    player.Play();
    Frame();
    EXPECT_EQ(mixer->OneShotChannelsOf(shooter).size(), 2u);
    // A dropped play ends the source, so game code waiting for the sound to finish is not left
    // waiting.
    EXPECT_FALSE(player.IsPlaying());  // it will never get a channel for this play
    std::vector<std::string> warnings = log.Texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("all 2 mixing channels are busy"), std::string::npos);
}

TEST_F(Mixer, WithoutADeviceItIsSilentSaysWhyOnceAndLeavesTheSourcesAlone) {
    MixerSettings headless;
    headless.Headless = true;
    // A headless mixer does not ask for a device, so its silence is logged as information. The
    // second one wanted a device and could not have it, which is a warning.
    AudioMixer silent(headless);
    AudioMixer second;  // the fixture's mixer holds the device
    EXPECT_FALSE(silent.HasDevice());
    EXPECT_FALSE(second.HasDevice());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "[AudioMixer] headless run: sounds are silent"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "another mixer holds the audio device"));

    AudioSource& source = Source(TONE);
    source.Play();
    source.PlayOneShot(Clip(TONE));
    for (int i = 0; i < 3; ++i)
        silent.Update(scenes, listener);
    // Without a channel nothing tells the mixer that the clip ended, so it leaves the source
    // playing instead of cutting it off.
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_TRUE(source.TakeOneShots().empty());  // drained, not piling up
    EXPECT_EQ(silent.DecodedClipCount(), 0u);
    EXPECT_EQ(silent.ChannelOf(source), -1);
    EXPECT_EQ(log.Entries().size(), 2u);  // one line each, not one per frame
}

TEST(MixerSettingsCheck, OutOfRangeSettingsAreRefusedByName) {
    struct Case {
        MixerSettings Settings;
        const char* Field;
    };
    // Builds settings with one field changed by the given function. They are headless so that a
    // rejection comes from the settings check and not from opening a device.
    auto with = [](auto set) {
        MixerSettings s;
        s.Headless = true;
        set(s);
        return s;
    };
    for (const Case& c :
         {Case{with([](MixerSettings& s) { s.Frequency = 100; }), "Frequency"},
          Case{with([](MixerSettings& s) { s.OutputChannels = 0; }), "OutputChannels"},
          Case{with([](MixerSettings& s) { s.BufferSamples = 1; }), "BufferSamples"},
          Case{with([](MixerSettings& s) { s.MixingChannels = 0; }), "MixingChannels"}}) {
        try {
            AudioMixer mixer(c.Settings);
            // Reaching this line means the constructor did not throw; the loop still goes on to
            // the remaining cases.
            ADD_FAILURE() << c.Field << " was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.Field), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace engine::audio::mixer

namespace engine::audio::mixer {
namespace {

// Stands apart from the fixture, whose mixer would already hold the device and whose setup picks a
// working driver.
TEST(MixerWithoutDevice, AnAudioSystemThatCannotOpenLeavesItSilentWithOneWarning) {
    // No driver of that name: SDL refuses the audio system as on a machine without sound.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    core::LogCapture log;
    {
        AudioMixer mixer;
        EXPECT_FALSE(mixer.HasDevice());
    }
    std::vector<std::string> warnings = log.Texts(core::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this checks the
    // beginning of the message. The reason in the brackets depends on SDL and is left unchecked.
    EXPECT_EQ(warnings[0].rfind("[AudioMixer] no audio device (", 0), 0u) << warnings[0];
    EXPECT_NE(warnings[0].find("): sounds are silent"), std::string::npos) << warnings[0];

    // The failed attempt leaves the device free for the next mixer.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioMixer next;
    EXPECT_TRUE(next.HasDevice());
}

}  // namespace
}  // namespace engine::audio::mixer
