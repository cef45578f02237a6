#pragma once
// The audio service's two channels: an engine audio source for music and one shared by
// effects and interface sounds.
#include "engine/audio/AudioSource.h"

namespace utils::audio {

class IMiboAudioSources {
public:
    virtual ~IMiboAudioSources() = default;
    /// The music channel; nullptr when the scene data names none or it was destroyed.
    virtual engine::audio::AudioSource* MusicAudioSource() const = 0;
    /// The effects-and-interface channel; nullptr when the scene data names none or it was
    /// destroyed.
    virtual engine::audio::AudioSource* UiAndFxAudioSource() const = 0;
};

}  // namespace utils::audio
