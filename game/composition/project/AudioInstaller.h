#pragma once
// AudioInstaller: the run's audio service. Instantiates the audio-sources template (its
// MiboAudioSources moves it to the persistent scene; it is destroyed when the project context
// ends), binds it under its interfaces for MiboAudio only, then MiboAudio (interfaces and self,
// single, non-lazy) and the interface-sound hook MiboAudioUiPlayables (interfaces, single,
// non-lazy). Needs SceneManager, IPrefsManager, IAudioClipResources and the AudioListener
// bound before it (ProjectInstaller, ProjectPrefabsInstaller).
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/di/Installer.h"

namespace game::composition::project {

class AudioInstaller final : public engine::di::Installer {
public:
    static constexpr const char* AUDIO_SOURCES = "templates/AudioSources.json";

    /// `assets` must outlive the installer's run; the template path is under assets/.
    explicit AudioInstaller(engine::assets::AssetDatabase& assets,
                            std::string miboAudioSourcesPrefab = AUDIO_SOURCES)
        : _assets(assets), _miboAudioSourcesPrefab(std::move(miboAudioSourcesPrefab)) {}
    void InstallBindings(engine::di::Container& container) override;

private:
    engine::assets::AssetDatabase& _assets;
    std::string _miboAudioSourcesPrefab;
};

}  // namespace game::composition::project
