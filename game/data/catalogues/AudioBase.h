#pragma once
// AudioBase: a settings asset listing sounds by name, e.g.
//   {"type": "AudioBase", "clips": [{"Name": "Hit", "Sound": "sounds/hit.wav"}]}
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/SettingsAsset.h"
#include "game/data/catalogues/IAudioBase.h"

namespace game::data::catalogues {

/// One entry of AudioBase.
struct Clip {
    std::string Name;
    engine::assets::AssetRef<engine::audio::AudioClip> Sound;

    static void Describe(engine::assets::TypeBuilder<Clip>& type) {
        type.Field("Name", &Clip::Name).Field("Sound", &Clip::Sound);
    }
};

class AudioBase : public engine::assets::SettingsAsset, public IAudioBase {
public:
    std::shared_ptr<engine::audio::AudioClip> Get(const std::string& key) const override;
    const std::vector<Clip>& Entries() const { return _clips; }

    static void Describe(engine::assets::TypeBuilder<AudioBase>& type) {
        type.Field("clips", &AudioBase::_clips);
    }

private:
    std::vector<Clip> _clips;
};

}  // namespace game::data::catalogues
