/*
 * Hands the resource path unchanged to the engine's clip search over the asset database.
 */
#include "utils/audio/AssetClipResources.h"

namespace utils::audio::Impl {

std::shared_ptr<engine::audio::AudioClip> AssetClipResources::Load(const std::string& path) {
    return engine::audio::FindClip(_assets, path);
}

}  // namespace utils::audio::Impl
