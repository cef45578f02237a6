/*
 * Checks an asset path and rebuilds it in one canonical form, working on the text alone without
 * touching the disk.
 */
#include "engine/assets/AssetPath.h"

#include <string_view>

#include "engine/assets/AssetError.h"

namespace engine::assets {

std::string NormaliseAssetPath(const std::string& path) {
    if (path.empty())
        throw AssetError(path, "", "", "empty asset path");
    if (path.front() == '/' || path.find('\\') != std::string::npos ||
        path.find(':') != std::string::npos || path.find('\0') != std::string::npos)
        throw AssetError(path, "", "", "asset paths are relative to the assets folder, with '/'");
    std::string out;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string_view part(path.data() + start, end - start);
        // Whole parts are compared, so "a..b" passes, while "a/../b" is refused even though it
        // would stay inside the folder.
        if (part == "..")
            throw AssetError(path, "", "", "asset paths may not leave the assets folder");
        // Dropping empty and "." parts turns "a/./b/" into "a/b".
        if (!part.empty() && part != ".") {
            if (!out.empty())
                out += '/';
            out += part;
        }
        start = end + 1;
    }
    // Reached by paths such as "./", which are not empty but name nothing.
    if (out.empty())
        throw AssetError(path, "", "", "empty asset path");
    return out;
}

bool IsSafeAssetPath(const std::string& path) {
    try {
        NormaliseAssetPath(path);
        return true;
    } catch (const AssetError&) {
        // Only a refused path gives false; other exceptions pass through to the caller.
        return false;
    }
}

}  // namespace engine::assets
