/*
 * Registers two component types under literal names; renaming a class leaves its registered name
 * as it was unless the string changes too.
 */
#include "utils/audio/AudioServiceTypes.h"

#include "utils/audio/MiboAudioSources.h"
#include "utils/audio/PointerClickTrigger.h"

namespace utils::audio {

void RegisterAudioServiceTypes(engine::assets::TypeRegistry& registry) {
    registry.Register<MiboAudioSources>("MiboAudioSources");
    registry.Register<PointerClickTrigger>("PointerClickTrigger");
}

}  // namespace utils::audio
