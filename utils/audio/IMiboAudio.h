#pragma once
// What the game asks of the audio service: music on its own channel, effects and interface
// sounds by name on a shared one, volumes per channel.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace utils::audio {

class IMiboAudio {
public:
    virtual ~IMiboAudio() = default;
    /// Puts `track` on the music channel and starts it, when music is enabled; otherwise
    /// nothing. A null track leaves the channel silent.
    virtual void PlayMusic(std::shared_ptr<engine::audio::AudioClip> track) = 0;
    virtual void StopMusic() = 0;
    /// Pauses the audio listener: everything but the effects-and-interface channel pauses.
    virtual void PauseMusic() = 0;
    virtual void UnpauseMusic() = 0;
    /// Plays the effect named `clip` (folder "Sound/Fx") once over whatever plays, when
    /// effects are enabled. An unknown name is std::invalid_argument.
    virtual void PlayFx(const std::string& clip) = 0;
    /// The same for interface sounds (folder "Sound/Ui").
    virtual void PlayUi(const std::string& clip) = 0;
    /// 0..1 (clamped by the source).
    virtual void SetMusicVolume(float val) = 0;
    virtual void SetFxAndUiVolume(float val) = 0;
};

}  // namespace utils::audio
