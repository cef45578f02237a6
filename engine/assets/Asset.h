#pragma once
// Asset: something loaded from a file under the assets root and shared by everything that
// refers to it (templates, materials, settings assets, sound clips). The AssetDatabase owns
// the cache; AssetRef<T> fields hold shared ownership, so an asset stays loaded while any
// loaded object refers to it.
#include <memory>
#include <string>

namespace engine::assets {

class Asset {
public:
    virtual ~Asset() = default;
    /// The path relative to the assets root, with '/' separators ("templates/Player.json").
    const std::string& Path() const { return _path; }
    void SetPath(std::string path) { _path = std::move(path); }

private:
    std::string _path;
};

}  // namespace engine::assets
