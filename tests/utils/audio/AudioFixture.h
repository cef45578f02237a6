/*
 * Sets up what the audio tests share, in a fixed order: types and loaders are registered, then the
 * catalogue is loaded and its lookup wrapped in a load counter, then the sources object is
 * instantiated from its template. A test calls MakeService for a service over these objects,
 * drives it, and reads the effect from the two channels, the preference store or the load count.
 * Frame moves the scenes on and, once a test has emplaced the mixer, passes it the sources.
 * Without a mixer, a test takes the queued one-shots from the source itself.
 */
#pragma once
// A run-wide audio setup as the project composes it: the sources object instantiated from a
// template, the sound catalogue of tests/data/audio, the in-memory preference store, the
// listener, and the real mixer on SDL's dummy device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/mixer/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/ui/events/UiEventTypes.h"
#include "game/data/catalogues/AudioBase.h"
#include "game/data/catalogues/FxBase.h"
#include "utils/audio/AudioServiceTypes.h"
#include "utils/audio/CatalogueClipResources.h"
#include "utils/audio/MiboAudio.h"
#include "utils/audio/MiboAudioSources.h"
#include "utils/prefs/InMemoryPrefsManager.h"

namespace utils::audio::test {

/// Counts the loads that reach the real resources behind it.
class CountingResources : public IAudioClipResources {
public:
    explicit CountingResources(std::shared_ptr<IAudioClipResources> inner)
        : _inner(std::move(inner)) {}
    std::shared_ptr<engine::audio::AudioClip> Load(const std::string& path) override {
        // Counted before the call is passed on, so a lookup that finds nothing counts too.
        ++Loads;
        return _inner->Load(path);
    }
    int Loads = 0;

private:
    std::shared_ptr<IAudioClipResources> _inner;
};

class AudioFixture : public ::testing::Test {
protected:
    // Must be set before any test opens the mixer; the final 1 replaces a value already in the
    // environment.
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

    AudioFixture()
        : assets(std::filesystem::path(BALLAST_SOURCE_DIR) / "tests" / "data" / "audio", registry),
          scenes(assets, registry) {
        engine::audio::RegisterAudioTypes(registry);
        engine::ui::events::RegisterUiTypes(registry);
        game::data::catalogues::RegisterCatalogueTypes(registry);
        RegisterAudioServiceTypes(registry);
        engine::scene::AddSceneLoaders(assets);
        engine::audio::AddAudioLoaders(assets);

        catalogue = assets.Load<game::data::catalogues::AudioBase>("AudioBase.json");
        resources = std::make_shared<CountingResources>(
            std::make_shared<Impl::CatalogueClipResources<game::data::catalogues::IAudioBase>>(
                catalogue));
        auto sourcesTemplate = assets.Load<engine::scene::Template>("templates/AudioSources.json");
        sourcesObject = &scenes.Instantiate(*sourcesTemplate, {}, {});
        sources = sourcesObject->GetComponent<MiboAudioSources>();
    }

    /// The service over the fixture's objects (the sources object is not owned by it).
    std::shared_ptr<Impl::MiboAudio> MakeService() {
        // The aliasing constructor with an empty owner gives a pointer with no control block, so
        // releasing the service never deletes the component, which belongs to its scene object.
        auto service = std::make_shared<Impl::MiboAudio>(
            prefs, std::shared_ptr<IMiboAudioSources>(std::shared_ptr<void>(), sources), resources,
            listener);
        service->Initialize();
        return service;
    }

    void Frame() {
        scenes.Update(1.0f / 60.0f);
        scenes.LateUpdate(1.0f / 60.0f);
        scenes.EndOfFrame();
        // The mixer goes last, so it works from the sources as the scenes left them at the end of
        // this frame.
        if (mixer)
            mixer->Update(scenes, *listener);
    }

    // Both accessors dereference unchecked; after destroying a channel, ask sources for the
    // pointer instead.
    engine::audio::AudioSource& Music() { return *sources->MusicAudioSource(); }
    engine::audio::AudioSource& UiAndFx() { return *sources->UiAndFxAudioSource(); }

    engine::core::LogCapture log;
    engine::assets::TypeRegistry registry;
    // Built from registry, as scenes is from both, so these three must stay declared in this
    // order.
    engine::assets::AssetDatabase assets;
    engine::scene::SceneManager scenes;
    engine::scene::Scene& level = scenes.CreateScene("Level");
    std::shared_ptr<game::data::catalogues::AudioBase> catalogue;
    std::shared_ptr<CountingResources> resources;
    std::shared_ptr<utils::prefs::InMemoryPrefsManager> prefs =
        std::make_shared<utils::prefs::InMemoryPrefsManager>();
    std::shared_ptr<engine::audio::AudioListener> listener =
        std::make_shared<engine::audio::AudioListener>();
    engine::scene::GameObject* sourcesObject = nullptr;
    MiboAudioSources* sources = nullptr;
    // Empty until a test emplaces it; declared last, so it is destroyed before the scenes and
    // listener it reads.
    std::optional<engine::audio::mixer::AudioMixer> mixer;
};

}  // namespace utils::audio::test
