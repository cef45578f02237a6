/*
 * Creates the audio sources object from its template and binds the audio service, interface sounds
 * and music on top of it. The sources must exist and be checked before anything is bound, because
 * the bindings refer to that live object.
 */
#include "game/composition/project/AudioInstaller.h"

#include <memory>
#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/di/Container.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "game/composition/project/GameMusic.h"
#include "game/composition/project/PersistentObjectLifetime.h"
#include "utils/audio/MiboAudio.h"
#include "utils/audio/MiboAudioSources.h"
#include "utils/audio/MiboAudioUiPlayables.h"

using engine::core::ErrorPrefix;

namespace game::composition::project {

void AudioInstaller::InstallBindings(engine::di::Container& c) {
    auto prefab = _assets.Load<engine::scene::Template>(_miboAudioSourcesPrefab);
    auto scenes = c.Resolve<engine::scene::SceneManager>();
    engine::scene::GameObject& object =
        scenes->Instantiate(*prefab, {}, engine::core::Quaternion::Identity());
    auto* sources = object.GetComponent<utils::audio::MiboAudioSources>();
    // The object's lifetime is not yet tied to the container at this point, so it has to be
    // destroyed by hand before throwing.
    if (!sources) {
        engine::scene::Destroy(object);
        throw std::runtime_error(ErrorPrefix<AudioInstaller>() + "The template " +
                                 _miboAudioSourcesPrefab + " has no MiboAudioSources on its root");
    }
    BindPersistentObjectLifetime(c, object);
    // The condition keeps the sources private to MiboAudio; other classes are meant to go through
    // the audio service.
    c.BindInterfacesTo<utils::audio::MiboAudioSources>()
        .FromInstance(*sources)
        .WhenInjectedInto<utils::audio::Impl::MiboAudio>();
    c.BindInterfacesAndSelfTo<utils::audio::Impl::MiboAudio>().AsSingle().NonLazy();
    c.BindInterfacesTo<utils::audio::Impl::MiboAudioUiPlayables>().AsSingle().NonLazy();
    // After the service, so the switches the initialiser set are what the music finds.
    c.BindInterfacesTo<GameMusic>().AsSingle().NonLazy();
}

}  // namespace game::composition::project
