/*
 * Turns play requests into calls on two audio sources, gated by two stored switches. An effect or
 * interface request checks its switch, resolves the name to a clip through the cache or the
 * resources, then plays it as a one-shot; music arrives as a ready clip and skips the lookup.
 * Pausing acts on the shared listener, not on a source, so Initialize must run before the first
 * pause for the second channel to be exempt. Volume, stop and pause calls ignore the switches.
 */
#include "utils/audio/MiboAudio.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "utils/prefs/PrefsKeys.h"

using engine::core::ErrorPrefix;

namespace utils::audio::Impl {

using engine::audio::AudioClip;
using engine::audio::AudioSource;
using utils::prefs::PrefsKeys;
using utils::prefs::PrefsKeysExtension;

MiboAudio::MiboAudio(std::shared_ptr<utils::prefs::IPrefsManager> prefsManager,
                     std::shared_ptr<IMiboAudioSources> miboAudioSources,
                     std::shared_ptr<IAudioClipResources> resources,
                     std::shared_ptr<engine::audio::AudioListener> listener)
    : _prefsManager(std::move(prefsManager)),
      _miboAudioSources(std::move(miboAudioSources)),
      _resources(std::move(resources)),
      _listener(std::move(listener)) {
    // Tests the members, not the parameters: those were moved from above and are null by now.
    if (!_prefsManager || !_miboAudioSources || !_resources || !_listener)
        throw std::invalid_argument(ErrorPrefix<MiboAudio>() +
                                    "needs a preference store, the audio sources, "
                                    "the sound resources and the audio listener");
}

void MiboAudio::Initialize() {
    UiAndFx().SetIgnoreListenerPause(true);
}

void MiboAudio::Dispose() {
    _disposables.Dispose();
}

// Asks for the source on every call instead of keeping it, because it can be destroyed during the
// run.
AudioSource& MiboAudio::Music() const {
    AudioSource* source = _miboAudioSources->MusicAudioSource();
    if (!source)
        throw std::logic_error(ErrorPrefix<MiboAudio>() +
                               "the audio sources object has no musicAudioSource");
    return *source;
}

AudioSource& MiboAudio::UiAndFx() const {
    AudioSource* source = _miboAudioSources->UiAndFxAudioSource();
    if (!source)
        throw std::logic_error(ErrorPrefix<MiboAudio>() +
                               "the audio sources object has no uiAndFxAudioSource");
    return *source;
}

void MiboAudio::PlayMusic(std::shared_ptr<AudioClip> track) {
    // Checked before the channel is fetched, so with music off a missing source raises no error.
    if (!MusicEnabled())
        return;
    AudioSource& music = Music();
    music.SetClip(engine::assets::AssetRef<AudioClip>(std::move(track)));
    music.Play();
}

void MiboAudio::StopMusic() {
    Music().Stop();
}

void MiboAudio::PauseMusic() {
    _listener->SetPaused(true);
}

void MiboAudio::UnpauseMusic() {
    _listener->SetPaused(false);
}

void MiboAudio::PlayFx(const std::string& clip) {
    // With effects off the name is not looked up, so an unknown one raises no error until they are
    // on.
    if (!SoundFxEnabled())
        return;
    UiAndFx().PlayOneShot(
        engine::assets::AssetRef<AudioClip>(GetAudioClipByPathAndName(FX_PATH, clip)));
}

void MiboAudio::PlayUi(const std::string& clip) {
    if (!SoundFxEnabled())
        return;
    UiAndFx().PlayOneShot(
        engine::assets::AssetRef<AudioClip>(GetAudioClipByPathAndName(UI_PATH, clip)));
}

void MiboAudio::SetMusicVolume(float val) {
    Music().SetVolume(val);
}

void MiboAudio::SetFxAndUiVolume(float val) {
    UiAndFx().SetVolume(val);
}

std::shared_ptr<AudioClip> MiboAudio::GetAudioClipByPathAndName(const std::string& path,
                                                                const std::string& name) {
    // "Sound/Fx" and "Hit" give the key "Sound/Fx/Hit", so a "Hit" under "Sound/Ui" has its own
    // entry.
    std::string fullPath = path + "/" + name;
    if (auto it = _fullPathToClipMap.find(fullPath); it != _fullPathToClipMap.end())
        return it->second;
    std::shared_ptr<AudioClip> clip = _resources->Load(fullPath);
    if (!clip)
        throw std::invalid_argument("Ui clip with name " + name + " in path " + path +
                                    " does not exist");
    // Only found clips get here; a failed name is searched for again on its next request.
    _fullPathToClipMap.emplace(fullPath, clip);
    return clip;
}

bool MiboAudio::ReadSwitch(std::optional<bool>& cache, PrefsKeys key) {
    // An empty optional means "not read yet", which is distinct from a stored false.
    if (!cache)
        cache = _prefsManager->GetValue<bool>(PrefsKeysExtension::Value(key), true);
    return *cache;
}

void MiboAudio::WriteSwitch(std::optional<bool>& cache, PrefsKeys key, bool value) {
    // The store is written first, so if that throws the cache keeps its old value.
    _prefsManager->SetValue<bool>(PrefsKeysExtension::Value(key), value);
    cache = value;
}

bool MiboAudio::MusicEnabled() {
    return ReadSwitch(_musicEnabled, PrefsKeys::MusicOn);
}

void MiboAudio::SetMusicEnabled(bool enabled) {
    WriteSwitch(_musicEnabled, PrefsKeys::MusicOn, enabled);
}

bool MiboAudio::SoundFxEnabled() {
    return ReadSwitch(_soundFxEnabled, PrefsKeys::SoundFxOn);
}

void MiboAudio::SetSoundFxEnabled(bool enabled) {
    WriteSwitch(_soundFxEnabled, PrefsKeys::SoundFxOn, enabled);
}

}  // namespace utils::audio::Impl
