#pragma once
// App: the executable's run, from parsed options to the exit code. Separate from main() so the
// tests can drive the same code.
#include <ostream>
#include <string>
#include <vector>

#include "app/AppModules.h"
#include "app/AppOptions.h"
#include "app/FrameLoop.h"
#include "app/Trace.h"

namespace app {

/// The folder that holds assets/: the parent of BALLAST_ASSETS_DIR when that is set (it names
/// the assets folder itself; a folder holding assets/ is accepted too), else the first parent
/// of the executable's folder (or of the working directory) that has assets/materials, else the
/// source tree the executable was built from.
std::string FindAssetsDir(const std::string& argv0);

/// Runs the game with `options` and `modules` (see AppModule.h); returns the process exit code
/// (0 = success). Errors at start (a bad input file, a scene that does not load, no window, a
/// module that fails to start) are logged and give 1. The run ends after --frames frames (60
/// headless by default) or when the window is closed; either way the modules are shut down,
/// the preferences saved, the window closed and the scenes unloaded, in this order.
int RunApp(const AppOptions& options, const std::string& assetsDir,
           AppModules modules = MakeAppModules());

}  // namespace app

namespace engine::assets {
class AssetDatabase;
class TypeRegistry;
}  // namespace engine::assets

namespace app {

/// Every type the asset files may name: the engine's and the modules' (one list for the game
/// run and for --validate).
void RegisterTypes(engine::assets::TypeRegistry& registry, const AppModules& modules);
/// Every asset loader beyond the settings assets (templates, scenes, controllers, sounds, and
/// the modules' own).
void AddLoaders(engine::assets::AssetDatabase& database, const AppModules& modules);

/// --validate: loads each file and writes every problem to `report`; 1 when any, else 0.
int RunValidate(const std::vector<std::string>& files, const std::string& assetsDir,
                std::ostream& report);

}  // namespace app
