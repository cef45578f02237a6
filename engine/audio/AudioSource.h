#pragma once
// AudioSource: a component that plays clips. This is its data and API; the audio backend
// (which plays through the audio device) reads the state and drains the one-shot queue each
// frame. Without a backend (headless) the state still changes as the calls say, so game
// logic and tests see the same source.
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/GameObject.h"

namespace engine::audio {

class AudioSource : public scene::Component {
public:
    struct OneShot {
        assets::AssetRef<AudioClip> Clip;
        /// Multiplies the source's volume, >= 0.
        float VolumeScale = 1.0f;
    };

    const assets::AssetRef<AudioClip>& Clip() const { return _clip; }
    /// Changing the clip stops what is playing.
    void SetClip(assets::AssetRef<AudioClip> clip);
    /// 0 (silent) to 1 (full); values outside are clamped.
    float Volume() const { return _volume; }
    void SetVolume(float volume);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    /// Keeps playing while the listener is paused (interface sounds during a pause).
    bool IgnoreListenerPause() const { return _ignoreListenerPause; }
    void SetIgnoreListenerPause(bool ignore) { _ignoreListenerPause = ignore; }
    bool PlayOnAwake() const { return _playOnAwake; }

    /// Starts the clip from its beginning (nothing without a clip).
    void Play();
    void Stop();
    /// True from Play until Stop, a clip change, disabling or destruction. (The backend also
    /// stops non-looping clips when they end, through MarkFinished.)
    bool IsPlaying() const { return _isPlaying; }
    /// How many times Play started the clip.
    int PlayCount() const { return _playCount; }
    /// Plays `clip` once over whatever plays, at Volume() * volumeScale.
    void PlayOneShot(assets::AssetRef<AudioClip> clip, float volumeScale = 1.0f);

    /// For the backend: takes the one-shots requested since the last call.
    std::vector<OneShot> TakeOneShots();
    /// For the backend: the clip reached its end (non-looping).
    void MarkFinished() { _isPlaying = false; }

    static void Describe(assets::TypeBuilder<AudioSource>& type) {
        type.Field("_clip", &AudioSource::_clip)
            .Field("_volume", &AudioSource::_volume)
            .Field("_loop", &AudioSource::_loop)
            .Field("_ignoreListenerPause", &AudioSource::_ignoreListenerPause)
            .Field("_playOnAwake", &AudioSource::_playOnAwake);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    assets::AssetRef<AudioClip> _clip;
    float _volume = 1.0f;
    bool _loop = false;
    bool _ignoreListenerPause = false;
    bool _playOnAwake = false;
    bool _isPlaying = false;
    int _playCount = 0;
    std::vector<OneShot> _oneShots;
};

/// Registers AudioSource.
void RegisterAudioTypes(assets::TypeRegistry& registry);

}  // namespace engine::audio
