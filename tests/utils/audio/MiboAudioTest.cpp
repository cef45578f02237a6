/*
 * Drives the audio service through the fixture and checks what reaches the two sources, the
 * preference store and the load counter. Apart from two tests there is no mixer: the checks read a
 * source's clip, volume and playing state, or take its queued one-shots. Those two emplace the
 * mixer, call Frame to hand it the sources, and then ask SDL_mixer about the channels it chose.
 * Each test gets a new fixture, so switches and counts do not carry over.
 */
#include <SDL_mixer.h>

#include "tests/utils/audio/AudioFixture.h"
#include "utils/audio/AssetClipResources.h"
#include "utils/audio/MiboAudioInitializer.h"

namespace utils::audio::test {
namespace {

using engine::audio::AudioSource;

class MiboAudioTest : public AudioFixture {};

TEST_F(MiboAudioTest, TheSourcesObjectOutlivesSceneChangesAndNamesAMissingChannel) {
    // The fixture creates only the "Level" scene itself, yet the sources object sits in the
    // persistent one; that is why unloading "Level" below leaves it alone.
    EXPECT_EQ(&sourcesObject->GetScene(), &scenes.PersistentScene());
    ASSERT_NE(sources->MusicAudioSource(), nullptr);
    ASSERT_NE(sources->UiAndFxAudioSource(), nullptr);
    EXPECT_TRUE(Music().Loop());
    EXPECT_FLOAT_EQ(Music().Volume(), 0.8f);

    // Unloading completes over later frames, so the test runs up to ten of them and then asserts,
    // rather than looping without end.
    auto unload = scenes.UnloadSceneAsync("Level");
    for (int i = 0; i < 10 && !unload->IsDone(); ++i)
        Frame();
    ASSERT_TRUE(unload->IsDone());
    EXPECT_EQ(scenes.GetSceneByName("Level"), nullptr);
    EXPECT_NE(sources->MusicAudioSource(), nullptr);

    // Scene data that forgets a channel fails where the channel is first needed, by name.
    engine::scene::Destroy(Music().GetGameObject());
    // The destroyed object is gone once this frame has ended, and from then on the lookup gives
    // null.
    Frame();
    EXPECT_EQ(sources->MusicAudioSource(), nullptr);
    // Making the service still succeeds, Initialize included, since the missing music channel
    // matters only when a music call needs it.
    auto service = MakeService();
    try {
        service->StopMusic();
        ADD_FAILURE() << "no error for a missing music channel";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("musicAudioSource"), std::string::npos) << e.what();
    }
}

TEST_F(MiboAudioTest, ASourcesObjectPlacedInASceneFileAlsoMovesToThePersistentScene) {
    // Additive keeps the scenes that are already loaded, so the fixture's own sources object is
    // there to be counted beside the new one.
    auto load = scenes.LoadSceneAsync("Splash", engine::scene::LoadSceneMode::Additive);
    for (int i = 0; i < 10 && !load->IsDone(); ++i)
        Frame();
    ASSERT_TRUE(load->IsDone());
    ASSERT_FALSE(load->Failed()) << load->Error();
    auto all = scenes.FindObjectsOfType<MiboAudioSources>();
    ASSERT_EQ(all.size(), 2u);  // the fixture's and the scene's
    for (MiboAudioSources* s : all) {
        EXPECT_EQ(&s->GetGameObject().GetScene(), &scenes.PersistentScene());
        EXPECT_NE(s->MusicAudioSource(), nullptr);
    }
    EXPECT_EQ(scenes.GetSceneByName("Splash")->RootObjects().size(), 1u);  // the camera
}

TEST_F(MiboAudioTest, SwitchesAreReadFromTheStoreOnceWithDefaultOnAndWrittenThrough) {
    struct Case {
        std::optional<bool> Stored;
        bool Expected;
    };
    for (Case c : {Case{std::nullopt, true}, Case{false, false}, Case{true, true}}) {
        // Each case starts from an empty store, because the one before leaves keys behind: the
        // first ends with musicon written as false.
        prefs->DeleteAll();
        if (c.Stored) {
            prefs->SetValue<bool>("musicon", *c.Stored);
            prefs->SetValue<bool>("soundfxon", *c.Stored);
        }
        auto service = MakeService();
        EXPECT_EQ(service->MusicEnabled(), c.Expected);
        EXPECT_EQ(service->SoundFxEnabled(), c.Expected);
        EXPECT_EQ(prefs->HasKey("musicon"), c.Stored.has_value());  // reading creates nothing

        // Read once: later changes of the store behind its back are not seen.
        prefs->SetValue<bool>("musicon", !c.Expected);
        EXPECT_EQ(service->MusicEnabled(), c.Expected);
    }

    // The last case left musicon false and soundfxon true in the store, and this new service
    // starts from those values.
    auto service = MakeService();
    service->SetMusicEnabled(false);
    service->SetSoundFxEnabled(false);
    EXPECT_FALSE(service->MusicEnabled());
    EXPECT_FALSE(prefs->GetValue<bool>("musicon"));
    EXPECT_FALSE(prefs->GetValue<bool>("soundfxon"));
    service->SetSoundFxEnabled(true);
    EXPECT_TRUE(prefs->GetValue<bool>("soundfxon"));
    EXPECT_TRUE(service->SoundFxEnabled());
}

TEST_F(MiboAudioTest, TheInitialiserSwitchesBothOnWhateverTheStoreHeld) {
    prefs->SetValue<bool>("musicon", false);
    prefs->SetValue<bool>("soundfxon", false);
    auto service = MakeService();
    EXPECT_FALSE(service->MusicEnabled());  // as the last run left it
    // The service has already read and kept music as off, so writing to the store alone would not
    // change its answer; the switch has to go through the service, which updates both.
    Impl::MiboAudioInitializer(service).Initialize();
    EXPECT_TRUE(service->MusicEnabled());
    EXPECT_TRUE(service->SoundFxEnabled());
    EXPECT_TRUE(prefs->GetValue<bool>("musicon"));
    EXPECT_TRUE(prefs->GetValue<bool>("soundfxon"));
}

TEST_F(MiboAudioTest, MusicPlaysOnItsChannelOnlyWhileEnabledAndSwitchingOffLetsItPlay) {
    auto service = MakeService();
    auto track = catalogue->Get("Sound/Music/Tone");
    service->SetMusicEnabled(false);
    service->PlayMusic(track);
    // A request made while music is off does not even set the clip, so the test has to ask again
    // after switching on.
    EXPECT_FALSE(Music().Clip());
    EXPECT_FALSE(Music().IsPlaying());

    service->SetMusicEnabled(true);
    service->PlayMusic(track);
    EXPECT_EQ(Music().Clip().Shared(), track);
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_FALSE(UiAndFx().IsPlaying());

    service->SetMusicEnabled(false);
    // The switch is consulted when music is started, not while it plays; a running track goes on
    // until StopMusic.
    EXPECT_TRUE(Music().IsPlaying());
    service->StopMusic();
    EXPECT_FALSE(Music().IsPlaying());

    service->SetMusicVolume(0.3f);
    service->SetFxAndUiVolume(0.6f);
    EXPECT_FLOAT_EQ(Music().Volume(), 0.3f);
    EXPECT_FLOAT_EQ(UiAndFx().Volume(), 0.6f);
    // A volume above 1 is limited: 4.0 reads back as 1.0.
    service->SetMusicVolume(4.0f);
    EXPECT_FLOAT_EQ(Music().Volume(), 1.0f);
}

TEST_F(MiboAudioTest, EffectsAndInterfaceSoundsAreOneShotsFromTheirOwnFolders) {
    auto service = MakeService();
    EXPECT_TRUE(UiAndFx().IgnoreListenerPause());  // set by Initialize
    EXPECT_FALSE(Music().IgnoreListenerPause());
    service->PlayFx("Tick");
    service->PlayUi("Tick");
    // Taking the one-shots also empties the queue. They come in call order, and as both calls used
    // the name "Tick", only the folder in the path tells effect from interface sound.
    std::vector<AudioSource::OneShot> shots = UiAndFx().TakeOneShots();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].Clip.Path(), "Sound/Fx/Tick.wav");
    EXPECT_EQ(shots[1].Clip.Path(), "Sound/Ui/Tick.wav");
    EXPECT_TRUE(Music().TakeOneShots().empty());
}

TEST_F(MiboAudioTest, AnUnknownSoundIsAnErrorThatCachesAndPlaysNothing) {
    struct Case {
        bool Fx;
        const char* Name;
        // The whole message is compared. Both calls say "Ui clip", even for an effect, so the
        // folder is the part that shows which one failed.
        const char* Text;
    };
    auto service = MakeService();
    for (Case c :
         {Case{true, "Nope", "Ui clip with name Nope in path Sound/Fx does not exist"},
          Case{false, "Nope", "Ui clip with name Nope in path Sound/Ui does not exist"},
          // in the catalogue, but as an effect only
          Case{false, "Broken", "Ui clip with name Broken in path Sound/Ui does not exist"},
          // an entry that names no sound
          Case{true, "Silent", "Ui clip with name Silent in path Sound/Fx does not exist"}}) {
        // The second attempt shows that a failure is not remembered: each try must raise the load
        // count by exactly one, so the four cases make eight lookups.
        for (int attempt = 0; attempt < 2; ++attempt) {
            int before = resources->Loads;
            try {
                c.Fx ? service->PlayFx(c.Name) : service->PlayUi(c.Name);
                ADD_FAILURE() << c.Name << " played";
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), c.Text);
            }
            EXPECT_EQ(resources->Loads, before + 1);  // asked again: nothing was cached
        }
    }
    EXPECT_TRUE(UiAndFx().TakeOneShots().empty());
}

TEST_F(MiboAudioTest, WithEffectsOffNeitherEffectsNorInterfaceSoundsLoadOrPlay) {
    auto service = MakeService();
    // The switch is tested ahead of the lookup, so the unknown name below throws nothing and the
    // load count stays at 0.
    service->SetSoundFxEnabled(false);
    service->PlayFx("Tick");
    service->PlayUi("Tick");
    service->PlayFx("Nope");  // not even looked up
    EXPECT_EQ(resources->Loads, 0);
    EXPECT_TRUE(UiAndFx().TakeOneShots().empty());
}

TEST_F(MiboAudioTest, TheSameInterfaceSoundTwiceLoadsOnceAndPlaysTwice) {
    mixer.emplace();
    ASSERT_TRUE(mixer->HasDevice());
    auto service = MakeService();
    service->PlayUi("Tone");
    service->PlayUi("Tone");
    EXPECT_EQ(resources->Loads, 1);
    // One-shots wait on the source until the mixer's update in this frame gives them channels.
    Frame();
    std::vector<int> channels = mixer->OneShotChannelsOf(UiAndFx());
    ASSERT_EQ(channels.size(), 2u);
    // Separate channels mean the second sound does not cut off the first, while the clip itself is
    // decoded once for both.
    EXPECT_NE(channels[0], channels[1]);
    for (int ch : channels)
        EXPECT_TRUE(Mix_Playing(ch));
    EXPECT_EQ(mixer->DecodedClipCount(), 1u);
}

TEST_F(MiboAudioTest, AfterPauseMusicInterfaceSoundsStillPlayAndMusicResumesOnUnpause) {
    mixer.emplace();
    ASSERT_TRUE(mixer->HasDevice());
    auto service = MakeService();
    service->PlayMusic(catalogue->Get("Sound/Music/Tone"));
    Frame();
    int music = mixer->ChannelOf(Music());
    // SDL_mixer takes channel -1 to mean all channels, so a missing channel has to stop the test
    // before the queries below.
    ASSERT_GE(music, 0);

    // The pause is set on the listener, not on the music source, so it would silence the effects
    // channel too if that source did not ignore it.
    service->PauseMusic();
    EXPECT_TRUE(listener->Paused());
    service->PlayUi("Tone");
    service->PlayFx("Tick");
    Frame();
    EXPECT_TRUE(Mix_Paused(music));
    std::vector<int> shots = mixer->OneShotChannelsOf(UiAndFx());
    ASSERT_FALSE(shots.empty());
    EXPECT_TRUE(Mix_Playing(shots[0]));
    // Needed beside the check above, because Mix_Playing is also true for a paused channel.
    EXPECT_FALSE(Mix_Paused(shots[0]));

    service->UnpauseMusic();
    Frame();
    // Keeping the same channel shows that the track was resumed, not started afresh on another
    // one.
    EXPECT_EQ(mixer->ChannelOf(Music()), music);
    EXPECT_TRUE(Mix_Playing(music));
    EXPECT_FALSE(Mix_Paused(music));
}

TEST_F(MiboAudioTest, FilesAndCatalogueResourcesFindTheSameSoundsByPath) {
    auto files = std::make_shared<Impl::AssetClipResources>(assets);
    auto named = std::make_shared<Impl::CatalogueClipResources<game::data::catalogues::IAudioBase>>(
        catalogue);
    // The casts give the list one element type, so the same checks run on both implementations.
    for (IAudioClipResources* r : {static_cast<IAudioClipResources*>(files.get()),
                                   static_cast<IAudioClipResources*>(named.get())}) {
        auto tick = r->Load("Sound/Fx/Tick");
        ASSERT_NE(tick, nullptr);
        EXPECT_EQ(tick->Path(), "Sound/Fx/Tick.wav");
        // A lookup reports a missing sound as null and does not throw; the service is what turns
        // that into an error.
        EXPECT_EQ(r->Load("Sound/Fx/Nope"), nullptr);
        EXPECT_EQ(r->Load("Sound/Fx/Silent"), nullptr);
        EXPECT_EQ(r->Load("sound/fx/tick"), nullptr);  // names are exact
    }
    // The service works the same on sounds found as files.
    auto service = std::make_shared<Impl::MiboAudio>(
        prefs, std::shared_ptr<IMiboAudioSources>(std::shared_ptr<void>(), sources), files,
        listener);
    // This service was built by hand and Initialize was not called; queuing a one-shot does not
    // depend on it.
    service->PlayFx("Tick");
    ASSERT_EQ(UiAndFx().TakeOneShots().size(), 1u);
}

}  // namespace
}  // namespace utils::audio::test
