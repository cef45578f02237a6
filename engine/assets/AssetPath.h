#pragma once
// The one rule for every path an asset file gives (a template, a material's texture, a
// sprite, a font): relative to the assets folder, '/' as the separator, never absolute and
// never climbing out with "..". The database, the field readers and the code that opens such
// files all go through these two functions, so a path is refused the same way everywhere.
#include <string>

namespace engine::assets {

/// `path` with "." parts and repeated '/' removed ("./a//b.png" -> "a/b.png"). Throws
/// AssetError (file = the path as given) when it is empty, absolute, uses '\\' or ':', holds
/// a NUL or has a ".." part.
std::string NormaliseAssetPath(const std::string& path);

/// Whether NormaliseAssetPath accepts `path`.
bool IsSafeAssetPath(const std::string& path);

}  // namespace engine::assets
