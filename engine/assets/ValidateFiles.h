#pragma once
// The logic of `ballast --validate FILE...`: loads each file through `assets` (which must
// know every type and loader of the game) and writes every problem found to `report`, one
// per line, then a summary. A FILE is a path under the assets root ("scenes/Level_1.json") or
// a path on disk inside the assets root ("assets/scenes/Level_1.json"). Returns 0 when every
// file loads, 1 otherwise.
#include <ostream>
#include <string>
#include <vector>

namespace engine::assets {

class AssetDatabase;

int ValidateFiles(AssetDatabase& assets, const std::vector<std::string>& paths,
                  std::ostream& report);

}  // namespace engine::assets
