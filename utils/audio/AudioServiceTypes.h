#pragma once
// Registers the audio service's scene components (MiboAudioSources, PointerClickTrigger).
#include "engine/assets/TypeRegistry.h"

namespace utils::audio {

void RegisterAudioServiceTypes(engine::assets::TypeRegistry& registry);

}  // namespace utils::audio
