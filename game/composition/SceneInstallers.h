#pragma once
// The installers a scene's composition object may list (SceneContextObject "Installers"), by
// name. A scene context runs exactly the installers its object lists, in that order:
//
//   "SplashInstaller", "SplashUiPrefabInstaller"   the splash scene
//   "MenuInstaller", "MenuUiPrefabInstaller"       the main menu
//   "GameInstaller", "GameUiPrefabInstaller",
//   "EcsInstaller"                                 a level (EcsInstaller needs the scene's
//                                                  ScreenVariables)
//   "PaneloInstaller"                              the window framework on the Local layer
//   "EventAnalyticsInstaller", "HelpersInstaller"  anywhere
//
// The context's parent must bind what the listed installers take from outside the scene (the
// project context does).
#include <memory>
#include <string>
#include <vector>

#include "engine/di/Context.h"
#include "engine/di/Installer.h"
#include "engine/scene/SceneContextObject.h"

namespace game::composition {

/// The names AddSceneInstallers knows, in the order above.
const std::vector<std::string>& KnownSceneInstallers();

/// Adds the installers `object` lists to `context` (not yet run). Throws std::runtime_error
/// naming the scene, the object and the installer when an entry is unknown (or empty), and
/// naming the scene and the object when the list is empty; nothing is added then.
void AddSceneInstallers(engine::di::Context& context, engine::scene::SceneContextObject& object);

}  // namespace game::composition
