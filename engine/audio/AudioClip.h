#pragma once
// AudioClip: a sound file under assets/ (".wav", ".ogg", ".mp3"). Loading only checks that the
// file exists; the audio backend decodes it when it first plays it.
#include <filesystem>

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

}  // namespace engine::audio
