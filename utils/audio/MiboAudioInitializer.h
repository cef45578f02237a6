#pragma once
// MiboAudioInitializer: the start-up step that switches music and effects on at every start
// of the application (and so stores them as on), whatever the previous run left.
#include <memory>

#include "engine/di/Deps.h"
#include "engine/di/Lifecycle.h"
#include "utils/audio/IMiboAudioSettings.h"

namespace utils::audio::Impl {

class MiboAudioInitializer final : public engine::di::IInitializable {
public:
    using Inject = engine::di::Deps<IMiboAudioSettings>;
    using Interfaces = engine::di::Implements<>;

    explicit MiboAudioInitializer(std::shared_ptr<IMiboAudioSettings> settings)
        : _settings(std::move(settings)) {}

    /// Music on, then effects on.
    void Initialize() override {
        _settings->SetMusicEnabled(true);
        _settings->SetSoundFxEnabled(true);
    }

private:
    std::shared_ptr<IMiboAudioSettings> _settings;
};

}  // namespace utils::audio::Impl
