#pragma once
// AudioClip: a sound file under assets/ (".wav", ".ogg", ".mp3"). Loading only checks that the
// file exists; the audio backend decodes it when it first plays it.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/Asset.h"

namespace engine::assets {
class AssetDatabase;
}

namespace engine::audio {

class AudioClip : public assets::Asset {
public:
    explicit AudioClip(std::filesystem::path file) : _file(std::move(file)) {}
    /// The file on disk.
    const std::filesystem::path& File() const { return _file; }

private:
    std::filesystem::path _file;
};

/// Teaches `assets` the sound file extensions.
void AddAudioLoaders(assets::AssetDatabase& assets);

/// The clip at a resource path without extension ("sounds/fx/hit" finds "sounds/fx/hit.wav",
/// ".ogg" or ".mp3", tried in that order), loaded through `assets`; nullptr when there is no
/// such file. An unsafe path is an AssetError.
std::shared_ptr<AudioClip> FindClip(assets::AssetDatabase& assets, const std::string& path);

}  // namespace engine::audio
