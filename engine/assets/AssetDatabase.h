#pragma once
// AssetDatabase: loads asset files under one root folder and caches them by path.
//
// Paths are relative to the root with '/' separators; absolute paths and paths that climb
// out of the root ("..") are refused, so a file can only ever name files of the assets
// folder. JSON files are dispatched on a top-level member: {"type": "<settings type>", ...}
// is a settings asset (built in); the scene layer adds "template" and "scene". Other files
// are dispatched on their extension (the audio module adds ".wav", ".ogg").
//
// Loading is synchronous and main-thread only. A failing load throws AssetError and leaves
// the cache as it was.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetError.h"

namespace engine::assets {

class TypeRegistry;

/// What a loader is asked to load.
struct LoadRequest {
    /// Normalised path under the root.
    std::string Path;
    /// The file on disk.
    std::filesystem::path File;
    /// The parsed document, for JSON loaders.
    const nlohmann::json* Json = nullptr;
    /// When set, the loader reports every problem here (and still throws when any).
    std::vector<AssetError>* Errors = nullptr;
};

class AssetDatabase {
public:
    using Loader = std::function<std::shared_ptr<Asset>(const LoadRequest&, AssetDatabase&)>;

    AssetDatabase(std::filesystem::path root, const TypeRegistry& registry);
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    /// BALLAST_ASSETS_DIR when set, else BALLAST_SOURCE_DIR/assets, else ./assets.
    static std::filesystem::path DefaultRoot();

    const std::filesystem::path& Root() const { return _root; }
    const TypeRegistry& Registry() const { return _registry; }

    /// JSON files whose top-level object has the member `key`.
    void AddJsonLoader(std::string key, Loader loader);
    /// Non-JSON files by extension, e.g. ".wav".
    void AddFileLoader(std::string extension, Loader loader);
    /// A check run on every asset the JSON loader of `key` built (on load and in Validate),
    /// for rules a later module knows (a scene's navigation bounds). It throws AssetError.
    using Check = std::function<void(const Asset&, const LoadRequest&)>;
    void AddJsonCheck(std::string key, Check check);

    /// The asset at `path`, loaded now or taken from the cache.
    std::shared_ptr<Asset> LoadAsset(const std::string& path);
    /// As LoadAsset; an asset of another kind is an AssetError.
    template <class T>
    std::shared_ptr<T> Load(const std::string& path) {
        auto any = LoadAsset(path);
        auto typed = std::dynamic_pointer_cast<T>(any);
        if (!typed)
            throw AssetError(Normalise(path), "", "", "asset is not of the requested kind");
        return typed;
    }

    /// Loads `path` afresh (bypassing and not filling the cache) and returns every problem
    /// found; empty when the file loads.
    std::vector<AssetError> Validate(const std::string& path);

    /// The largest JSON asset file read (16 MiB; the game's levels are a few kilobytes). A
    /// larger one is a load error naming its size and this limit.
    static constexpr std::size_t MAX_FILE_BYTES = 16u * 1024u * 1024u;

    /// Parses a JSON file under the root (errors name the file and the position).
    nlohmann::json ReadJson(const std::string& path) const;
    /// `path` checked and normalised ("./a//b.json" -> "a/b.json"); AssetError if unsafe.
    static std::string Normalise(const std::string& path);
    std::filesystem::path FileOf(const std::string& path) const;

    bool IsLoaded(const std::string& path) const;
    std::size_t LoadedCount() const { return _cache.size(); }
    /// Drops every cached asset that nothing outside the cache refers to any more (repeats
    /// until nothing more goes, since a dropped template may release its materials).
    /// Returns how many were dropped.
    std::size_t ReleaseUnused();

private:
    std::shared_ptr<Asset> LoadUncached(const std::string& path, std::vector<AssetError>* errors);

    std::filesystem::path _root;
    const TypeRegistry& _registry;
    std::map<std::string, Loader> _jsonLoaders;
    std::map<std::string, Loader> _fileLoaders;
    std::multimap<std::string, Check> _jsonChecks;
    std::map<std::string, std::shared_ptr<Asset>> _cache;
    std::set<std::string> _loading;
};

}  // namespace engine::assets
