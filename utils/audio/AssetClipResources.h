#pragma once
// Sounds as files of the asset folder: "Sound/Fx/Hit" is assets/Sound/Fx/Hit.wav (or .ogg,
// .mp3), loaded through the AssetDatabase.
#include "engine/assets/AssetDatabase.h"
#include "utils/audio/IAudioClipResources.h"

namespace utils::audio::Impl {

class AssetClipResources final : public IAudioClipResources {
public:
    /// `assets` must outlive this object.
    explicit AssetClipResources(engine::assets::AssetDatabase& assets) : _assets(assets) {}
    /// nullptr when no such file exists; an unsafe path ("..", absolute) is an AssetError.
    std::shared_ptr<engine::audio::AudioClip> Load(const std::string& path) override;

private:
    engine::assets::AssetDatabase& _assets;
};

}  // namespace utils::audio::Impl
