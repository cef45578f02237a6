// The game's own sound catalogue and the files it names, decoded by the real backend.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/mixer/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/data/catalogues/AudioBase.h"
#include "game/data/catalogues/FxBase.h"
#include "utils/audio/CatalogueClipResources.h"
#include "utils/audio/MiboAudio.h"

namespace utils::audio::test {
namespace {

TEST(GameSounds, EveryCatalogueEntryNamesASoundThatDecodesAndTheServiceFindsIt) {
    // This test does not use the fixture, so it picks the dummy driver itself, before the mixer is
    // constructed below.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Created ahead of the loads so that the check at the end covers them as well as the decoding.
    engine::core::LogCapture log;
    engine::assets::TypeRegistry registry;
    engine::audio::RegisterAudioTypes(registry);
    game::data::catalogues::RegisterCatalogueTypes(registry);
    engine::assets::AssetDatabase assets(std::filesystem::path(BALLAST_SOURCE_DIR) / "assets",
                                         registry);
    engine::audio::AddAudioLoaders(assets);
    engine::scene::SceneManager scenes(assets, registry);
    auto& scene = scenes.CreateScene("Sounds");

    auto catalogue = assets.Load<game::data::catalogues::AudioBase>("settings/AudioBase.json");
    // Keeps an empty or nearly empty catalogue from passing because the loop had little to check.
    ASSERT_GE(catalogue->Entries().size(), 5u);
    Impl::CatalogueClipResources<game::data::catalogues::IAudioBase> resources(catalogue);
    bool music = false;
    std::vector<engine::audio::AudioSource*> players;
    for (const auto& entry : catalogue->Entries()) {
        SCOPED_TRACE(entry.Name);
        // Every name is a resource path of the service's folders (or the music).
        bool known = entry.Name.rfind(std::string(Impl::MiboAudio::FX_PATH) + "/", 0) == 0 ||
                     entry.Name.rfind(std::string(Impl::MiboAudio::UI_PATH) + "/", 0) == 0 ||
                     entry.Name.rfind("Sound/Music/", 0) == 0;
        EXPECT_TRUE(known);
        // Searching back from position 0 can match only at the start, so this is a prefix test:
        // "Sound/Music/Tone" counts as music, "Old/Sound/Music/Tone" would not.
        music = music || entry.Name.rfind("Sound/Music/", 0) == 0;
        // Stops here because an entry without a sound could make the next comparison null against
        // null, which would pass.
        ASSERT_TRUE(entry.Sound);
        EXPECT_EQ(resources.Load(entry.Name), entry.Sound.Shared());
        auto& source =
            scene.CreateGameObject(entry.Name).AddComponent<engine::audio::AudioSource>();
        // Each entry gets a source of its own, so each can be asked for its own channel later.
        source.SetClip(entry.Sound);
        source.Play();
        players.push_back(&source);
    }
    EXPECT_TRUE(music);

    engine::audio::mixer::AudioMixer mixer;
    ASSERT_TRUE(mixer.HasDevice());
    engine::audio::AudioListener listener;
    // The sources were started before the mixer existed; this one update must pick them all up,
    // decode their clips and give each a channel, which is why the loop below expects no negative
    // channel.
    mixer.Update(scenes, listener);
    for (auto* source : players) {
        SCOPED_TRACE(source->Name());
        EXPECT_TRUE(mixer.IsDecoded(source->Clip().Path()));
        EXPECT_GE(mixer.ChannelOf(*source), 0);
    }
    EXPECT_TRUE(log.Texts(engine::core::LogLevel::Error).empty());
}

}  // namespace
}  // namespace utils::audio::test
