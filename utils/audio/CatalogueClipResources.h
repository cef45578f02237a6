#pragma once
// Sounds named in a sound catalogue whose entry names are the resource paths
// ({"Name": "Sound/Fx/Hit", "Sound": "sounds/fx/hit.wav"}), so the files may live wherever
// the catalogue says. `Catalogue` is any type with `Get(name)` returning the sound and
// throwing std::exception for a name it does not have (the game's IAudioBase); this library
// does not depend on the game, so the composition names the type.
#include <exception>
#include <memory>

#include "engine/di/Deps.h"
#include "utils/audio/IAudioClipResources.h"

namespace utils::audio::Impl {

template <class Catalogue>
class CatalogueClipResources final : public IAudioClipResources {
public:
    using Inject = engine::di::Deps<Catalogue>;
    using Interfaces = engine::di::Implements<IAudioClipResources>;
    explicit CatalogueClipResources(std::shared_ptr<Catalogue> catalogue)
        : _catalogue(std::move(catalogue)) {}

    /// nullptr for a name the catalogue lacks or an entry that names no sound.
    std::shared_ptr<engine::audio::AudioClip> Load(const std::string& path) override {
        try {
            return _catalogue->Get(path);
        } catch (const std::exception&) {
            // A miss is an answer here, not a failure: the service raises its own error.
            return nullptr;
        }
    }

private:
    std::shared_ptr<Catalogue> _catalogue;
};

}  // namespace utils::audio::Impl
