/*
 * Checks what audio sources, clips and the listener report about themselves, with no mixer or
 * sound device involved. The fixture joins a type registry, an asset database and a scene manager,
 * and the tests load clips and templates from the test data folder through the database. A source
 * only records what it was asked to do: its playing state, a count of plays and a queue of
 * one-shots that a reader takes away. The listener then decides from its own pause and the
 * source's flag whether that source is heard.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"

namespace engine::audio {
namespace {

class AudioSources : public ::testing::Test {
protected:
    AudioSources()
        : assets(std::filesystem::path(BALLAST_SOURCE_DIR) / "tests" / "data", registry),
          manager(assets, registry) {
        RegisterAudioTypes(registry);
        scene::AddSceneLoaders(assets);
        AddAudioLoaders(assets);
    }
    // Members are built in this order: the registry and database must exist before the manager
    // that is given both, and the manager before the scene it creates.
    assets::TypeRegistry registry;
    assets::AssetDatabase assets;
    scene::SceneManager manager;
    scene::Scene& scene = manager.CreateScene("Audio");
};

TEST_F(AudioSources, ATemplateSetsTheFieldsAndPlayOnAwakeStartsTheClip) {
    auto music = assets.Load<scene::Template>("templates/Music.json");
    auto& source = *music->Root().GetComponent<AudioSource>();
    EXPECT_EQ(source.Clip().Path(), "sounds/beep.wav");
    EXPECT_FLOAT_EQ(source.Volume(), 0.25f);
    EXPECT_TRUE(source.Loop());
    EXPECT_TRUE(source.IgnoreListenerPause());
    EXPECT_FALSE(source.IsPlaying());  // a prototype does nothing

    auto& copy = *manager.Instantiate(music->Root()).GetComponent<AudioSource>();
    EXPECT_TRUE(copy.IsPlaying());
    EXPECT_EQ(copy.Clip(), source.Clip());  // the clip asset is shared, not copied
    // Deactivating the object is enough to end playback; nobody calls Stop.
    copy.GetGameObject().SetActive(false);
    EXPECT_FALSE(copy.IsPlaying());
}

TEST_F(AudioSources, PlayNeedsAClipAndVolumeStaysInRange) {
    auto& source = scene.CreateGameObject("Fx").AddComponent<AudioSource>();
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    source.SetVolume(3.0f);
    EXPECT_FLOAT_EQ(source.Volume(), 1.0f);
    source.SetVolume(-1.0f);
    EXPECT_FLOAT_EQ(source.Volume(), 0.0f);

    assets::AssetRef<AudioClip> beep(assets.Load<AudioClip>("sounds/beep.wav"));
    source.SetClip(beep);
    source.Play();
    // Playing again while already playing counts as a new play. Of the three Play calls in this
    // test the first had no clip and was not counted, hence 2.
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(source.PlayCount(), 2);
    source.SetClip(assets::AssetRef<AudioClip>());
    EXPECT_FALSE(source.IsPlaying());

    source.PlayOneShot(beep, 0.5f);
    source.PlayOneShot(assets::AssetRef<AudioClip>());  // nothing to play: ignored
    // Taking the one-shots hands over the queue and leaves it empty, so each shot is delivered
    // once.
    auto shots = source.TakeOneShots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_FLOAT_EQ(shots[0].VolumeScale, 0.5f);
    EXPECT_TRUE(source.TakeOneShots().empty());
}

TEST_F(AudioSources, AMissingSoundFileFailsTheReferringFile) {
    EXPECT_THROW(assets.Load<AudioClip>("sounds/none.wav"), assets::AssetError);
    EXPECT_THROW(assets.Load<AudioClip>("sounds/beep.flac"), assets::AssetError);
}

TEST_F(AudioSources, APausedListenerSilencesAllButSourcesThatIgnoreThePause) {
    assets::AssetRef<AudioClip> beep(assets.Load<AudioClip>("sounds/beep.wav"));
    auto& music = scene.CreateGameObject("Music").AddComponent<AudioSource>();
    auto& ui = scene.CreateGameObject("Ui").AddComponent<AudioSource>();
    ui.SetIgnoreListenerPause(true);
    for (AudioSource* s : {&music, &ui}) {
        s->SetClip(beep);
        s->Play();
    }
    AudioListener listener;
    EXPECT_TRUE(listener.Hears(music));
    listener.SetPaused(true);
    EXPECT_FALSE(listener.Hears(music));
    EXPECT_TRUE(listener.Hears(ui));
    EXPECT_TRUE(music.IsPlaying());  // paused, not stopped: it resumes with the listener
    listener.SetPaused(false);
    EXPECT_TRUE(listener.Hears(music));
}

TEST_F(AudioSources, ClipsAreFoundByResourcePathWithoutExtension) {
    auto clip = FindClip(assets, "sounds/beep");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Path(), "sounds/beep.wav");
    EXPECT_EQ(FindClip(assets, "sounds/beep"), clip);  // loaded once
    // The lookup is case-sensitive, and a name without a file gives null. A path that climbs out
    // of the root is an error instead, so the two outcomes must stay distinct.
    EXPECT_EQ(FindClip(assets, "sounds/Beep"), nullptr);
    EXPECT_THROW(FindClip(assets, "../beep"), assets::AssetError);
}

}  // namespace
}  // namespace engine::audio
