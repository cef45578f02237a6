#pragma once
// App: the executable's run, from parsed options to the exit code. Separate from main() so the
// tests can drive the same code.
#include <string>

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
