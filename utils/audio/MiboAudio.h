#pragma once
// MiboAudio: the project-wide audio service. Music plays on the music channel; effects and
// interface sounds share the other channel as one-shots (they may overlap) and keep playing
// while the listener is paused. Sounds are found by name under a resource folder ("Sound/Fx",
// "Sound/Ui") and cached for the rest of the run. The two switches live in the preference
// store under "musicon" and "soundfxon", read once per run and then served from memory.
//
// Bound once in the project context and alive for the whole run. Main-thread only.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/di/Deps.h"
#include "engine/di/Lifecycle.h"
#include "engine/rx/CompositeDisposable.h"
#include "utils/audio/IAudioClipResources.h"
#include "utils/audio/IMiboAudio.h"
#include "utils/audio/IMiboAudioSettings.h"
#include "utils/audio/IMiboAudioSources.h"
#include "utils/prefs/IPrefsManager.h"
#include "utils/prefs/PrefsKeys.h"

namespace utils::audio::Impl {

class MiboAudio final : public IMiboAudio,
                        public IMiboAudioSettings,
                        public engine::di::IInitializable,
                        public engine::di::IDisposable {
public:
    static constexpr const char* FX_PATH = "Sound/Fx";
    static constexpr const char* UI_PATH = "Sound/Ui";

    using Inject = engine::di::Deps<utils::prefs::IPrefsManager, IMiboAudioSources,
                                    IAudioClipResources, engine::audio::AudioListener>;
    using Interfaces = engine::di::Implements<IMiboAudio, IMiboAudioSettings>;

    /// `listener` is the run's audio listener, which PauseMusic pauses.
    MiboAudio(std::shared_ptr<utils::prefs::IPrefsManager> prefsManager,
              std::shared_ptr<IMiboAudioSources> miboAudioSources,
              std::shared_ptr<IAudioClipResources> resources,
              std::shared_ptr<engine::audio::AudioListener> listener);

    /// The effects-and-interface channel keeps playing while the listener is paused.
    void Initialize() override;
    void Dispose() override;

    void PlayMusic(std::shared_ptr<engine::audio::AudioClip> track) override;
    void StopMusic() override;
    void PauseMusic() override;
    void UnpauseMusic() override;
    void PlayFx(const std::string& clip) override;
    void PlayUi(const std::string& clip) override;
    void SetMusicVolume(float val) override;
    void SetFxAndUiVolume(float val) override;

    bool MusicEnabled() override;
    void SetMusicEnabled(bool enabled) override;
    bool SoundFxEnabled() override;
    void SetSoundFxEnabled(bool enabled) override;

    /// The sound at `path` + "/" + `name`: from the cache, else loaded and cached. A sound that
    /// does not exist is std::invalid_argument
    /// "Ui clip with name <name> in path <path> does not exist", and nothing is cached.
    std::shared_ptr<engine::audio::AudioClip> GetAudioClipByPathAndName(const std::string& path,
                                                                        const std::string& name);

private:
    engine::audio::AudioSource& Music() const;
    engine::audio::AudioSource& UiAndFx() const;
    bool ReadSwitch(std::optional<bool>& cache, utils::prefs::PrefsKeys key);
    void WriteSwitch(std::optional<bool>& cache, utils::prefs::PrefsKeys key, bool value);

    std::shared_ptr<utils::prefs::IPrefsManager> _prefsManager;
    std::shared_ptr<IMiboAudioSources> _miboAudioSources;
    std::shared_ptr<IAudioClipResources> _resources;
    std::shared_ptr<engine::audio::AudioListener> _listener;
    engine::rx::CompositeDisposable _disposables;
    std::map<std::string, std::shared_ptr<engine::audio::AudioClip>> _fullPathToClipMap;
    std::optional<bool> _musicEnabled;
    std::optional<bool> _soundFxEnabled;
};

}  // namespace utils::audio::Impl
