#pragma once
// GameSounds: the effects the level plays through the audio service (so the player's sound
// switches apply). A system that plays them takes the service by member injection
// (optional: a composition without audio, as in most tests, stays silent) and keeps a
// GameSounds. A sound that cannot be played is logged once per name and the game goes on: a
// missing effect must never end a pass or a physics callback.
#include <memory>
#include <set>
#include <string>

#include "engine/di/Deps.h"
#include "utils/audio/IMiboAudio.h"

namespace game::ecs::systems {

class GameSounds {
public:
    // Effect names (folder "Sound/Fx" of the audio service) and the interface click.
    static constexpr const char* LAUNCH = "Launch";
    static constexpr const char* KILL = "Kill";
    static constexpr const char* BREAK = "Break";
    static constexpr const char* HIT = "Hit";
    static constexpr const char* HEAL = "Heal";
    static constexpr const char* CLICK = "Click";
    /// The music track's name in the sound catalogue.
    static constexpr const char* THEME = "Sound/Music/Theme";

    using InjectMethod = engine::di::Deps<engine::di::Optional<utils::audio::IMiboAudio>>;
    void Construct(std::shared_ptr<utils::audio::IMiboAudio> audio) { _audio = std::move(audio); }

    void Fx(const char* name);

private:
    std::shared_ptr<utils::audio::IMiboAudio> _audio;
    std::set<std::string> _failed;
};

}  // namespace game::ecs::systems
