/*
 * Turns a path into a shared asset, using loaders registered under a JSON member name or a file
 * extension. LoadAsset normalises the path, answers from the cache when it can, and otherwise runs
 * LoadUncached, which picks the loader, stamps the path and, for JSON, runs the registered checks.
 * Validate takes the same route but skips the cache. Loaders receive the database itself, so one
 * load can start another, and the shared _loading set catches a chain that comes back to a file
 * still being loaded.
 */
#include "engine/assets/AssetDatabase.h"

#include "engine/assets/AssetPath.h"
#include "engine/platform/files/Files.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/assets/SettingsAsset.h"
#include "engine/assets/TypeRegistry.h"

namespace engine::assets {

AssetDatabase::AssetDatabase(std::filesystem::path root, const TypeRegistry& registry)
    : _root(std::move(root)), _registry(registry) {
    AddJsonLoader("type", Impl::LoadSettings);
}

std::filesystem::path AssetDatabase::DefaultRoot() {
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("BALLAST_ASSETS_DIR"); dir && *dir)
        return dir;
    if (const char* src = std::getenv("BALLAST_SOURCE_DIR"); src && *src)
        return std::filesystem::path(src) / "assets";
    return "assets";
}

void AssetDatabase::AddJsonLoader(std::string key, Loader loader) {
    // Registering a key again replaces its loader.
    _jsonLoaders[std::move(key)] = std::move(loader);
}

void AssetDatabase::AddFileLoader(std::string extension, Loader loader) {
    _fileLoaders[std::move(extension)] = std::move(loader);
}

std::string AssetDatabase::Normalise(const std::string& path) {
    return NormaliseAssetPath(path);
}

std::filesystem::path AssetDatabase::FileOf(const std::string& path) const {
    // Normalise refuses a leading '/', which matters here because joining an absolute path would
    // discard _root.
    return _root / Normalise(path);
}

nlohmann::json AssetDatabase::ReadJson(const std::string& path) const {
    std::string norm = Normalise(path);
    const std::string file = (_root / norm).string();
    std::string text;
    try {
        if (!platform::files::Files::Exists(file))
            throw AssetError(norm, "", "", "file not found under " + _root.string());
        text = platform::files::Files::ReadAll(file, MAX_FILE_BYTES);
    } catch (const platform::files::FileError& e) {
        throw AssetError(norm, "", "", e.what());
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw AssetError(norm, "", "", std::string("malformed JSON: ") + e.what());
    }
}

std::shared_ptr<Asset> AssetDatabase::LoadAsset(const std::string& path) {
    std::string norm = Normalise(path);
    if (auto it = _cache.find(norm); it != _cache.end())
        return it->second;
    auto asset = LoadUncached(norm, nullptr);
    // Reached only when the load succeeded, so a failed asset is tried afresh next time. The
    // normalised key lets "a/./b.json" and "a/b.json" share one entry.
    _cache.emplace(norm, asset);
    return asset;
}

std::vector<AssetError> AssetDatabase::Validate(const std::string& path) {
    std::vector<AssetError> errors;
    try {
        LoadUncached(Normalise(path), &errors);
    } catch (const AssetError& e) {
        // A loader given the list reports its problems there and also throws, so the exception is
        // added only when the list is empty; otherwise a problem could appear twice.
        if (errors.empty())
            errors.push_back(e);
    } catch (const std::exception& e) {
        if (errors.empty())
            errors.emplace_back(path, "", "", e.what());
    }
    return errors;
}

std::shared_ptr<Asset> AssetDatabase::LoadUncached(const std::string& norm,
                                                   std::vector<AssetError>* errors) {
    // If loading A loads B and B asks for A again, A is in _loading but not yet cached, and
    // without this test the recursion would not end. The throw comes before Done exists, so the
    // outer load's entry stays in place.
    if (_loading.count(norm))
        throw AssetError(norm, "", "", "the asset refers to itself through its references");
    _loading.insert(norm);
    // Removes the entry on every way out, exceptions included; otherwise a file that failed once
    // would be reported as referring to itself on the next try.
    struct Done {
        std::set<std::string>& Set;
        const std::string& Key;
        ~Done() { Set.erase(Key); }
    } done{_loading, norm};

    LoadRequest request;
    request.Path = norm;
    request.File = _root / norm;
    request.Errors = errors;
    std::shared_ptr<Asset> asset;
    std::string ext = request.File.extension().string();
    if (ext == ".json") {
        nlohmann::json doc = ReadJson(norm);
        if (!doc.is_object())
            throw AssetError(norm, "", "", "an asset file holds a JSON object");
        const Loader* loader = nullptr;
        std::string found;
        // The search goes on after a match, so a second registered key is an error instead of a
        // silent choice by map order.
        for (const auto& [key, l] : _jsonLoaders)
            if (doc.contains(key)) {
                if (loader)
                    throw AssetError(
                        norm, "", "",
                        "ambiguous asset file: has both \"" + found + "\" and \"" + key + "\"");
                loader = &l;
                found = key;
            }
        if (!loader) {
            std::string keys;
            for (const auto& [key, l] : _jsonLoaders)
                keys += (keys.empty() ? "\"" : ", \"") + key + "\"";
            throw AssetError(norm, "", "", "not an asset file: expected one of " + keys);
        }
        // doc lives only in this block, so loaders and checks must not keep this pointer.
        request.Json = &doc;
        asset = (*loader)(request, *this);
        if (asset) {
            // Set before the checks so they can read the path from the asset. A check that throws
            // ends the load before LoadAsset can cache the result.
            asset->SetPath(norm);
            auto [first, last] = _jsonChecks.equal_range(found);
            for (auto it = first; it != last; ++it)
                it->second(*asset, request);
        }
    } else {
        auto it = _fileLoaders.find(ext);
        if (it == _fileLoaders.end())
            throw AssetError(norm, "", "", "no loader for files of type \"" + ext + "\"");
        if (!std::filesystem::exists(request.File))
            throw AssetError(norm, "", "", "file not found under " + _root.string());
        asset = it->second(request, *this);
    }
    if (!asset)
        throw AssetError(norm, "", "", "the loader produced nothing");
    asset->SetPath(norm);
    return asset;
}

// Unlike loaders, checks for one key add up, and they run in the order they were added.
void AssetDatabase::AddJsonCheck(std::string key, Check check) {
    _jsonChecks.emplace(std::move(key), std::move(check));
}

bool AssetDatabase::IsLoaded(const std::string& path) const {
    return _cache.count(Normalise(path)) > 0;
}

std::size_t AssetDatabase::ReleaseUnused() {
    std::size_t dropped = 0;
    bool again = true;
    while (again) {
        again = false;
        for (auto it = _cache.begin(); it != _cache.end();) {
            // A count of 1 means only the cache holds the asset. If an unused "templates/b.json"
            // holds "materials/a.json", the first pass skips the material and drops the template,
            // the second drops the material and the third finds nothing, giving 2.
            if (it->second.use_count() == 1) {
                it = _cache.erase(it);
                ++dropped;
                again = true;
            } else {
                ++it;
            }
        }
    }
    return dropped;
}

}  // namespace engine::assets
