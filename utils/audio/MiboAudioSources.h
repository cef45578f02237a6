#pragma once
// MiboAudioSources: the scene object that holds the audio service's two channels, set in the
// scene data:
//   {"type": "MiboAudioSources", "musicAudioSource": {"ref": "music"},
//    "uiAndFxAudioSource": {"ref": "fx"}}
// It lives for the whole run: when it wakes in a loaded scene it moves its object (with its
// children, where the two sources usually sit) to the scene that survives scene changes.
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/di/Deps.h"
#include "engine/scene/Component.h"
#include "utils/audio/IMiboAudioSources.h"

namespace utils::audio {

class MiboAudioSources : public engine::scene::Component, public IMiboAudioSources {
public:
    using Interfaces = engine::di::Implements<IMiboAudioSources>;

    engine::audio::AudioSource* MusicAudioSource() const override {
        return _musicAudioSource.Get();
    }
    engine::audio::AudioSource* UiAndFxAudioSource() const override {
        return _uiAndFxAudioSource.Get();
    }

    static void Describe(engine::assets::TypeBuilder<MiboAudioSources>& type) {
        type.Field("musicAudioSource", &MiboAudioSources::_musicAudioSource)
            .Field("uiAndFxAudioSource", &MiboAudioSources::_uiAndFxAudioSource);
    }

protected:
    void Awake() override;

private:
    engine::core::Ref<engine::audio::AudioSource> _musicAudioSource;
    engine::core::Ref<engine::audio::AudioSource> _uiAndFxAudioSource;
};

}  // namespace utils::audio
