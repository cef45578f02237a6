#pragma once
// The modules of this build, in start order (see AppModule.h for their life).
#include <memory>
#include <vector>

#include "app/AppModule.h"

namespace app {

using AppModules = std::vector<std::unique_ptr<AppModule>>;

/// A fresh set of every module the game is built with.
AppModules MakeAppModules();

}  // namespace app
