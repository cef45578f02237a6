/*
 * Ties three sound file extensions to one loader in the asset database, and resolves a path
 * without extension by probing those same extensions before loading through the database.
 */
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

std::shared_ptr<AudioClip> FindClip(assets::AssetDatabase& assets, const std::string& path) {
    std::string base = assets::AssetDatabase::Normalise(path);
    for (const char* ext : {".wav", ".ogg", ".mp3"}) {
        std::string candidate = base + ext;
        // The loaded check comes first, so a clip the database already holds is found without
        // asking the file system.
        if (assets.IsLoaded(candidate) || std::filesystem::exists(assets.FileOf(candidate)))
            return assets.Load<AudioClip>(candidate);
    }
    return nullptr;
}

}  // namespace engine::audio
