#pragma once
// App: the executable's run, from parsed options to the exit code. Separate from main() so the
// tests can drive the same code.
#include <ostream>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/FrameLoop.h"
#include "app/Trace.h"

namespace app {

/// The folder that holds assets/: BALLAST_ASSETS_DIR when set, else the first parent of the
/// executable's folder (or of the working directory) that has assets/materials.
std::string FindAssetsDir(const std::string& argv0);

/// Runs the game with `options`; returns the process exit code (0 = success). Errors at start
/// (a bad input file, no window) are logged and give 1.
int RunApp(const AppOptions& options, const std::string& assetsDir);

}  // namespace app

namespace engine::assets {
class AssetDatabase;
class TypeRegistry;
}  // namespace engine::assets

namespace app {

/// Every type the asset files may name (one list for the game run and for --validate).
void RegisterTypes(engine::assets::TypeRegistry& registry);
/// Every asset loader beyond the settings assets (templates, scenes, controllers, sounds).
void AddLoaders(engine::assets::AssetDatabase& database);

/// --validate: loads each file and writes every problem to `report`; 1 when any, else 0.
int RunValidate(const std::vector<std::string>& files, const std::string& assetsDir,
                std::ostream& report);

}  // namespace app
