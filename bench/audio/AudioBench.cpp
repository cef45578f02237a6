/*
 * Measures what one mixer update costs as the number of audio sources grows. The benchmark builds
 * a scene around one shared clip, starts some of the sources, and then times repeated updates that
 * each receive the same scene manager and listener.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/mixer/AudioMixer.h"
#include "engine/scene/SceneManager.h"

namespace {

using namespace engine;

// Steady-state Update over N sources of one loaded scene among 10 N objects without sound: a
// quarter play a looping clip, the rest sit idle with a clip set. Log lines go to stderr.
void BM_MixerUpdate(benchmark::State& state) {
    // Set before the mixer is built; the final 0 keeps a driver already chosen in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    assets::TypeRegistry registry;
    audio::RegisterAudioTypes(registry);
    assets::AssetDatabase assets(
        std::filesystem::path(BALLAST_SOURCE_DIR) / "tests" / "data" / "audio", registry);
    audio::AddAudioLoaders(assets);
    scene::SceneManager scenes(assets, registry);
    scene::Scene& level = scenes.CreateScene("Level");
    assets::AssetRef<audio::AudioClip> tone(assets.Load<audio::AudioClip>("Sound/Music/Tone.wav"));

    audio::mixer::MixerSettings settings;
    // The largest case plays 512 / 4 = 128 sources, which fits in these channels.
    settings.MixingChannels = 256;
    audio::mixer::AudioMixer mixer(settings);
    if (!mixer.HasDevice()) {
        state.SkipWithError("no audio device");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < 10; ++k)
            level.CreateGameObject("Scenery");
        auto& source = level.CreateGameObject("Source").AddComponent<audio::AudioSource>();
        source.SetClip(tone);
        if (i % 4 == 0) {
            source.SetLoop(true);
            source.Play();
        }
    }
    audio::AudioListener listener;
    // One untimed update keeps first-time work out of the figures.
    mixer.Update(scenes, listener);
    for (auto _ : state) {
        mixer.Update(scenes, listener);
    }
    // An item is one source, playing or idle; scenery is not counted.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_MixerUpdate)->Arg(16)->Arg(128)->Arg(512)->Unit(benchmark::kMicrosecond);

}  // namespace
