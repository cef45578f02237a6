#pragma once
// Where the audio service finds a sound by its resource path ("Sound/Fx/Hit"): the engine's
// resources as the composition chooses them.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace utils::audio {

class IAudioClipResources {
public:
    virtual ~IAudioClipResources() = default;
    /// The sound at `path`, or nullptr when there is none.
    virtual std::shared_ptr<engine::audio::AudioClip> Load(const std::string& path) = 0;
};

}  // namespace utils::audio
