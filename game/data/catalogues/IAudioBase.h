#pragma once
// The sound catalogue's contract: sounds by key.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace game::data::catalogues {

class IAudioBase {
public:
    virtual ~IAudioBase() = default;
    /// The sound of the first entry named exactly `key` (null when that entry names no asset);
    /// throws std::runtime_error
    /// "[AudioBase] Can't find AudioClip with name: <key>" when none is.
    virtual std::shared_ptr<engine::audio::AudioClip> Get(const std::string& key) const = 0;
};

}  // namespace game::data::catalogues
