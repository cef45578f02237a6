/*
 * Plays an effect through the audio service, if there is one, and keeps playback exceptions from
 * reaching the caller.
 */
#include "game/ecs/systems/GameSounds.h"

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"

using engine::core::ErrorPrefix;

namespace game::ecs::systems {

void GameSounds::Fx(const char* name) {
    if (!_audio)
        return;
    try {
        _audio->PlayFx(name);
    } catch (const std::exception& e) {
        // insert reports true just for a name not yet in the set.
        if (_failed.insert(name).second)
            engine::core::Log::Error(ErrorPrefix<GameSounds>() + e.what());
    }
}

}  // namespace game::ecs::systems
