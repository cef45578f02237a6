#pragma once
// GameMusic: the game's theme on the music channel for the whole run, started once the audio
// switches are read (through the audio service, so the music switch applies). A theme that
// cannot be found is logged and the run goes on silent.
#include <memory>

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "engine/di/Deps.h"
#include "engine/di/Lifecycle.h"
#include "game/data/catalogues/IAudioBase.h"
#include "game/ecs/systems/GameSounds.h"
#include "utils/audio/IMiboAudio.h"

namespace game::composition::project {

class GameMusic final : public engine::di::IInitializable {
public:
    using Inject = engine::di::Deps<utils::audio::IMiboAudio, data::catalogues::IAudioBase>;

    GameMusic(std::shared_ptr<utils::audio::IMiboAudio> audio,
              std::shared_ptr<data::catalogues::IAudioBase> clips)
        : _audio(std::move(audio)), _clips(std::move(clips)) {}

    void Initialize() override {
        try {
            _audio->PlayMusic(_clips->Get(ecs::systems::GameSounds::THEME));
        } catch (const std::exception& e) {
            engine::core::Log::Error(engine::core::ErrorPrefix<GameMusic>() + e.what());
        }
    }

private:
    std::shared_ptr<utils::audio::IMiboAudio> _audio;
    std::shared_ptr<data::catalogues::IAudioBase> _clips;
};

}  // namespace game::composition::project
