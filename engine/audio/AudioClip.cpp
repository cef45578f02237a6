#include "engine/audio/AudioClip.h"

#include "engine/assets/AssetDatabase.h"

namespace engine::audio {

void AddAudioLoaders(assets::AssetDatabase& assets) {
    auto loader = [](const assets::LoadRequest& request,
                     assets::AssetDatabase&) -> std::shared_ptr<assets::Asset> {
        return std::make_shared<AudioClip>(request.File);
    };
    for (const char* ext : {".wav", ".ogg", ".mp3"})
        assets.AddFileLoader(ext, loader);
}

}  // namespace engine::audio
