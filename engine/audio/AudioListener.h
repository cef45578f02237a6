#pragma once
// AudioListener: the run's one listener (the ears of the game). Pausing it pauses every
// source except those that ignore listener pause. The app owns one and hands it to the audio
// backend and to the services that pause sound; nothing reaches it through a global.
#include "engine/audio/AudioSource.h"

namespace engine::audio {

class AudioListener {
public:
    bool Paused() const { return _paused; }
    void SetPaused(bool paused) { _paused = paused; }
    /// Master volume, 0..1 (clamped).
    float Volume() const { return _volume; }
    void SetVolume(float volume) { _volume = volume < 0 ? 0 : (volume > 1 ? 1 : volume); }

    /// True when `source` is playing and this listener lets it be heard now.
    bool Hears(const AudioSource& source) const {
        return source.IsPlaying() && source.IsActiveAndEnabled() &&
               (!_paused || source.IgnoreListenerPause());
    }

private:
    bool _paused = false;
    float _volume = 1.0f;
};

}  // namespace engine::audio
