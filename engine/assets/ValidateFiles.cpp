#include "engine/assets/ValidateFiles.h"

#include <filesystem>
#include <system_error>

#include "engine/assets/AssetDatabase.h"

namespace engine::assets {

namespace {

// A path on disk inside the root becomes the asset path; anything else is taken as an asset
// path as it stands (and refused by the database if it climbs out).
std::string ToAssetPath(const AssetDatabase& assets, const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path onDisk(path);
    if (!fs::exists(onDisk, ec))
        return path;
    fs::path root = fs::weakly_canonical(assets.Root(), ec);
    fs::path file = fs::weakly_canonical(onDisk, ec);
    if (ec)
        return path;
    fs::path rel = file.lexically_relative(root);
    if (rel.empty() || *rel.begin() == "..")
        return path;
    return rel.generic_string();
}

}  // namespace

int ValidateFiles(AssetDatabase& assets, const std::vector<std::string>& paths,
                  std::ostream& report) {
    std::size_t failedFiles = 0;
    std::size_t problems = 0;
    for (const std::string& path : paths) {
        std::vector<AssetError> errors = assets.Validate(ToAssetPath(assets, path));
        if (errors.empty()) {
            report << "ok: " << path << "\n";
            continue;
        }
        ++failedFiles;
        problems += errors.size();
        for (const AssetError& e : errors)
            report << "error: " << e.what() << "\n";
    }
    report << paths.size() << " file(s) checked, " << failedFiles << " with problems, " << problems
           << " problem(s)\n";
    return failedFiles == 0 ? 0 : 1;
}

}  // namespace engine::assets
